#pragma once
// What a label asks of text layout: font, size, rectangle, alignment, wrapping and best fit.
// Plain data, so the label components fill it from their fields and layout stays free of scene objects.

#include <string>

#include "platform/text/Color32.h"

namespace Engine {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// Wrap breaks lines at word boundaries to the rectangle's width; Overflow lets lines run past it.
enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate shows only the lines that fit the rectangle's height completely; Overflow shows all.
enum class VerticalWrapMode { Truncate, Overflow };

// The base direction of each paragraph. Auto takes it from the paragraph's first letter, and from the
// language where it has none; a right-to-left paragraph mirrors left and right alignment.
enum class TextDirection { Auto, LeftToRight, RightToLeft };

struct TextLayoutSettings {
    std::string fontFamily = "DejaVu Sans";
    // Pixels per em. With best fit this is the nominal size that rich-text <size> values relate to.
    float fontSize = 14.0f;
    FontStyle fontStyle = FontStyle::Normal;
    Color32 color;

    float width = 160.0f;
    float height = 30.0f;
    // Where the local origin sits in the rectangle: (0, 0) bottom-left, (0.5, 0.5) centre, (0, 1) top-left.
    float pivotX = 0.5f;
    float pivotY = 0.5f;

    TextAnchor alignment = TextAnchor::UpperLeft;
    // Multiplies the distance between baselines.
    float lineSpacing = 1.0f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;

    // Best fit picks the largest whole size from bestFitMaxSize down to bestFitMinSize at which the text
    // fits the rectangle without breaking a word; when none fits, the minimum is used.
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;

    // BCP 47 tag of the text's language ("ar", "ja"), which picks line-break rules, the direction of
    // neutral paragraphs and fonts for its script; empty takes the interface language.
    std::string language;
    TextDirection direction = TextDirection::Auto;
};

} // namespace Engine
