#include "platform/text/TextLayoutResult.h"

namespace Engine {
namespace {

void SetQuadColor(std::vector<TextVertex>& vertices, std::size_t quad, Color32 color)
{
    for (std::size_t k = 0; k < 4; ++k)
        vertices[quad * 4 + k].color = color;
}

} // namespace

bool TextLayoutResult::SetCharacterColor(std::size_t index, Color32 color)
{
    if (index >= characters.size())
        return false;
    SetQuadColor(vertices, index, color);
    for (std::size_t k = 0; k < surplusOwners.size(); ++k) {
        if (surplusOwners[k] == index)
            SetQuadColor(vertices, characters.size() + k, color);
    }
    return true;
}

void TextLayoutResult::SetColor(Color32 color)
{
    for (auto& vertex : vertices)
        vertex.color = color;
}

} // namespace Engine
