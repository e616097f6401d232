#pragma once
// Layout of a plain text label: one style for the whole text.
//
//   TextLayoutSettings settings;            // from the label's fields
//   settings.width = 300; settings.height = 60; settings.bestFit = true;
//   TextLayoutResult laid = TextLayout::Layout(settings, "Hello");
//   // laid.vertices: 4 per UTF-16 unit; laid.fontSizeUsed: the size best fit chose

#include <string>
#include <string_view>

#include "platform/text/FontLibrary.h"
#include "platform/text/TextLayoutResult.h"
#include "platform/text/TextLayoutSettings.h"

namespace Engine {

class TextLayout {
public:
    // Malformed UTF-8 is shown as U+FFFD, with a warning.
    static TextLayoutResult Layout(const TextLayoutSettings& settings, std::string_view text,
                                   FontLibrary& fonts = FontLibrary::Shared());
    static TextLayoutResult Layout(const TextLayoutSettings& settings, std::u16string text,
                                   FontLibrary& fonts = FontLibrary::Shared());
};

} // namespace Engine
