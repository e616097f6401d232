#pragma once
// The platform log: plain lines at info, warning or error level, written to stderr and, once the
// application opens it, to a log file in the data directory. Tests assert exact lines through a
// CapturingLogSink, which also keeps its lines off stderr while it lives.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

// Appends every later line to this file (created with its folders, readable by the user only; a
// symbolic link in its place is refused). When the file grows past maxBytes it becomes file.1, the
// older ones move up to file.<keepFiles> and a new file is started. Returns false when it cannot open it.
struct FileLimits {
    std::uintmax_t maxBytes = 1024 * 1024;
    int keepFiles = 3;
};
[[nodiscard]] bool OpenFile(const std::filesystem::path& file, FileLimits limits = {});
void CloseFile();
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
