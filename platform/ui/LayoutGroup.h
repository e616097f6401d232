#pragma once
// Vertical and horizontal layout groups: they stack their active children (those that do not ignore
// layout) in hierarchy order with padding, spacing and an alignment, and can size them. Layouts run
// every frame in the layout stage, and at once through LayoutGroup::RebuildNow.

#include "platform/objects/Component.h"
#include "platform/text/TextLayoutSettings.h"
#include "platform/ui/LayoutElement.h"

namespace Engine {

class RectTransform;

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component, public ILayoutElement {
public:
    Padding GetPadding() const { return padding; }
    void SetPadding(Padding value) { padding = value; }
    float Spacing() const { return spacing; }
    void SetSpacing(float value) { spacing = value; }
    TextAnchor ChildAlignment() const { return childAlignment; }
    void SetChildAlignment(TextAnchor value) { childAlignment = value; }
    bool ControlChildWidth() const { return controlChildWidth; }
    bool ControlChildHeight() const { return controlChildHeight; }
    void SetControlChildSize(bool width, bool height)
    {
        controlChildWidth = width;
        controlChildHeight = height;
    }
    bool ChildForceExpandWidth() const { return forceExpandWidth; }
    bool ChildForceExpandHeight() const { return forceExpandHeight; }
    void SetChildForceExpand(bool width, bool height)
    {
        forceExpandWidth = width;
        forceExpandHeight = height;
    }

    const ILayoutElement* AsLayoutElement() const override { return this; }
    LayoutSizes SizesAlong(int axis) const override { return Sizes(axis); }
    float MinWidth() const override { return Sizes(0).min; }
    float PreferredWidth() const override { return Sizes(0).preferred; }
    float FlexibleWidth() const override { return Sizes(0).flexible; }
    float MinHeight() const override { return Sizes(1).min; }
    float PreferredHeight() const override { return Sizes(1).preferred; }
    float FlexibleHeight() const override { return Sizes(1).flexible; }

    // Places the children along one axis (0 horizontal, 1 vertical).
    virtual void Arrange(int axis);

    // Lays out the object's subtree now: size fitters and groups, widths first, then heights.
    static void RebuildNow(GameObject& root);
    // Lays out every active layout in the loaded scenes.
    static void RebuildAll();
    // Makes the layout stage of every frame rebuild the layouts (done by the first group or fitter).
    static void KeepLayoutsUpdated();
    // Groups and fitters enter this list while they are enabled; the layout stage works from it.
    static void Track(Component& controller, bool enabled);

protected:
    explicit LayoutGroup(bool vertical);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::vector<RectTransform*> LayoutChildren() const;

private:
    LayoutSizes Sizes(int axis) const;

    bool vertical;
    Padding padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool forceExpandWidth = true;
    bool forceExpandHeight = true;
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

} // namespace Engine
