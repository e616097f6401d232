#pragma once
// A program's command line read against a table of its options: a flag stands alone, a value option
// takes the argument after it. Each program keeps its own words for what went wrong; the scanner only
// says which option and how.
//
//     bool quiet = false;
//     std::optional<std::string> port;
//     Base::OptionScanner options;
//     options.Flag({"--quiet"}, [&] { quiet = true; })
//            .Value("--port", [&](std::string_view value) { port = std::string(value); });
//     options.Scan(argc, argv, [](const Base::OptionScanner::Problem& problem) { ...; return true; });

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Base {

class OptionScanner {
public:
    struct Problem {
        enum class Kind { MissingValue, Unknown };
        Kind kind;
        std::string option;
        bool operator==(const Problem&) const = default;
    };

    // Every name calls `seen` (for a long name and its short alias).
    OptionScanner& Flag(std::initializer_list<std::string_view> names, std::function<void()> seen);
    OptionScanner& Value(std::string_view name, std::function<void(std::string_view value)> given);

    // Reads argv[1] onwards in order, calling each option's action, or `problem`, as it comes; the scan
    // goes on while `problem` returns true. A value is the next argument whatever it looks like, so
    // "--port --quiet" gives --port the value "--quiet" (which its action may refuse).
    void Scan(int argc, const char* const* argv, const std::function<bool(const Problem&)>& problem) const;

private:
    struct Option {
        std::string name;
        std::function<void()> seen;
        std::function<void(std::string_view)> given;
    };
    const Option* Find(std::string_view name) const;

    std::vector<Option> options;
};

} // namespace Base
