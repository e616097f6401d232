#pragma once
// User-perceived characters (grapheme clusters) in UTF-8 text: a letter with its accents, an emoji
// with its skin tone or joined parts, a flag made of two regional indicators. Editing removes and
// cuts whole ones, so no half of a flag or a lone accent is ever left behind.

#include <cstddef>
#include <string_view>

namespace Engine::Graphemes {

// The byte offset where the last grapheme of `utf8` starts (0 for an empty text).
std::size_t LastStart(std::string_view utf8);

// The grapheme boundary before `at` (0 at the start) and after it (the size at the end): where a
// caret at byte offset `at` goes one character back or on. An `at` inside a grapheme goes to that
// grapheme's start or end.
std::size_t Previous(std::string_view utf8, std::size_t at);
std::size_t Next(std::string_view utf8, std::size_t at);

// The longest beginning of `utf8` that ends on a grapheme boundary and takes at most `limit`
// UTF-16 units, as a byte length.
std::size_t FittingPrefix(std::string_view utf8, std::size_t limit);

} // namespace Engine::Graphemes
