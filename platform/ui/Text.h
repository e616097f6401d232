#pragma once
// A plain text label. Its laid-out glyphs are four vertices per UTF-16 unit of its text, so vertex
// 4 × i is the first vertex of unit i.

#include "platform/ui/TextGraphic.h"

namespace Engine {

class Text : public TextGraphic {
public:
    // The laid-out glyph vertices the way a text generator renders them: in the label's local space
    // times its world scale (screen pixels), four per UTF-16 unit.
    std::vector<Vector2> GeneratedVertices();
    const TextLayoutResult& Layout();

protected:
    void RunLayout(const TextLayoutSettings& settings) override;
    TextLayoutResult& LaidOut() override { return result; }
    const TextLayoutResult& LaidOut() const override { return result; }

private:
    TextLayoutResult result;
};

} // namespace Engine
