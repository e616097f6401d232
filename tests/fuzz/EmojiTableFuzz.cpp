// The emoji table as an asset could hold it, and the em quads of names matched against it. The input is
// the table; the name is the input read as UTF-8 and, to reach the matches, the table's keys in a row.
// A name must come back whole when every em quad is replaced by the emoji it stands for.

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/text/Utf16.h"
#include "ui/RecordsTableRow.h"

namespace {

void CheckRoundTrip(const RecordsTableRow::EmojiRectMap& rects, const std::u16string& name)
{
    std::vector<RecordsTableRow::PosStringTuple> placeholders;
    const std::u16string shown = RecordsTableRow::ReplaceEmoji(rects, name, placeholders);
    if (shown.size() > name.size())
        __builtin_trap();
    std::u16string rebuilt;
    std::size_t next = 0;
    int previous = -1;
    for (const auto& placeholder : placeholders) {
        if (placeholder.pos <= previous || static_cast<std::size_t>(placeholder.pos) >= shown.size() ||
            shown[static_cast<std::size_t>(placeholder.pos)] != RecordsTableRow::emSpace ||
            !rects.count(placeholder.emoji) || placeholder.emoji.empty() || placeholder.emoji.size() > 4)
            __builtin_trap();
        rebuilt.append(shown, next, static_cast<std::size_t>(placeholder.pos) - next);
        rebuilt += placeholder.emoji;
        next = static_cast<std::size_t>(placeholder.pos) + 1;
        previous = placeholder.pos;
    }
    rebuilt.append(shown, next);
    if (rebuilt != name)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::QuietLog();
    const auto text = FuzzSupport::AsText(data, size);
    RecordsTableRow::EmojiRectMap rects;
    RecordsTableRow::ReadEmojiTable(text, rects);
    std::u16string keys;
    for (const auto& [key, rect] : rects) {
        (void)rect;
        keys += key;
        if (keys.size() > 4096)
            break;
    }
    CheckRoundTrip(rects, keys);
    CheckRoundTrip(rects, Engine::Utf16::FromUtf8(text));
    return 0;
}
