#pragma once
// UTF-8 <-> UTF-16 conversion for text layout. Labels count characters in UTF-16 units, so layout
// works on UTF-16 text; every malformed UTF-8 byte or lone surrogate becomes one U+FFFD.

#include <string>
#include <string_view>

namespace Engine::Utf16 {

// `hadErrors`, when given, is set to whether any byte sequence was malformed.
std::u16string FromUtf8(std::string_view text, bool* hadErrors = nullptr);
std::string ToUtf8(std::u16string_view text);

inline bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The code point starting at `index` and the number of units it takes (1 or 2). A lone surrogate
// reads as U+FFFD of length 1.
char32_t CodePointAt(std::u16string_view text, std::size_t index, std::size_t* length);

} // namespace Engine::Utf16
