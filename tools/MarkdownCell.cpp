/*
 * Shortens a text without splitting a UTF-8 character and blanks what would break a Markdown table
 * row.
 */
#include "tools/MarkdownCell.h"

std::string MarkdownCell::Of(std::string text, std::size_t maxBytes)
{
    if (text.size() > maxBytes) {
        std::size_t cut = maxBytes;
        // Continuation bytes have the form 10xxxxxx; stepping back over them reaches a character's
        // first byte.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut) + "...";
    }
    for (char& c : text)
        if (c == '|' || c == '\n')
            c = ' ';
    return text;
}
