#pragma once
// The platform log: plain lines at info, warning or error level, written to stderr (from the terminal
// level up) and, once the application opens it, every line to a log file in the data directory. Tests assert exact lines through a
// CapturingLogSink, which also keeps its lines off stderr while it lives.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/RotatingFile.h"

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace Log {
void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);
void Write(LogLevel level, std::string_view message);
// An info line that answers what the user asked for on the command line (a screenshot written): it
// reaches the terminal whatever the terminal level.
void Report(std::string_view message);

// Appends every later line to this file (see RotatingFile: private to the user, never through a link,
// rotated past the limit). Returns false when it cannot open it.
[[nodiscard]] bool OpenFile(const std::filesystem::path& file, FileLimits limits = {});
void CloseFile();
// The least level that reaches stderr (Info at start); the log file keeps every line whatever it is.
void SetTerminalLevel(LogLevel level);
LogLevel TerminalLevel();
} // namespace Log

class CapturingLogSink {
public:
    CapturingLogSink();
    ~CapturingLogSink();
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    std::size_t Count(std::string_view text) const;
    void Clear() { lines.clear(); }

private:
    friend void Log::Write(LogLevel, std::string_view);
    std::vector<LogLine> lines;
};

} // namespace Engine
