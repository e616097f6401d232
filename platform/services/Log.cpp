/*
 * Sends each message to the terminal or a capturing sink, and also to the log file when one is
 * open. The public calls go through Write, which reads one shared state holding the file, the
 * stack of sinks and the terminal level. Sinks add themselves on construction and remove
 * themselves on destruction, so tests can collect lines for a limited scope.
 */
#include "platform/services/Log.h"

#include <algorithm>
#include <cstdio>

#include "platform/services/RotatingFile.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

struct LogState {
    RotatingFile file;
    // Pointers that are not owned; the newest sink is last.
    std::vector<CapturingLogSink*> captures;
    LogLevel terminalLevel = LogLevel::Info;
};

LogState& State()
{
    static LogState state;
    // The capturing sinks belong to whoever made them, and leave with them.
    static const ProcessState::Registration registration{"Log", [] {
        state.file.Close();
        state.terminalLevel = LogLevel::Info;
    }};
    return state;
}

const char* Prefix(LogLevel level)
{
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

} // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

// Lowers the terminal level for one message, so it shows even when info lines are hidden, then
// puts the old level back.
void Log::Report(std::string_view message)
{
    auto& state = State();
    const LogLevel terminal = state.terminalLevel;
    state.terminalLevel = LogLevel::Info;
    Write(LogLevel::Info, message);
    state.terminalLevel = terminal;
}

void Log::Write(LogLevel level, std::string_view message)
{
    auto& state = State();
    // The newest sink replaces the terminal and ignores its level: with two sinks alive, only the
    // later one records. The text is stored without its prefix.
    if (state.captures.empty()) {
        // Relies on the order in which LogLevel declares its values.
        if (level >= state.terminalLevel)
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    } else {
        state.captures.back()->lines.push_back({level, std::string(message)});
    }
    // The terminal level does not filter the file, so a hidden info line is still written here.
    if (state.file.IsOpen()) {
        std::string line = Prefix(level);
        line.append(message);
        line += '\n';
        state.file.Append(line);
    }
}

bool Log::OpenFile(const std::filesystem::path& file, FileLimits limits)
{
    return State().file.Open(file, limits);
}

void Log::CloseFile() { State().file.Close(); }

void Log::SetTerminalLevel(LogLevel level) { State().terminalLevel = level; }

LogLevel Log::TerminalLevel() { return State().terminalLevel; }

CapturingLogSink::CapturingLogSink() { State().captures.push_back(this); }

CapturingLogSink::~CapturingLogSink()
{
    auto& captures = State().captures;
    // Removes by address, not from the end, so sinks may be destroyed in any order.
    captures.erase(std::remove(captures.begin(), captures.end(), this), captures.end());
}

std::vector<std::string> CapturingLogSink::Texts() const
{
    std::vector<std::string> texts;
    for (const auto& line : lines)
        texts.push_back(line.text);
    return texts;
}

std::vector<std::string> CapturingLogSink::Texts(LogLevel level) const
{
    std::vector<std::string> texts;
    for (const auto& line : lines)
        if (line.level == level)
            texts.push_back(line.text);
    return texts;
}

bool CapturingLogSink::Contains(std::string_view text) const { return Count(text) > 0; }

// Compares whole messages, so "disk" does not count a line "disk full"; Contains follows the same
// rule.
std::size_t CapturingLogSink::Count(std::string_view text) const
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) { return line.text == text; }));
}

} // namespace Engine
