#pragma once
// A rectangle placed inside its parent's rectangle. The anchors (fractions of the parent rectangle)
// give the anchor area; sizeDelta adds to the anchor area's size; the pivot (fractions of the own
// rectangle) is the point that anchoredPosition places relative to the anchor reference point.
// The local position follows whenever the anchors, the size or the parent's rectangle change; sizes
// are read from the parent chain when asked, so they never go stale.

#include <array>

#include "platform/objects/Transform.h"
#include "platform/ui/Texture.h"

namespace Engine {

class RectTransform : public Transform {
public:
    RectTransform* AsRect() override { return this; }
    const RectTransform* AsRect() const override { return this; }

    enum class Axis { Horizontal, Vertical };

    Vector2 AnchorMin() const { return anchorMin; }
    Vector2 AnchorMax() const { return anchorMax; }
    Vector2 Pivot() const { return pivot; }
    Vector2 SizeDelta() const { return sizeDelta; }
    Vector2 AnchoredPosition() const { return anchoredPosition; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value);
    void SetSizeDelta(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    // Sets what a layout drives in one step, placing the children once (and not at all when nothing changed).
    void SetLayoutPlacement(Vector2 anchorMin, Vector2 anchorMax, Vector2 sizeDelta, Vector2 anchoredPosition);

    // Edges relative to the anchor corners: offsetMin is the lower-left, offsetMax the upper-right.
    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 value);
    void SetOffsetMax(Vector2 value);

    // The rectangle in local space: its origin is the pivot.
    Rect GetRect() const;
    Vector2 Size() const { return GetRect().Size(); }
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetWorldCorners() const;
    std::array<Vector3, 4> GetLocalCorners() const;
    // Whether a world point (a screen point on an overlay canvas) falls inside the rectangle.
    bool ContainsWorldPoint(Vector2 point) const;

    // Places the local position from the anchored position, then does the same for the children.
    void Recalculate();

protected:
    void OnPlacementChanged() override;
    void OnParentChanged() override;

private:
    Vector2 AnchorReference() const;
    Rect ParentRect() const;

    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition;
    bool placing = false;
};

// The rectangle transform of an object, made one if it still has a plain transform.
RectTransform& RectOf(GameObject& object);

} // namespace Engine
