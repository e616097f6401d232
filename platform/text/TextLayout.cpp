/*
 * Lays out a label that has a single style: UTF-8 input is converted to UTF-16 first, and the
 * engine then gets an empty run list, so the label's own settings style the whole text.
 */
#include "platform/text/TextLayout.h"

#include "platform/services/Log.h"
#include "platform/text/TextLayoutEngine.h"
#include "platform/text/Utf16.h"

namespace Engine {

TextLayoutResult TextLayout::Layout(const TextLayoutSettings& settings, std::string_view text, FontLibrary& fonts)
{
    bool malformed = false;
    std::u16string units = Utf16::FromUtf8(text, &malformed);
    if (malformed)
        Log::Warning("TextLayout: text is not valid UTF-8; malformed bytes are shown as U+FFFD");
    return Layout(settings, std::move(units), fonts);
}

TextLayoutResult TextLayout::Layout(const TextLayoutSettings& settings, std::u16string text, FontLibrary& fonts)
{
    return TextLayoutEngine::Layout(fonts, settings, std::move(text), {});
}

} // namespace Engine
