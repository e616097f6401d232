/*
 * Puts a text on a label and plays one tween sequence that fades a canvas group and moves the
 * transform upward. Optional placement runs before the sequence is built, because the rise is
 * measured from wherever the pop-up then stands. The sequence is kept in a field so that a new
 * call or the destruction of the component can stop it.
 */
#include "core/UI/PopUpTextItem.h"

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/tweens/Tween.h"

namespace CORE::UI {
namespace {

// With hiding on, fade in, hold and fade out take 0.25 + 1.0 + 0.25 = 1.5 seconds, the same as the
// rise. Change these together, or the text stops moving before it disappears or keeps rising
// unseen.
constexpr float FadeSeconds = 0.25f;
constexpr float HoldSeconds = 1.0f;
constexpr float RiseSeconds = 1.5f;
constexpr float RiseDistance = 100.0f;

struct Edges {
    float left, right, bottom, top;
};

// Turns a local rectangle into world edges by scaling its offsets from the pivot position. For
// example, position x 500, local XMin -50 and scale 2 give a left edge of 400. Rotation does not
// enter the result.
Edges WorldEdges(Engine::Vector3 position, const Engine::RectTransform& rect)
{
    const Engine::Vector3 scale = rect.LossyScale();
    const Engine::Rect local = rect.GetRect();
    return {position.x + local.XMin() * scale.x, position.x + local.XMax() * scale.x,
            position.y + local.YMin() * scale.y, position.y + local.YMax() * scale.y};
}

} // namespace

void PopUpTextItem::Show(const std::string& text, int textSize, bool needHide, bool withinScreen, float yOffset)
{
    if (text.empty())
        return;
    if (withinScreen)
        shift(yOffset);
    Engine::Text* label = m_Text.Get();
    if (label) {
        if (textSize != -1)
            label->SetFontSize(static_cast<float>(textSize));
        label->SetText(text);
    } else {
        Engine::Log::Warning("PopUpTextItem on '" + Name() + "': no label for the text \"" + text + "\"");
    }
    Engine::CanvasGroup* group = m_CanvasGroup.Get();
    if (!group) {
        Engine::Log::Warning("PopUpTextItem on '" + Name() + "': no group fade; the pop-up is not animated");
        return;
    }

    Engine::Transform& placement = transform();
    // A second call on the same item stops the earlier sequence first, otherwise two sequences
    // would drive the same alpha and position.
    animation.Kill();
    animation = Engine::Sequence::Create();
    animation.Append(group->Fade(1, FadeSeconds));
    animation.AppendInterval(HoldSeconds);
    if (needHide)
        animation.Append(group->Fade(0, FadeSeconds));
    // Inserted at time 0, the move runs beside the fades instead of after them. Without hiding,
    // the fade and hold end at 1.25 seconds and the rise still goes on to 1.5.
    animation.Insert(0, Engine::Tween::LocalMove(placement, placement.LocalPosition() + Engine::Vector3(0, RiseDistance, 0),
                                                 RiseSeconds));
    animation.SetUpdate(true).SetTarget(this);
    // The callback holds a handle and tests it, so it does nothing if the component has already
    // gone.
    if (needHide)
        animation.OnComplete([self = Engine::Handle<PopUpTextItem>(this)] {
            if (self)
                Engine::Destroy(&self->gameObject());
        });
}

void PopUpTextItem::shift(float yOffset)
{
    Engine::Transform& placement = transform();
    Engine::Vector3 position = placement.Position();
    // The offset is in local units; a yOffset of 40 at world scale 0.5 lifts the pop-up by 20.
    position.y += placement.LossyScale().y * yOffset;
    placement.SetPosition(position);

    Engine::RectTransform* own = m_RectTransform.Get();
    Engine::RectTransform* parent = m_ParentRectTransform.Get();
    if (!own || !parent) {
        Engine::Log::Warning("PopUpTextItem on '" + Name() + "': no " + (own ? "parent area" : "rectangle") +
                             " to keep the pop-up inside");
        return;
    }
    // Measured after the lift, so the correction also covers what the offset pushed outside.
    const Edges item = WorldEdges(placement.Position(), *own);
    const Edges area = WorldEdges(parent->Position(), *parent);
    Engine::Vector3 correction;
    // The correction is the signed distance back to the crossed edge: item left -20 against area
    // left 0 moves it right by 20. An item wider than the area and crossing both sides is aligned
    // to the left edge; vertically the bottom edge wins in the same way.
    if (item.left < area.left)
        correction.x = area.left - item.left;
    else if (item.right > area.right)
        correction.x = area.right - item.right;
    if (item.bottom < area.bottom)
        correction.y = area.bottom - item.bottom;
    else if (item.top > area.top)
        correction.y = area.top - item.top;
    placement.SetPosition(placement.Position() + correction);
}

// Stops the tweens before the transform and group they drive disappear.
void PopUpTextItem::OnDestroy() { animation.Kill(); }

} // namespace CORE::UI
