/*
 * Keeps a laid-out copy of the marked-up text and answers questions about its characters, vertices
 * and links. Most queries call EnsureLayout first, so they may trigger RunLayout. That replaces
 * the whole layout, including colours set on single characters.
 */
#include "platform/ui/RichText.h"

#include "platform/ui/RectTransform.h"

namespace Engine {

void RichText::RunLayout(const TextLayoutSettings& current)
{
    // For a reveal, the whole text plus its tail is laid out, and the shown part is built from
    // that result. The plan compares tag-free texts; without a plan, the current text is laid out
    // by itself.
    if (!revealWhole.empty()) {
        RichTextMarkup shown = RichTextMarkup::Parse(text);
        const RichTextMarkup whole = RichTextMarkup::Parse(revealWhole);
        const RichTextMarkup tail = RichTextMarkup::Parse(revealTail);
        if (auto plan = PlanReveal(shown.text, whole.text, tail.text)) {
            const RichTextLayout laid = RichTextLayout::Layout(current, revealWhole + revealTail);
            layout = RichTextLayout::FromParts(std::move(shown), Reveal(laid.Result(), whole.text.size(), *plan));
            return;
        }
    }
    layout = RichTextLayout::Layout(current, text);
}

void RichText::ForceMeshUpdate() { EnsureLayout(); }

const RichTextLayout& RichText::Layout()
{
    EnsureLayout();
    return layout;
}

std::size_t RichText::CharacterCount()
{
    EnsureLayout();
    return layout.CharacterCount();
}

int RichText::LastVisibleCharacter()
{
    EnsureLayout();
    const auto& characters = layout.Result().characters;
    for (std::size_t i = characters.size(); i-- > 0;)
        if (characters[i].visible)
            return static_cast<int>(i);
    return -1;
}

int RichText::FirstVertexOfCharacter(std::size_t index)
{
    EnsureLayout();
    return layout.FirstVertexOfCharacter(index);
}

Color RichText::CharacterColor(std::size_t index)
{
    EnsureLayout();
    const int vertex = layout.FirstVertexOfCharacter(index);
    // The first vertex stands for the whole character; one without vertices reads as clear.
    return vertex < 0 ? Color::Clear() : ToColor(layout.Result().vertices[static_cast<std::size_t>(vertex)].color);
}

// Changes only the stored layout; UpdateVertexColors must follow for the mesh to pick it up.
bool RichText::SetCharacterColor(std::size_t index, Color color)
{
    EnsureLayout();
    return layout.SetCharacterColor(index, ToColor32(color));
}

void RichText::UpdateVertexColors() { SetVerticesDirty(); }

int RichText::FindIntersectingLink(Vector2 screenPoint)
{
    EnsureLayout();
    const Vector3 local = transform().InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0));
    return layout.FindLinkAt(local.x, local.y);
}

// Reads the layout as it stands, without EnsureLayout, so pass an index from a
// FindIntersectingLink call on the same text.
std::string RichText::LinkId(int link) const { return layout.LinkId(link); }

} // namespace Engine
