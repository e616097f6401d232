#pragma once
// Layout of a rich-text label. Characters are the UTF-16 units of the tag-free text: character i owns
// the quad at vertex 4*i, so single characters can be recoloured (a typewriter's cursor, say) without
// laying the text out again. A tag colour keeps the rgb of the tag and the lower of the two alphas, so
// fading the label's colour fades tagged text too.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/FontLibrary.h"
#include "platform/text/RichTextMarkup.h"
#include "platform/text/TextLayoutResult.h"
#include "platform/text/TextLayoutSettings.h"

namespace Engine {

class RichTextLayout {
public:
    static RichTextLayout Layout(const TextLayoutSettings& settings, std::string_view markup,
                                 FontLibrary& fonts = FontLibrary::Shared());
    static RichTextLayout Layout(const TextLayoutSettings& settings, std::u16string_view markup,
                                 FontLibrary& fonts = FontLibrary::Shared());
    static RichTextLayout Layout(const TextLayoutSettings& settings, RichTextMarkup markup,
                                 FontLibrary& fonts = FontLibrary::Shared());

    // A layout made elsewhere (a revealed part of a longer text) for this markup.
    static RichTextLayout FromParts(RichTextMarkup markup, TextLayoutResult result);

    const RichTextMarkup& Markup() const { return markup; }
    const TextLayoutResult& Result() const { return result; }
    // For the atlas to fill UVs; positions are not to be changed.
    TextLayoutResult& Result() { return result; }

    std::size_t CharacterCount() const { return markup.text.size(); }
    // The first of the four vertices of tag-free character `index`, or -1 outside the text.
    int FirstVertexOfCharacter(std::size_t index) const;
    // Recolours character `index` only; returns false outside the text.
    bool SetCharacterColor(std::size_t index, Color32 color) { return result.SetCharacterColor(index, color); }

    // The link whose characters cover the local point, or -1.
    int FindLinkAt(float x, float y) const;
    const std::vector<RichTextLink>& Links() const { return markup.links; }
    // The link's identifier, or an empty string for an index that is no link.
    std::string LinkId(int link) const;

private:
    RichTextMarkup markup;
    TextLayoutResult result;
};

} // namespace Engine
