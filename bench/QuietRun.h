#pragma once
// Runs one of the project's programs as the benchmarks measure it: its output thrown away, waited for,
// with what the system counted of it.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct QuietRun {
    bool exitedZero = false;
    double wallSeconds = 0;
    double cpuSeconds = 0;    // user and system time of the program itself
    double peakMegabytes = 0; // its largest resident size

    // Nothing when the program could not be started or waited for. `arguments` are those after the
    // program's own name.
    static std::optional<QuietRun> Of(const std::filesystem::path& binary, const std::vector<std::string>& arguments)
    {
        std::vector<std::string> all = {binary.string()};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child < 0)
            return std::nullopt;
        if (child == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            ::execv(binary.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (::wait4(child, &status, 0, &usage) != child)
            return std::nullopt;
        QuietRun run;
        run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
        run.exitedZero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return run;
    }
};
