#pragma once

#include "platform/objects/Component.h"

namespace Engine {

// Sizes its own rectangle to the min or preferred size its object reports (a layout group, a label).
class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode HorizontalFit() const { return horizontalFit; }
    FitMode VerticalFit() const { return verticalFit; }
    void SetHorizontalFit(FitMode value) { horizontalFit = value; }
    void SetVerticalFit(FitMode value) { verticalFit = value; }
    void Fit(int axis);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

} // namespace Engine
