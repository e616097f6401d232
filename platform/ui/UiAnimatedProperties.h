#pragma once
// The user interface's properties that animation clips can move:
//   "CanvasGroup.alpha"              float  the group fade of the object
//   "Graphic.color"                  Color  the colour of the object's first graphic
//   "RectTransform.anchoredPosition" Vector3 (x, y used) the rectangle's anchored position
// Registered once; canvases do it when they wake, scene builders may call it earlier.

namespace Engine {

void RegisterUiAnimatedProperties();

} // namespace Engine
