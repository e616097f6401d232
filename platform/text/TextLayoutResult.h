#pragma once
// The laid-out text of a label: four vertices per UTF-16 unit of the text, so vertex 4*i is the first
// vertex of unit i. Units that draw nothing (spaces, newlines, the second half of a surrogate pair,
// characters of truncated lines) get a zero-area quad at the pen position. A cluster that shapes into
// more glyphs than it has units puts the surplus quads after the 4*N per-unit vertices.
//
// Coordinates are in the label's local space: x to the right, y up, origin at the rectangle's pivot.
// Each quad's vertices run top-left, top-right, bottom-right, bottom-left. UVs stay zero until a
// GlyphAtlas fills them; positions never depend on the atlas, so headless and drawn layouts agree.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/Color32.h"

namespace Engine {

struct TextVertex {
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color32 color;
};

// Which glyph a quad shows: the key under which a GlyphAtlas rasterises it.
struct TextGlyph {
    int face = -1; // FontLibrary face index; -1 for a quad that draws nothing
    std::uint32_t glyph = 0;
    std::int32_t size64 = 0; // pixels per em in 1/64 pixel
    int atlasPage = -1;      // set by GlyphAtlas::FillUvs
    // A colour picture (an emoji): its vertices stay white, so the text's colour does not tint it and
    // only the colour's alpha (a fade) applies.
    bool colour = false;
    bool Draws() const { return face >= 0; }
};

struct TextCharacter {
    float cursorX = 0.0f; // the left edge of this unit's cluster
    float advance = 0.0f; // the cluster's advance, on its first unit only
    // Where reading enters the cluster: its left edge, or its right edge in right-to-left text.
    float readingX = 0.0f;
    int line = -1;        // -1 when its line was truncated away
    bool visible = false; // has a quad with area on a shown line
    bool rightToLeft = false;
};

struct TextLine {
    std::size_t start = 0; // first UTF-16 unit
    std::size_t length = 0; // units, including a closing newline
    float x = 0.0f;        // left edge of the aligned line
    float width = 0.0f;    // without trailing whitespace
    float baseline = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

class TextLayoutResult {
public:
    std::u16string text;
    std::vector<TextVertex> vertices;
    std::vector<TextGlyph> glyphs; // one per quad, parallel to vertices / 4
    std::vector<TextCharacter> characters; // one per UTF-16 unit
    std::vector<TextLine> lines; // the lines shown
    float fontSizeUsed = 0.0f;
    // Widest line without wrapping, and the height of all lines wrapped as laid out, at fontSizeUsed.
    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;
    // Whether all lines fit the rectangle without a word broken apart: the test best fit applies.
    bool fits = true;

    std::size_t CharacterCount() const { return characters.size(); }
    std::size_t QuadCount() const { return glyphs.size(); }

    // Recolours the quad of UTF-16 unit `index` (and surplus quads of its cluster) without touching
    // positions; a colour glyph takes only the alpha. Returns false for an index outside the text.
    bool SetCharacterColor(std::size_t index, Color32 color);
    void SetColor(Color32 color);

    // The layout of a shorter text: the first `shown` units of this one followed by the units from
    // `tailStart` to the end, every unit where this layout puts it and the tail moved by (dx, dy).
    // Sizes, lines and best fit stay those of this layout. A text revealed letter by letter is laid
    // out whole once this way, so its words never move while it grows.
    TextLayoutResult Revealed(std::size_t shown, std::size_t tailStart, float dx, float dy) const;
    // Where the pen stands before unit `index` in reading order (its line's baseline): the left edge of
    // its cluster, or the right edge in right-to-left text. False when the unit is on no shown line.
    bool PenBefore(std::size_t index, float& x, float& y) const;

private:
    friend class TextLayoutEngine;
    // Owner unit of each surplus quad, in order after the per-unit quads.
    std::vector<std::size_t> surplusOwners;
};

} // namespace Engine
