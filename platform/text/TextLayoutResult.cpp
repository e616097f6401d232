/*
 * Edits a finished layout without shaping the text again: it recolours quads, cuts a stretch out
 * of the middle and looks up pen positions. All of it rests on one numbering: quad q owns vertices
 * 4q to 4q+3 and glyphs[q], and the quads past the per-unit ones find their unit through
 * surplusOwners. Revealed builds a new result and must keep these arrays in step, since the
 * recolouring methods index them by the same numbers.
 */
#include "platform/text/TextLayoutResult.h"

#include <algorithm>

namespace Engine {
namespace {

void SetQuadColor(std::vector<TextVertex>& vertices, const std::vector<TextGlyph>& glyphs, std::size_t quad, Color32 color)
{
    if (quad < glyphs.size() && glyphs[quad].colour)
        color = {255, 255, 255, color.a};
    for (std::size_t k = 0; k < 4; ++k)
        vertices[quad * 4 + k].color = color;
}

} // namespace

bool TextLayoutResult::SetCharacterColor(std::size_t index, Color32 color)
{
    if (index >= characters.size())
        return false;
    SetQuadColor(vertices, glyphs, index, color);
    // One unit may own several surplus quads, so the scan does not stop at the first match.
    for (std::size_t k = 0; k < surplusOwners.size(); ++k) {
        if (surplusOwners[k] == index)
            SetQuadColor(vertices, glyphs, characters.size() + k, color);
    }
    return true;
}

void TextLayoutResult::SetColor(Color32 color)
{
    // Counting by vertices takes in the surplus quads too, with no need for their owners.
    for (std::size_t quad = 0; quad * 4 < vertices.size(); ++quad)
        SetQuadColor(vertices, glyphs, quad, color);
}

TextLayoutResult TextLayoutResult::Revealed(std::size_t shown, std::size_t tailStart, float dx, float dy) const
{
    const std::size_t count = characters.size();
    shown = std::min(shown, count);
    // Raising tailStart to at least shown keeps the two ranges from overlapping, so no unit is
    // copied twice.
    tailStart = std::max(std::min(tailStart, count), shown);
    std::vector<std::size_t> kept; // old unit index of each new unit
    for (std::size_t i = 0; i < shown; ++i)
        kept.push_back(i);
    for (std::size_t i = tailStart; i < count; ++i)
        kept.push_back(i);
    // The value count marks a dropped unit. With count 5, shown 2 and tailStart 4, kept is {0, 1,
    // 4} and newIndex is {0, 1, 5, 5, 2}.
    std::vector<std::size_t> newIndex(count, count);
    for (std::size_t i = 0; i < kept.size(); ++i)
        newIndex[kept[i]] = i;

    TextLayoutResult revealed;
    revealed.fontSizeUsed = fontSizeUsed;
    revealed.preferredWidth = preferredWidth;
    revealed.preferredHeight = preferredHeight;
    revealed.fits = fits;
    // The lines' start and length still count units of the full text, not of the shortened one.
    revealed.lines = lines;
    const auto moveQuad = [&](std::size_t quad, bool inTail) {
        for (std::size_t k = 0; k < 4; ++k) {
            TextVertex vertex = vertices[quad * 4 + k];
            if (inTail) {
                vertex.x += dx;
                vertex.y += dy;
            }
            revealed.vertices.push_back(vertex);
        }
        revealed.glyphs.push_back(glyphs[quad]);
    };
    for (std::size_t old : kept) {
        const bool inTail = old >= tailStart;
        revealed.text.push_back(old < text.size() ? text[old] : u' ');
        TextCharacter character = characters[old];
        if (inTail) {
            character.cursorX += dx;
            character.readingX += dx;
        }
        revealed.characters.push_back(character);
        moveQuad(old, inTail);
    }
    // Surplus quads must follow all per-unit quads, hence a second pass; those of dropped units
    // go, and the rest get their owner's new index.
    for (std::size_t k = 0; k < surplusOwners.size(); ++k) {
        const std::size_t owner = surplusOwners[k];
        if (owner >= count || newIndex[owner] == count)
            continue;
        moveQuad(count + k, owner >= tailStart);
        revealed.surplusOwners.push_back(newIndex[owner]);
    }
    return revealed;
}

bool TextLayoutResult::PenBefore(std::size_t index, float& x, float& y) const
{
    // On failure x and y keep the caller's values.
    if (index >= characters.size() || characters[index].line < 0)
        return false;
    const auto line = static_cast<std::size_t>(characters[index].line);
    if (line >= lines.size())
        return false;
    x = characters[index].readingX;
    y = lines[line].baseline;
    return true;
}

} // namespace Engine
