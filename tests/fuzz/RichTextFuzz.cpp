// Label markup: the parse must cover the tag-free text with spans and keep every index inside it.

#include "fuzz/FuzzSupport.h"
#include "platform/text/RichTextMarkup.h"

namespace {

void Check(const Engine::RichTextMarkup& markup, std::size_t sourceSize)
{
    // Each UTF-16 unit of the text needs its own index into the source.
    if (markup.sourceIndex.size() != markup.text.size())
        __builtin_trap();
    for (std::size_t index : markup.sourceIndex)
        if (index >= sourceSize)
            __builtin_trap();
    // A span may end exactly at the end of the text; a negative link is not looked up.
    for (const auto& span : markup.spans)
        if (span.start + span.length > markup.text.size() ||
            (span.link >= 0 && static_cast<std::size_t>(span.link) >= markup.links.size()))
            __builtin_trap();
    // The end position is included, so an empty text is still asked once, at 0.
    for (std::size_t i = 0; i <= markup.text.size(); ++i)
        (void)markup.LinkAt(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::QuietLog();
    const auto text = FuzzSupport::AsText(data, size);
    (void)Engine::RichTextMarkup::Parse(text);
    // An odd last byte is dropped: 5 bytes give 2 units.
    std::u16string units(size / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    // Units are built low byte first, so unpaired surrogates reach the parser too.
    Check(Engine::RichTextMarkup::Parse(std::u16string_view(units)), units.size());
    return 0;
}
