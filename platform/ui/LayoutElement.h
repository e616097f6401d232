#pragma once
// Sizes that layout groups and size fitters read from an object. Anything can provide them by
// implementing ILayoutElement (labels give their text's size); a LayoutElement component states them
// outright and wins over the others. A negative value means "not given".

#include "platform/objects/Component.h"

namespace Engine {

class GameObject;

// The sizes of an object along one axis (0 horizontal, 1 vertical), as a layout sees them:
// min ≥ 0, preferred ≥ min, flexible ≥ 0 once GetLayoutSizes has combined them.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    // Min, preferred and flexible along one axis (0 horizontal, 1 vertical) at once; negative = not given.
    virtual LayoutSizes SizesAlong(int axis) const;
    virtual float MinWidth() const { return -1; }
    virtual float PreferredWidth() const { return -1; }
    virtual float FlexibleWidth() const { return -1; }
    virtual float MinHeight() const { return -1; }
    virtual float PreferredHeight() const { return -1; }
    virtual float FlexibleHeight() const { return -1; }
};

class LayoutElement : public Component, public ILayoutElement {
public:
    const ILayoutElement* AsLayoutElement() const override { return this; }
    bool IgnoreLayout() const { return ignoreLayout; }
    void SetIgnoreLayout(bool value) { ignoreLayout = value; }
    float MinWidth() const override { return minWidth; }
    float PreferredWidth() const override { return preferredWidth; }
    float FlexibleWidth() const override { return flexibleWidth; }
    float MinHeight() const override { return minHeight; }
    float PreferredHeight() const override { return preferredHeight; }
    float FlexibleHeight() const override { return flexibleHeight; }
    void SetMinWidth(float value) { minWidth = value; }
    void SetPreferredWidth(float value) { preferredWidth = value; }
    void SetFlexibleWidth(float value) { flexibleWidth = value; }
    void SetMinHeight(float value) { minHeight = value; }
    void SetPreferredHeight(float value) { preferredHeight = value; }
    void SetFlexibleHeight(float value) { flexibleHeight = value; }

private:
    bool ignoreLayout = false;
    float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
    float minHeight = -1, preferredHeight = -1, flexibleHeight = -1;
};

LayoutSizes GetLayoutSizes(const GameObject& object, int axis);
bool IgnoresLayout(const GameObject& object);

} // namespace Engine
