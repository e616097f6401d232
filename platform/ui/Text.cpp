/*
 * Lays out a plain label either straight from its text or, while the text is part of a reveal, by
 * laying out the whole text with its tail and cutting that down. The accessors refresh a stale
 * layout before handing out `result`.
 */
#include "platform/ui/Text.h"

#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

void Text::RunLayout(const TextLayoutSettings& current)
{
    if (!revealWhole.empty()) {
        const std::u16string whole = Utf16::FromUtf8(revealWhole);
        if (auto plan = PlanReveal(Utf16::FromUtf8(text), whole, Utf16::FromUtf8(revealTail))) {
            // The length passed on is in UTF-16 units, like the plan, not in the UTF-8 bytes of
            // `revealWhole`.
            result = Reveal(TextLayout::Layout(current, revealWhole + revealTail), whole.size(), *plan);
            return;
        }
    }
    result = TextLayout::Layout(current, text);
}

const TextLayoutResult& Text::Layout()
{
    EnsureLayout();
    return result;
}

std::vector<Vector2> Text::GeneratedVertices()
{
    EnsureLayout();
    const Vector3 scale = transform().LossyScale();
    std::vector<Vector2> vertices;
    vertices.reserve(result.vertices.size());
    for (const TextVertex& v : result.vertices)
        vertices.push_back({v.x * scale.x, v.y * scale.y});
    return vertices;
}

} // namespace Engine
