#pragma once
// How an answer button shows its label: the button's size, the label's inset and its best-fit sizes.
// The bank check measures every answer label against the same numbers, so they live here once.

#include "platform/base/Math.h"

namespace AnswerButtonLook {

inline constexpr Engine::Vector2 Size{820, 128};
inline constexpr float LabelInset = 18;
inline constexpr int LabelMinSize = 24;
inline constexpr int LabelMaxSize = 44;
// The width the label has inside the button.
inline constexpr float LabelWidth = Size.x - 2 * LabelInset;

} // namespace AnswerButtonLook
