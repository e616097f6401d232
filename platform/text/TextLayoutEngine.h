#pragma once
// The layout shared by plain and rich-text labels: UTF-16 text with style runs in, laid-out quads
// out. Plain labels pass one run; rich text passes one run per stretch of equal style.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/text/Color32.h"
#include "platform/text/TextLayoutResult.h"
#include "platform/text/TextLayoutSettings.h"

namespace Engine {

class FontLibrary;

struct TextStyleRun {
    std::size_t start = 0;
    std::size_t length = 0;
    bool bold = false;
    bool italic = false;
    float size = 14.0f; // pixels per em at the settings' nominal font size
    Color32 color;
};

class TextLayoutEngine {
public:
    // Runs must be in order; units they do not cover take the settings' style.
    static TextLayoutResult Layout(FontLibrary& fonts, const TextLayoutSettings& settings, std::u16string text,
                                   std::vector<TextStyleRun> runs);
};

} // namespace Engine
