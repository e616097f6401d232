/*
 * Flag and Value append entries to one table, and Scan walks the arguments once, looking names up
 * with Find and running the matching action. A non-empty `seen` marks an entry as a flag;
 * otherwise the next argument goes to `given`. Options must be registered before Scan, which reads
 * the table as it stands.
 */
#include "base/OptionScanner.h"

#include <algorithm>
#include <utility>

namespace Base {

OptionScanner& OptionScanner::Flag(std::initializer_list<std::string_view> names, std::function<void()> seen)
{
    for (const std::string_view name : names)
        options.push_back({std::string(name), seen, {}});
    return *this;
}

OptionScanner& OptionScanner::Value(std::string_view name, std::function<void(std::string_view value)> given)
{
    options.push_back({std::string(name), {}, std::move(given)});
    return *this;
}

const OptionScanner::Option* OptionScanner::Find(std::string_view name) const
{
    // The first entry registered under a name wins; a later duplicate is never reached.
    const auto found = std::find_if(options.begin(), options.end(), [name](const Option& option) { return option.name == name; });
    return found == options.end() ? nullptr : &*found;
}

void OptionScanner::Scan(int argc, const char* const* argv, const std::function<bool(const Problem&)>& problem) const
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        const Option* option = Find(name);
        if (!option) {
            if (!problem({Problem::Kind::Unknown, std::string(name)}))
                return;
        } else if (option->seen) {
            option->seen();
        } else if (i + 1 >= argc) {
            if (!problem({Problem::Kind::MissingValue, std::string(name)}))
                return;
        } else {
            // The increment also steps past the value, so the loop doesn't look it up as an
            // option.
            option->given(argv[++i]);
        }
    }
}

} // namespace Base
