/*
 * Upper-cases UTF-8 text by way of an ICU UTF-16 string, since a locale's rules may change the
 * length.
 */
#include "platform/text/TextCase.h"

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <limits>

#include "platform/services/Log.h"

namespace Engine::TextCase {

std::string ToUpper(std::string_view text, const char* icuLocale)
{
    // ICU takes the length as int32_t; the cast below would mangle a larger size.
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        Log::Warning("Localization: a text of " + std::to_string(text.size()) + " bytes is too long to upper-case");
        return std::string(text);
    }
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale(icuLocale));
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

} // namespace Engine::TextCase
