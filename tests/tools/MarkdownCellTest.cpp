#include "tools/MarkdownCell.h"

#include <gtest/gtest.h>

#include <string>

TEST(MarkdownCell, StaysOneCellAndIsCutBetweenCharacters)
{
    const struct Case {
        std::string text;
        std::size_t maxBytes;
        std::string cell;
    } cases[] = {
        {"Raise the tolls?", 60, "Raise the tolls?"},
        {"yes | no\nmaybe", 60, "yes   no maybe"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef..."},
        // "é" is two bytes: a cut inside it goes back to before it.
        {"abcd\xc3\xa9"
         "f",
         5, "abcd..."},
        {"", 3, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MarkdownCell::Of(c.text, c.maxBytes), c.cell) << c.text;
}
