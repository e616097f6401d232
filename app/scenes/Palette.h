#pragma once
// The colours the scenes are built in, in one place so that the same gold is the same gold
// everywhere. Most stand in for pictures while those are not shipped (a picture is drawn as painted).

#include "platform/base/Math.h"

namespace Palette {

using Engine::Color;

// The scenes' backdrop, and the veil a dialog lays over the scene beneath it.
inline constexpr Color Background{0.09f, 0.11f, 0.16f, 1};
inline constexpr Color Dim{0.02f, 0.03f, 0.06f, 0.75f};

// The game's gold: the day counter, headers, the splash emblem, a new record.
inline constexpr Color Gold{0.96f, 0.78f, 0.33f, 1};
// The question's text on the card.
inline constexpr Color Ink{0.13f, 0.12f, 0.16f, 1};

// The start and game-over dialogs: their panel, text and buttons.
inline constexpr Color Panel{0.15f, 0.18f, 0.35f, 1};
inline constexpr Color Cream{0.96f, 0.93f, 0.85f, 1};
inline constexpr Color PrimaryButton{0.16f, 0.22f, 0.50f, 1};
inline constexpr Color SecondaryButton{0.55f, 0.13f, 0.17f, 1};

// The settings, language, policy and rate-us dialogs: light text and the main button on their panel.
inline constexpr Color Light{0.96f, 0.94f, 0.89f, 1};
inline constexpr Color MenuButton{0.22f, 0.36f, 0.62f, 1};

// An indicator's bar and the colours its value flashes in when it rises or falls.
inline constexpr Color BarTrack{0.05f, 0.06f, 0.1f, 0.72f};
inline constexpr Color Increased{0.45f, 0.95f, 0.45f, 1};
inline constexpr Color Decreased{1, 0.35f, 0.3f, 1};
// A meter's empty part: the icon's grey variant darkened to a silhouette, and its red glow when low.
inline constexpr Color MeterEmpty{0.24f, 0.25f, 0.31f, 1};
inline constexpr Color MeterWarning{0.85f, 0.16f, 0.14f, 1};

} // namespace Palette
