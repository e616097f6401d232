/*
 * Converts between UTF-8 and UTF-16, replacing malformed input instead of failing. FromUtf8
 * validates each sequence before Append writes it as one or two units. ToUtf8 goes the other way,
 * reading through CodePointAt, which joins surrogate pairs, and writing through AppendUtf8.
 */
#include "platform/text/Utf16.h"

namespace Engine::Utf16 {
namespace {

constexpr char32_t Replacement = 0xFFFD;

void Append(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out.push_back(static_cast<char16_t>(codePoint));
    } else {
        // The 20 bits left are split in halves: U+1F600 becomes 0xF600, whose high part 0x3D gives
        // 0xD83D and low part 0x200 gives 0xDE00.
        codePoint -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        // For example, U+20AC gives the bytes E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

std::u16string FromUtf8(std::string_view text, bool* hadErrors)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes.
    out.reserve(text.size());
    bool errors = false;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t codePoint = 0;
        // The smallest code point that needs this length. It rejects overlong forms such as C0 80,
        // which decodes to 0, below 0x80.
        char32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, codePoint = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, codePoint = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, codePoint = lead & 0x07, minimum = 0x10000;
        }
        // The length stays 0 for a stray continuation byte or a lead of 0xF8 and above. The size
        // test keeps the loop from reading past a sequence cut off at the end.
        bool valid = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                valid = false;
            else
                codePoint = (codePoint << 6) | (next & 0x3F);
        }
        valid = valid && codePoint >= minimum && codePoint <= 0x10FFFF &&
                !(codePoint >= 0xD800 && codePoint <= 0xDFFF);
        if (valid) {
            Append(out, codePoint);
            i += length;
        } else {
            out.push_back(static_cast<char16_t>(Replacement));
            errors = true;
            // Skipping just one byte lets decoding resume at the next possible lead: E2 82
            // followed by "A" gives two U+FFFD and then the "A".
            ++i;
        }
    }
    if (hadErrors)
        *hadErrors = errors;
    return out;
}

// The index must be inside the text and length must not be null; neither is checked.
char32_t CodePointAt(std::u16string_view text, std::size_t index, std::size_t* length)
{
    const char16_t unit = text[index];
    if (IsHighSurrogate(unit) && index + 1 < text.size() && IsLowSurrogate(text[index + 1])) {
        *length = 2;
        // Reverses the split in Append: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200, which is
        // U+1F600.
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[index + 1] - 0xDC00);
    }
    *length = 1;
    if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
        return Replacement;
    return unit;
}

std::string ToUtf8(std::u16string_view text)
{
    std::string out;
    // A lower bound only; text beyond ASCII grows the string further.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 0;
        AppendUtf8(out, CodePointAt(text, i, &length));
        i += length;
    }
    return out;
}

} // namespace Engine::Utf16
