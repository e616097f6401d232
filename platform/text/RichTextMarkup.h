#pragma once
// The rich-text markup labels understand: <b>, <i>, <color=#RRGGBB>, <color=#RRGGBBAA> (also #RGB,
// #RGBA and colour names), <size=N> (pixels; N% and Nem relate to the label's font size) and
// <link="id">; each with its closing tag. Values may be quoted. Anything else between < and >, or a
// known tag with a bad value, stays in the text literally. A closing tag with nothing open is dropped.
//
// Parsing yields the tag-free text, in which characters are counted (as UTF-16 units).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Color32.h"

namespace Engine {

struct RichTextSpan {
    std::size_t start = 0;
    std::size_t length = 0;
    bool bold = false;
    bool italic = false;
    std::optional<Color32> color; // none: the label's colour
    float sizePixels = 0.0f;      // when above 0, the size in pixels at the nominal font size
    float sizeScale = 1.0f;       // otherwise, this times the nominal font size
    int link = -1;                // index into links, innermost open link
};

struct RichTextLink {
    std::string id;
    std::size_t start = 0;
    std::size_t length = 0;
};

class RichTextMarkup {
public:
    static RichTextMarkup Parse(std::u16string_view markup);
    // Malformed UTF-8 is shown as U+FFFD, with a warning.
    static RichTextMarkup Parse(std::string_view markup);

    std::u16string text;                 // without tags
    std::vector<std::size_t> sourceIndex; // per unit of text, its index in the markup
    std::vector<RichTextSpan> spans;     // cover text in order
    std::vector<RichTextLink> links;     // in order of their opening tags

    // The innermost link around tag-free unit `index`, or -1.
    int LinkAt(std::size_t index) const;
};

} // namespace Engine
