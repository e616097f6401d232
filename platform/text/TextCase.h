#pragma once
// Case mapping by the rules of a language, as ICU knows them: German "straße" upper-cases to "STRASSE",
// Turkish "i" to a dotted capital. Localization::ToUpper picks the rules of the player's language.

#include <string>
#include <string_view>

namespace Engine::TextCase {

// UTF-8 in and out, by the rules of an ICU locale name ("de", "pt_BR"). Malformed UTF-8 comes out with
// U+FFFD in place of the bad bytes; a text too long for ICU is logged and comes back as it was.
std::string ToUpper(std::string_view text, const char* icuLocale);

} // namespace Engine::TextCase
