#pragma once
// A scroll view: a content rectangle moved inside a viewport by dragging or the mouse wheel, clamped
// so that it never leaves an empty gap. The vertical normalized position is 1 at the top and 0 at the
// bottom. Put a RectMask on the viewport to clip the content.

#include "platform/objects/Component.h"
#include "platform/base/Object.h"
#include "platform/ui/PointerEvents.h"

namespace Engine {

class RectTransform;

class ScrollRect : public Component, public IDragHandler, public IScrollHandler {
public:
    RectTransform* Content() const;
    void SetContent(RectTransform* value);
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* value);
    bool Vertical() const { return vertical; }
    void SetVertical(bool value) { vertical = value; }
    bool Horizontal() const { return horizontal; }
    void SetHorizontal(bool value) { horizontal = value; }
    float ScrollSensitivity() const { return scrollSensitivity; }
    void SetScrollSensitivity(float value) { scrollSensitivity = value; }

    float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }

    void OnDrag(const PointerEventData& data) override;
    void OnScroll(const PointerEventData& data) override;

protected:
    void Awake() override;

private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);
    void MoveContent(Vector2 viewportDelta);

    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    bool vertical = true;
    bool horizontal = false;
    float scrollSensitivity = 40;
};

} // namespace Engine
