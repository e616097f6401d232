#pragma once
// Edges of a rectangle stretched inside its parent, set one at a time as inset distances.

#include "platform/ui/RectTransform.h"

namespace CORE::Extensions::RectTransformExtensions {

void SetLeft(Engine::RectTransform& rt, float left);     // lower-left offset x := left
void SetRight(Engine::RectTransform& rt, float right);   // upper-right offset x := -right
void SetTop(Engine::RectTransform& rt, float top);       // upper-right offset y := -top
void SetBottom(Engine::RectTransform& rt, float bottom); // lower-left offset y := bottom
// All four insets 0: the rectangle fills its anchors exactly.
void FitParentSize(Engine::RectTransform& rt);

} // namespace CORE::Extensions::RectTransformExtensions
