/*
 * Derives a rectangle's size and local position from its anchors, pivot, size delta and anchored
 * position. Sizes are computed on demand up the parent chain, while positions are stored and
 * pushed down to the children by Recalculate. The setters change the fields and then recalculate;
 * a local position set from outside takes the opposite path and rewrites the anchored position.
 */
#include "platform/ui/RectTransform.h"

#include "platform/objects/GameObject.h"

namespace Engine {

RectTransform& RectOf(GameObject& object)
{
    if (RectTransform* rect = object.transform().AsRect())
        return *rect;
    return *object.UseTransform<RectTransform>();
}

// Without a parent that has a rectangle, a default Rect stands in for it.
Rect RectTransform::ParentRect() const
{
    if (const Transform* parent = Parent())
        if (const RectTransform* rect = parent->AsRect())
            return rect->GetRect();
    return {};
}

Rect RectTransform::GetRect() const
{
    const Rect parent = ParentRect();
    // A parent width of 400 with anchors 0 to 1 and a size delta of -20 gives 380; with a pivot of
    // 0.5 the rectangle then starts at x = -190.
    const float width = parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    const float height = parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * width, -pivot.y * height, width, height};
}

Vector2 RectTransform::AnchorReference() const
{
    const Rect parent = ParentRect();
    // The pivot also picks the point between the two anchors. For a parent spanning -200..200,
    // anchors 0.25 and 0.75 and pivot 0, the fraction is 0.25 and the reference x is -100.
    const Vector2 fraction{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
                           anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {parent.x + parent.width * fraction.x, parent.y + parent.height * fraction.y};
}

void RectTransform::Recalculate()
{
    const Vector2 reference = AnchorReference();
    // While this flag is set, OnPlacementChanged returns early, so storing the computed position
    // cannot rewrite the anchored position it came from. The local z is kept.
    placing = true;
    StoreLocalPosition({reference.x + anchoredPosition.x, reference.y + anchoredPosition.y, LocalPosition().z});
    placing = false;
    // The children's anchors refer to this rectangle, so a new size or pivot moves them too. The
    // recursion stops at a child with a plain transform.
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (RectTransform* child = GetChild(i)->AsRect())
            child->Recalculate();
}

void RectTransform::SetAnchorMin(Vector2 value)
{
    // An unchanged value returns early, which spares the walk through the whole subtree; the other
    // plain setters do the same.
    if (anchorMin == value)
        return;
    anchorMin = value;
    Recalculate();
}

void RectTransform::SetAnchorMax(Vector2 value)
{
    if (anchorMax == value)
        return;
    anchorMax = value;
    Recalculate();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max)
{
    if (anchorMin == min && anchorMax == max)
        return;
    anchorMin = min;
    anchorMax = max;
    Recalculate();
}

void RectTransform::SetPivot(Vector2 value)
{
    if (pivot == value)
        return;
    pivot = value;
    Recalculate();
}

void RectTransform::SetSizeDelta(Vector2 value)
{
    if (sizeDelta == value)
        return;
    sizeDelta = value;
    Recalculate();
}

void RectTransform::SetAnchoredPosition(Vector2 value)
{
    if (anchoredPosition == value)
        return;
    anchoredPosition = value;
    Recalculate();
}

void RectTransform::SetLayoutPlacement(Vector2 min, Vector2 max, Vector2 size, Vector2 position)
{
    if (anchorMin == min && anchorMax == max && sizeDelta == size && anchoredPosition == position)
        return;
    anchorMin = min;
    anchorMax = max;
    sizeDelta = size;
    anchoredPosition = position;
    Recalculate();
}

Vector2 RectTransform::OffsetMin() const { return anchoredPosition - Vector2{sizeDelta.x * pivot.x, sizeDelta.y * pivot.y}; }

Vector2 RectTransform::OffsetMax() const
{
    return anchoredPosition + Vector2{sizeDelta.x * (1 - pivot.x), sizeDelta.y * (1 - pivot.y)};
}

// Moves the lower-left edges and leaves the upper-right ones in place. With size delta 100,
// position 0 and pivot 0.5 the offset is -50; setting -30 gives size delta 80 and position 10, so
// OffsetMax stays 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 value)
{
    const Vector2 offset = value - OffsetMin();
    sizeDelta = sizeDelta - offset;
    anchoredPosition = anchoredPosition + Vector2{offset.x * (1 - pivot.x), offset.y * (1 - pivot.y)};
    Recalculate();
}

// Mirror of SetOffsetMin: the growth is shared out by the pivot so that OffsetMin stays put. From
// the same start, setting 70 gives size delta 120 and position 10, and 10 - 60 is still -50.
void RectTransform::SetOffsetMax(Vector2 value)
{
    const Vector2 offset = value - OffsetMax();
    sizeDelta = sizeDelta + offset;
    anchoredPosition = anchoredPosition + Vector2{offset.x * pivot.x, offset.y * pivot.y};
    Recalculate();
}

// Solves GetRect's size formula for the size delta: a size of 300 in a parent 400 wide with
// anchors 0 to 1 needs a delta of -100. The anchors and the other axis are untouched.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const Rect parent = ParentRect();
    Vector2 delta = sizeDelta;
    if (axis == Axis::Horizontal)
        delta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        delta.y = size - parent.height * (anchorMax.y - anchorMin.y);
    SetSizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const
{
    const Rect r = GetRect();
    return {Vector3(r.XMin(), r.YMin()), Vector3(r.XMin(), r.YMax()), Vector3(r.XMax(), r.YMax()),
            Vector3(r.XMax(), r.YMin())};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    auto corners = GetLocalCorners();
    const Matrix4x4 toWorld = LocalToWorldMatrix();
    for (auto& corner : corners)
        corner = toWorld.MultiplyPoint(corner);
    return corners;
}

bool RectTransform::ContainsWorldPoint(Vector2 point) const
{
    // Testing in local space lets the check follow the rotation and scale of the transform.
    const Vector3 local = InverseTransformPoint(Vector3(point.x, point.y, 0));
    return GetRect().Contains(local.XY());
}

void RectTransform::OnPlacementChanged()
{
    if (placing)
        return;
    // Someone set the local position: keep it, and derive the anchored position from it.
    const Vector3 local = LocalPosition();
    anchoredPosition = local.XY() - AnchorReference();
}

void RectTransform::OnParentChanged()
{
    // Under a new parent the local position is kept and the anchored position is derived again.
    // The own size may differ now, so the children have to be placed again.
    OnPlacementChanged();
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (RectTransform* child = GetChild(i)->AsRect())
            child->Recalculate();
}

} // namespace Engine
