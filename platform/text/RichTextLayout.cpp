/*
 * Joins parsed markup with the layout engine and answers questions about the result. The two text
 * overloads parse first and then share the third Layout, which turns each markup span into a fully
 * resolved style run. Text unit, character and quad share one index, which the lookups by vertex
 * and by point depend on.
 */
#include "platform/text/RichTextLayout.h"

#include <algorithm>

#include "platform/text/TextLayoutEngine.h"

namespace Engine {

RichTextLayout RichTextLayout::Layout(const TextLayoutSettings& settings, std::string_view markup, FontLibrary& fonts)
{
    return Layout(settings, RichTextMarkup::Parse(markup), fonts);
}

RichTextLayout RichTextLayout::Layout(const TextLayoutSettings& settings, std::u16string_view markup,
                                      FontLibrary& fonts)
{
    return Layout(settings, RichTextMarkup::Parse(markup), fonts);
}

RichTextLayout RichTextLayout::Layout(const TextLayoutSettings& settings, RichTextMarkup markup, FontLibrary& fonts)
{
    // Tags add to the label's style: a bold label stays bold outside bold tags, and no tag can
    // remove it.
    const bool baseBold = settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic;
    const bool baseItalic = settings.fontStyle == FontStyle::Italic || settings.fontStyle == FontStyle::BoldAndItalic;
    std::vector<TextStyleRun> runs;
    runs.reserve(markup.spans.size());
    for (const auto& span : markup.spans) {
        TextStyleRun run;
        run.start = span.start;
        run.length = span.length;
        run.bold = baseBold || span.bold;
        run.italic = baseItalic || span.italic;
        // An absolute size wins; otherwise the scale applies, so 50% in a label of size 20 gives
        // 10. Size 0 arrives as 0 pixels with scale 0 and gives 0.
        run.size = span.sizePixels > 0.0f ? span.sizePixels : settings.fontSize * span.sizeScale;
        run.color = settings.color;
        if (span.color) {
            run.color = *span.color;
            run.color.a = std::min(span.color->a, settings.color.a);
        }
        runs.push_back(run);
    }
    RichTextLayout layout;
    // Must run before the next line moves the markup, its text included, into the returned layout.
    layout.result = TextLayoutEngine::Layout(fonts, settings, markup.text, std::move(runs));
    layout.markup = std::move(markup);
    return layout;
}

RichTextLayout RichTextLayout::FromParts(RichTextMarkup markup, TextLayoutResult result)
{
    RichTextLayout layout;
    layout.markup = std::move(markup);
    layout.result = std::move(result);
    return layout;
}

int RichTextLayout::FirstVertexOfCharacter(std::size_t index) const
{
    return index < result.CharacterCount() ? static_cast<int>(index * 4) : -1;
}

int RichTextLayout::FindLinkAt(float x, float y) const
{
    if (markup.links.empty())
        return -1;
    for (const auto& span : markup.spans) {
        if (span.link < 0)
            continue;
        // FromParts can pair the markup with a result for less text, so the characters bound the
        // loop too.
        for (std::size_t i = span.start; i < span.start + span.length && i < result.characters.size(); ++i) {
            const TextCharacter& character = result.characters[i];
            if (character.line < 0)
                continue;
            const TextLine& line = result.lines[static_cast<std::size_t>(character.line)];
            const bool inCell = x >= character.cursorX && x <= character.cursorX + character.advance &&
                                y >= line.bottom && y <= line.top;
            const TextVertex* quad = &result.vertices[i * 4];
            const bool inGlyph = character.visible && x >= quad[0].x && x <= quad[1].x && y >= quad[2].y &&
                                 y <= quad[0].y;
            // The quad catches ink that reaches past the cell; a character without width can be
            // hit by its quad alone.
            if ((inCell && character.advance > 0.0f) || inGlyph)
                return span.link;
        }
    }
    return -1;
}

std::string RichTextLayout::LinkId(int link) const
{
    if (link < 0 || static_cast<std::size_t>(link) >= markup.links.size())
        return {};
    return markup.links[static_cast<std::size_t>(link)].id;
}

} // namespace Engine
