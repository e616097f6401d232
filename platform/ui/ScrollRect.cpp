/*
 * Scrolls a content rectangle behind a viewport in answer to drags and the wheel. Positions are
 * measured by bringing the content's corners into the viewport's local space, and each movement
 * goes through MoveContent. The normalized position is 0 when the min edges (left or bottom) meet
 * and 1 when the max edges meet. Both input handlers move first and then pull the position back
 * into that range.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace Engine {
namespace {

struct Bounds {
    Vector2 min, max;
    Vector2 Size() const { return max - min; }
};

float Along(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }

// The content's rectangle in the viewport's local space.
Bounds ContentBounds(const RectTransform& content, const RectTransform& viewport)
{
    // The bounds start inverted, so the first corner replaces both ends. Rotated content is
    // measured by its enclosing box.
    Bounds bounds{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const Vector3& corner : content.GetWorldCorners()) {
        const Vector2 local = viewport.InverseTransformPoint(corner).XY();
        bounds.min = {std::min(bounds.min.x, local.x), std::min(bounds.min.y, local.y)};
        bounds.max = {std::max(bounds.max.x, local.x), std::max(bounds.max.y, local.y)};
    }
    return bounds;
}

Bounds ViewBounds(const RectTransform& viewport)
{
    const Rect r = viewport.GetRect();
    return {r.Min(), r.Max()};
}

} // namespace

// Gives the object a rectangle transform early, since Viewport falls back to it when no viewport
// is set.
void ScrollRect::Awake() { RectOf(gameObject()); }

RectTransform* ScrollRect::Content() const { return content.Get(); }
void ScrollRect::SetContent(RectTransform* value) { content = value; }
void ScrollRect::SetViewport(RectTransform* value) { viewport = value; }

RectTransform* ScrollRect::Viewport() const
{
    if (RectTransform* view = viewport.Get())
        return view;
    return &RectOf(gameObject());
}

float ScrollRect::NormalizedPosition(int axis) const
{
    const RectTransform* contentRect = content.Get();
    if (!contentRect)
        return 0;
    const Bounds contentBounds = ContentBounds(*contentRect, *Viewport());
    const Bounds view = ViewBounds(*Viewport());
    const float hidden = Along(contentBounds.Size(), axis) - Along(view.Size(), axis);
    // Content that fits leaves nothing to divide by, so the answer is one of the two ends: 1 if
    // its min edge lies below the viewport's, otherwise 0.
    if (hidden <= 0)
        return Along(view.min, axis) > Along(contentBounds.min, axis) ? 1.0f : 0.0f;
    // With the view at 0..100 and the content at -150..150, 200 units are hidden and the position
    // is 150 / 200 = 0.75.
    return (Along(view.min, axis) - Along(contentBounds.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis)
{
    RectTransform* contentRect = content.Get();
    if (!contentRect)
        return;
    value = Clamp01(value);
    const Bounds contentBounds = ContentBounds(*contentRect, *Viewport());
    const Bounds view = ViewBounds(*Viewport());
    const float hidden = Along(contentBounds.Size(), axis) - Along(view.Size(), axis);
    // Inverse of NormalizedPosition: for 0.75 with 200 hidden and a view starting at 0, the
    // content's min edge goes to -150. Content that fits gets its min edge aligned with the
    // viewport's, whatever the value.
    const float wantedMin = Along(view.min, axis) - value * std::max(hidden, 0.0f);
    const float delta = wantedMin - Along(contentBounds.min, axis);
    MoveContent(axis == 0 ? Vector2{delta, 0} : Vector2{0, delta});
}

void ScrollRect::MoveContent(Vector2 viewportDelta)
{
    RectTransform* contentRect = content.Get();
    if (!contentRect)
        return;
    // Through world space, so a content that is not a direct child of the viewport moves right too.
    const Vector3 worldDelta = Viewport()->TransformVector(Vector3(viewportDelta.x, viewportDelta.y, 0));
    contentRect->SetPosition(contentRect->Position() + worldDelta);
}

void ScrollRect::OnDrag(const PointerEventData& data)
{
    if (!content)
        return;
    // The pointer moves in screen units, so the delta is turned into viewport units before the
    // locked axis is dropped; MoveContent turns it back. Under a scale of 2, a drag of 20 is 10
    // here and 20 again in world space, so the content keeps up with the pointer.
    const Vector3 local = Viewport()->InverseTransformVector(Vector3(data.delta.x, data.delta.y, 0));
    MoveContent({horizontal ? local.x : 0, vertical ? local.y : 0});
    // Clamped movement: never scroll past either end.
    if (vertical && (VerticalNormalizedPosition() < 0 || VerticalNormalizedPosition() > 1))
        SetVerticalNormalizedPosition(std::clamp(VerticalNormalizedPosition(), 0.0f, 1.0f));
    // The position is measured again after the move, because the limits depend on where the
    // content now lies.
    if (horizontal && (HorizontalNormalizedPosition() < 0 || HorizontalNormalizedPosition() > 1))
        SetHorizontalNormalizedPosition(std::clamp(HorizontalNormalizedPosition(), 0.0f, 1.0f));
}

void ScrollRect::OnScroll(const PointerEventData& data)
{
    if (!content)
        return;
    // Wheel up shows what lies above: the content moves down.
    const Vector2 delta{horizontal ? -data.scrollDelta.x * scrollSensitivity : 0,
                        vertical ? -data.scrollDelta.y * scrollSensitivity : 0};
    // The wheel delta counts as viewport units already, so it needs no conversion: a scroll of 2
    // at sensitivity 10 moves the content by -20.
    MoveContent(delta);
    // Unlike a drag, this sets the position even when it is within range, so content that fits is
    // aligned to its min edge on every wheel event.
    if (vertical)
        SetVerticalNormalizedPosition(std::clamp(VerticalNormalizedPosition(), 0.0f, 1.0f));
    if (horizontal)
        SetHorizontalNormalizedPosition(std::clamp(HorizontalNormalizedPosition(), 0.0f, 1.0f));
}

} // namespace Engine
