#pragma once
// A rich-text label: markup with colour, bold, italic, size and links. Characters are counted in
// the tag-free text; each owns four vertices whose colours can be changed and pushed to the mesh
// without laying the text out again (a typewriter colours letters this way).

#include "platform/text/RichTextLayout.h"
#include "platform/ui/TextGraphic.h"

namespace Engine {

class RichText : public TextGraphic {
public:
    // Lays the text out now, so character queries see the current text.
    void ForceMeshUpdate();
    std::size_t CharacterCount();
    // Index of the last character that draws something, or -1.
    int LastVisibleCharacter();
    int FirstVertexOfCharacter(std::size_t index);
    Color CharacterColor(std::size_t index);
    bool SetCharacterColor(std::size_t index, Color color);
    // Sends changed vertex colours to the mesh; positions stay as they are.
    void UpdateVertexColors();

    // The link under a screen point, or -1; and its identifier.
    int FindIntersectingLink(Vector2 screenPoint);
    std::string LinkId(int link) const;

    const RichTextLayout& Layout();

protected:
    void RunLayout(const TextLayoutSettings& settings) override;
    TextLayoutResult& LaidOut() override { return layout.Result(); }
    const TextLayoutResult& LaidOut() const override { return layout.Result(); }

private:
    RichTextLayout layout;
};

} // namespace Engine
