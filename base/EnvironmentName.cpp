/*
 * Copies the setting's name in upper case behind a fixed prefix, putting an underscore before a
 * capital that starts a word.
 */
#include "base/EnvironmentName.h"

#include <cctype>

namespace Base {

std::string EnvironmentName(std::string_view settingName)
{
    std::string result = "QUORVANE_";
    for (std::size_t i = 0; i < settingName.size(); ++i) {
        // A negative char would be undefined behaviour in the cctype calls.
        const auto c = static_cast<unsigned char>(settingName[i]);
        if (i > 0 && std::isupper(c)) {
            const auto previous = static_cast<unsigned char>(settingName[i - 1]);
            const bool nextIsLower = i + 1 < settingName.size() && std::islower(static_cast<unsigned char>(settingName[i + 1]));
            // In "HTTPRoot" only R passes: P before it is upper, o after it lower.
            if (std::islower(previous) || std::isdigit(previous) || (std::isupper(previous) && nextIsLower))
                result.push_back('_');
        }
        result.push_back(static_cast<char>(std::toupper(c)));
    }
    return result;
}

} // namespace Base
