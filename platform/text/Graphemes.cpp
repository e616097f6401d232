/*
 * Finds where graphemes start and end in UTF-8 text, as byte offsets. Boundaries builds the full
 * sorted list with ICU's character break iterator, and the public functions search or walk that
 * list. The list is rebuilt on each call, so the cost grows with the whole text, not with the
 * distance moved.
 */
#include "platform/text/Graphemes.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include "platform/text/Utf16.h"

namespace Engine::Graphemes {
namespace {

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// The byte offsets of every grapheme boundary of `utf8`, 0 and its size included. Should ICU fail,
// the code points' starts are used instead.
std::vector<std::size_t> Boundaries(std::string_view utf8)
{
    std::vector<std::size_t> boundaries;
    if (utf8.empty())
        return {0};
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    const std::unique_ptr<UText, decltype(&utext_close)> ownedText(text, &utext_close);
    UBreakIterator* iterator = U_SUCCESS(status) ? ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status) : nullptr;
    // Declared after ownedText so that it is closed first, while the text it reads is still open.
    const std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> ownedIterator(iterator, &ubrk_close);
    if (U_SUCCESS(status) && iterator)
        ubrk_setUText(iterator, text, &status);
    if (U_SUCCESS(status) && iterator) {
        for (int32_t at = ubrk_first(iterator); at != UBRK_DONE; at = ubrk_next(iterator))
            boundaries.push_back(static_cast<std::size_t>(at));
    }
    // The callers need a list that runs from 0 to the size, so an incomplete ICU result is
    // discarded whole.
    if (boundaries.size() < 2 || boundaries.front() != 0 || boundaries.back() != utf8.size()) {
        boundaries.clear();
        for (std::size_t i = 0; i < utf8.size(); ++i)
            if (!IsContinuation(utf8[i]))
                boundaries.push_back(i);
        // Malformed text can begin with a continuation byte; 0 must be a boundary even then.
        if (boundaries.empty() || boundaries.front() != 0)
            boundaries.insert(boundaries.begin(), 0);
        boundaries.push_back(utf8.size());
    }
    return boundaries;
}

} // namespace

std::size_t LastStart(std::string_view utf8)
{
    const std::vector<std::size_t> boundaries = Boundaries(utf8);
    return boundaries.size() < 2 ? 0 : boundaries[boundaries.size() - 2];
}

std::size_t Previous(std::string_view utf8, std::size_t at)
{
    const std::vector<std::size_t> boundaries = Boundaries(utf8);
    // The first boundary at or after `at`, so the one before it is strictly smaller: with
    // boundaries {0, 1, 5}, both 3 and 5 give 1.
    const auto after = std::lower_bound(boundaries.begin(), boundaries.end(), std::min(at, utf8.size()));
    return after == boundaries.begin() ? 0 : *(after - 1);
}

std::size_t Next(std::string_view utf8, std::size_t at)
{
    const std::vector<std::size_t> boundaries = Boundaries(utf8);
    // Strictly greater, so a caret already on a boundary moves on: with {0, 1, 5}, 1 gives 5.
    const auto after = std::upper_bound(boundaries.begin(), boundaries.end(), at);
    return after == boundaries.end() ? utf8.size() : *after;
}

std::size_t FittingPrefix(std::string_view utf8, std::size_t limit)
{
    const std::vector<std::size_t> boundaries = Boundaries(utf8);
    std::size_t units = 0;
    std::size_t fitting = 0;
    for (std::size_t i = 1; i < boundaries.size(); ++i) {
        units += Utf16::FromUtf8(utf8.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1])).size();
        // For "a" and a four-byte emoji of two units, limit 2 stops at 3 units and returns 1 byte.
        // A first grapheme over the limit gives 0.
        if (units > limit)
            break;
        fitting = boundaries[i];
    }
    return fitting;
}

} // namespace Engine::Graphemes
