// The records server's answer as the records dialog reads it: any text is either a table or refused with
// a reason, a table's scroll target stays within the view, and every name can be put in capitals and
// matched against the shipped emoji table.

#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/text/Localization.h"
#include "platform/text/TextResources.h"
#include "platform/text/Utf16.h"
#include "ui/RecordsDialog.h"
#include "ui/RecordsTableRow.h"

namespace {

const RecordsTableRow::EmojiRectMap& ShippedEmoji()
{
    static const RecordsTableRow::EmojiRectMap rects = [] {
        RecordsTableRow::EmojiRectMap read;
        RecordsTableRow::ReadEmojiTable(Engine::TextResources::Load("emoji_table").value_or(""), read);
        return read;
    }();
    return rects;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::QuietLog();
    const std::string answer(FuzzSupport::AsText(data, size));
    std::string error;
    const auto records = RecordsDialog::ReadRecords(answer, error);
    if (records.has_value() == !error.empty())
        __builtin_trap();
    if (!records)
        return 0;
    if (const auto target = RecordsDialog::ScrollTarget(*records))
        if (!(*target >= 0.0f && *target <= 1.0f))
            __builtin_trap();
    for (const ScoreItem& record : *records) {
        std::vector<RecordsTableRow::PosStringTuple> placeholders;
        const std::u16string name = Engine::Utf16::FromUtf8(Engine::Localization::ToUpper(record.Username));
        const std::u16string shown = RecordsTableRow::ReplaceEmoji(ShippedEmoji(), name, placeholders);
        for (const auto& placeholder : placeholders)
            if (static_cast<std::size_t>(placeholder.pos) >= shown.size())
                __builtin_trap();
    }
    return 0;
}
