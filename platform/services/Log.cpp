#include "platform/services/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace Engine {
namespace {

// The log file as a plain descriptor: opened with O_NOFOLLOW and mode 0600, which a stream cannot ask for.
struct LogFile {
    int descriptor = -1;
    std::filesystem::path path;
    Log::FileLimits limits;
    std::uintmax_t size = 0;

    bool IsOpen() const { return descriptor >= 0; }

    bool Open()
    {
        descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0)
            return false;
        struct stat facts {};
        if (::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode)) {
            Close();
            return false;
        }
        size = static_cast<std::uintmax_t>(facts.st_size);
        return true;
    }

    void Close()
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = -1;
    }

    // quorvane.log -> quorvane.log.1 -> ... -> quorvane.log.<keep>; the oldest is dropped.
    void Rotate()
    {
        Close();
        std::error_code error;
        const auto numbered = [&](int n) { return std::filesystem::path(path.string() + "." + std::to_string(n)); };
        const int keep = std::max(limits.keepFiles, 0);
        if (keep == 0) {
            std::filesystem::remove(path, error);
        } else {
            std::filesystem::remove(numbered(keep), error);
            for (int n = keep - 1; n >= 1; --n)
                std::filesystem::rename(numbered(n), numbered(n + 1), error);
            std::filesystem::rename(path, numbered(1), error);
        }
        Open();
    }

    void Append(std::string_view line)
    {
        if (limits.maxBytes > 0 && size > 0 && size + line.size() > limits.maxBytes)
            Rotate();
        if (!IsOpen())
            return;
        std::size_t written = 0;
        while (written < line.size()) {
            const auto result = ::write(descriptor, line.data() + written, line.size() - written);
            if (result < 0 && errno == EINTR)
                continue;
            if (result <= 0)
                return;
            written += static_cast<std::size_t>(result);
        }
        size += written;
    }
};

struct LogState {
    LogFile file;
    std::vector<CapturingLogSink*> captures;
};

LogState& State()
{
    static LogState state;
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

void Log::Write(LogLevel level, std::string_view message)
{
    auto& state = State();
    if (state.captures.empty()) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(message.size()), message.data());
    } else {
        state.captures.back()->lines.push_back({level, std::string(message)});
    }
    if (state.file.IsOpen()) {
        std::string line = Prefix(level);
        line.append(message);
        line += '\n';
        state.file.Append(line);
    }
}

bool Log::OpenFile(const std::filesystem::path& file, FileLimits limits)
{
    auto& state = State();
    state.file.Close();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    state.file.path = file;
    state.file.limits = limits;
    return state.file.Open();
}

void Log::CloseFile() { State().file.Close(); }

CapturingLogSink::CapturingLogSink() { State().captures.push_back(this); }

CapturingLogSink::~CapturingLogSink()
{
    auto& captures = State().captures;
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

std::size_t CapturingLogSink::Count(std::string_view text) const
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) { return line.text == text; }));
}

} // namespace Engine
