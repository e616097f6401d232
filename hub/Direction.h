#pragma once
// The side to which a question card leaves the screen.

enum class Direction : int { Right = 0, Left = 1 };
