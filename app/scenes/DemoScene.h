#pragma once
// A scene that shows what the desktop backend draws until the game's own scenes exist: a background
// picture, a title, flat and faded squares, a badge with transparent edges kept to its aspect, a
// part-filled bar, a clipped strip, a button that clicks and counts, a field to type into and a
// square that a tween swings to and fro. Screenshot tests look for its known colours at the places
// given here, in canvas reference units (1080 × 1920) from the canvas centre, y up.

#include "platform/base/Math.h"

struct DemoScene {
    static constexpr const char* Name = "Demo";
    static void Register();

    static constexpr Engine::Vector2 ReferenceResolution{1080, 1920};

    static constexpr Engine::Vector2 CardCentre{0, 40};
    static constexpr Engine::Vector2 CardSize{900, 1180};
    static constexpr Engine::Color CardColor{1, 1, 1};

    static constexpr Engine::Vector2 SquareSize{220, 220};
    static constexpr Engine::Vector2 RedSquareCentre{-290, 420};
    static constexpr Engine::Color RedSquareColor{1, 0, 0};
    // A green square under a group fade of one half, over the white card.
    static constexpr Engine::Vector2 FadedSquareCentre{0, 420};
    static constexpr Engine::Color FadedSquareColor{0, 1, 0};
    static constexpr float FadedSquareAlpha = 0.5f;
    // The badge picture (a disc) in a taller rectangle, kept to its aspect.
    static constexpr Engine::Vector2 BadgeCentre{290, 420};
    static constexpr Engine::Vector2 BadgeRectSize{220, 320};

    static constexpr Engine::Vector2 BarCentre{0, 170};
    static constexpr Engine::Vector2 BarSize{800, 70};
    static constexpr Engine::Color BarTrackColor{0.25f, 0.25f, 0.3f};
    static constexpr Engine::Color BarFillColor{0.2f, 0.6f, 1.0f};
    static constexpr float BarFillAmount = 0.65f;

    // A strip wider than the mask it lies in: only the mask's part shows.
    static constexpr Engine::Vector2 MaskCentre{0, 20};
    static constexpr Engine::Vector2 MaskSize{600, 90};
    static constexpr Engine::Vector2 StripSize{1000, 90};
    static constexpr Engine::Color StripColor{0.5f, 0, 0.5f};

    static constexpr Engine::Vector2 ButtonCentre{0, -200};
    static constexpr Engine::Vector2 ButtonSize{520, 150};
    static constexpr Engine::Color ButtonColor{1, 0.5f, 0};
    // A point of the button that its label leaves clear.
    static constexpr Engine::Vector2 ButtonEdge{-240, -200};

    static constexpr Engine::Vector2 TitleCentre{0, 800};
    static constexpr Engine::Vector2 FieldCentre{0, -350};
    static constexpr Engine::Vector2 FieldSize{600, 90};

    // Swung by a tween, so frames are never all the same.
    static constexpr Engine::Vector2 SwingCentre{0, -480};
    static constexpr float SwingReach = 300;
};
