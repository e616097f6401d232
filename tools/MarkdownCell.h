#pragma once
// Card texts quoted in the reports' Markdown tables.

#include <cstddef>
#include <string>

class MarkdownCell {
public:
    MarkdownCell() = delete;

    // The text cut at a character boundary to at most `maxBytes` bytes (with "..." when cut), and with
    // its bars and line breaks as spaces, so that it stays one cell of one row.
    static std::string Of(std::string text, std::size_t maxBytes);
};
