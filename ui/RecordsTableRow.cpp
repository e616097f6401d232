/*
 * Turns one table entry into what the two labels and their emoji pictures show. SetValues cleans
 * and capitalises the texts, then hands the name to the routine SetUITextThatHasEmoji, which swaps
 * emoji for em quads, fits the result to the column, waits a frame and places pictures by the
 * label's generated vertices. The placeholder list ties the two passes together: its positions
 * index the text on the label, so whatever shortens that text must shorten the list too.
 * Positions, limits and emoji keys count UTF-16 units, while the labels take UTF-8.
 */
#include "ui/RecordsTableRow.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"
#include "platform/text/Graphemes.h"
#include "platform/text/Localization.h"
#include "platform/text/Utf16.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace {

// The fields of a line, split at single spaces.
std::vector<std::string_view> Fields(std::string_view line)
{
    // Two spaces in a row give an empty field, which the number or code point parsing then
    // rejects. An empty line gives one empty field, so the result is never empty.
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = line.find(' ', start);
        fields.push_back(line.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos)
            return fields;
        start = space + 1;
    }
}

// A decimal number with a point, whatever the device's language.
float ParseFloat(std::string_view text)
{
    float value = 0;
    // from_chars ignores the locale and stops at the first character it cannot use, so the end is
    // compared as well: "0.5x" would otherwise pass as 0.5. A value out of range throws the same
    // exception type, the one ReadEmojiTable catches to skip a line.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("not a number: " + std::string(text));
    return value;
}

// The characters of a line: a line of one letter, whatever its length in bytes, ends the table.
std::size_t CharacterCount(std::string_view line)
{
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte "é"
    // counts once.
    for (const char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Code points that would let a name break out of its line or reorder the row around it.
enum class Shown { Keep, Drop, AsSpace };
Shown ClassifyForName(char32_t c)
{
    // Tested before the control ranges below, because tab, the line breaks and U+0085 lie inside
    // them. In the other order "A" and "B" parted by a tab would become "AB" instead of "A B".
    if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029)
        return Shown::AsSpace;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return Shown::Drop;
    // The zero-width joiner U+200D is in none of these ranges and stays in the name.
    if (c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
        (c >= 0xFFF9 && c <= 0xFFFB))
        return Shown::Drop;
    return Shown::Keep;
}

void AppendCodePoint(std::u16string& text, char32_t c)
{
    if (c <= 0xFFFF) {
        text.push_back(static_cast<char16_t>(c));
    } else {
        // Splits the code point into a surrogate pair: U+1F1E9 leaves 0xF1E9, whose upper bits
        // 0x3C give 0xD83C and whose lower ten bits 0x1E9 give 0xDDE9.
        c -= 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    }
}

// At most `limit` UTF-16 units of `text`, cut at a character boundary and marked with an ellipsis.
std::u16string CutWithEllipsis(std::u16string_view text, std::size_t limit)
{
    // The prefix length is used as a count of UTF-8 bytes although the limit counts UTF-16 units,
    // hence the trip through UTF-8 and back. The ellipsis comes on top of the limit, so a caller
    // with a hard maximum passes one less, as SafeName does with 95 for 96.
    const std::string utf8 = Engine::Utf16::ToUtf8(text);
    std::u16string cut = Engine::Utf16::FromUtf8(std::string_view(utf8).substr(0, Engine::Graphemes::FittingPrefix(utf8, limit)));
    while (!cut.empty() && cut.back() == u' ')
        cut.pop_back();
    cut.push_back(RecordsTableRow::Ellipsis);
    return cut;
}

// Whatever a server sends is cut to this many bytes before anything else looks at it.
constexpr std::size_t MaxNameBytes = 1024;

std::string_view Head(std::string_view text)
{
    if (text.size() <= MaxNameBytes)
        return text;
    // text[end] is the first byte left out. While it is a continuation byte the cut would split a
    // character, so it moves back: with a three-byte character at bytes 1022 to 1024 the head ends
    // at 1022.
    std::size_t end = MaxNameBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// A name or a result from the server, made safe and capitalised, as the row's labels take it.
std::u16string ShownText(std::string_view text)
{
    // The byte cut comes first, so the cleaning runs over a bounded text whatever the length
    // received. SafeName's limit of 96 units applies before the capitals are made.
    const std::string safe = Engine::Utf16::ToUtf8(RecordsTableRow::SafeName(Engine::Utf16::FromUtf8(Head(text))));
    return Engine::Utf16::FromUtf8(Engine::Localization::ToUpper(safe));
}

} // namespace

std::u16string RecordsTableRow::SafeName(std::u16string_view name)
{
    std::u16string safe;
    safe.reserve(name.size());
    for (std::size_t i = 0; i < name.size();) {
        std::size_t length = 1;
        char32_t c = Engine::Utf16::CodePointAt(name, i, &length);
        // A reported length of 0 still advances by one unit, so the loop ends for any input.
        i += length == 0 ? 1 : length;
        // An unpaired surrogate has no UTF-8 form, and the text goes through UTF-8 later, so it
        // becomes the replacement character U+FFFD.
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xFFFD;
        switch (ClassifyForName(c)) {
        case Shown::Keep: AppendCodePoint(safe, c); break;
        case Shown::AsSpace: safe.push_back(u' '); break;
        case Shown::Drop: break;
        }
    }
    if (safe.size() > MaxNameUnits)
        return CutWithEllipsis(safe, MaxNameUnits - 1);
    return safe;
}

// Texts are matched by the identity of the shared object, not by content: two equal strings held
// separately are each read. Callers share ownership of the map, so a row keeps its table even
// after the entry here is gone. A null text gives a null table, which EmojiRects turns into an
// empty map.
std::shared_ptr<const RecordsTableRow::EmojiRectMap>
RecordsTableRow::SharedEmojiTable(const std::shared_ptr<const std::string>& text)
{
    // One entry per table text: in the game there is one, the shipped table.
    struct Read {
        std::weak_ptr<const std::string> text;
        std::shared_ptr<const EmojiRectMap> rects;
    };
    static std::vector<Read> tables;
    static const Engine::ProcessState::Registration registration{"RecordsTableRow emoji tables", [] { tables.clear(); }};
    if (!text)
        return nullptr;
    // The weak pointer does not keep a text alive, so entries whose text is gone are removed here,
    // on the next call with a text, before the search.
    std::erase_if(tables, [](const Read& read) { return read.text.expired(); });
    for (const Read& read : tables)
        if (read.text.lock() == text)
            return read.rects;
    auto rects = std::make_shared<EmojiRectMap>();
    ReadEmojiTable(*text, *rects);
    tables.push_back({text, rects});
    return rects;
}

const RecordsTableRow::EmojiRectMap& RecordsTableRow::EmojiRects() const
{
    static const EmojiRectMap none;
    return emojiRects ? *emojiRects : none;
}

std::u16string RecordsTableRow::GetConvertedString(std::string_view code)
{
    std::u16string text;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = code.find('-', start);
        const std::string_view piece = code.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 16);
        // Comparing the end rejects partly read pieces: "0x1f" reads as 0 and stops at the x. An
        // empty piece, as after the last dash of "1f1e9-", throws too. With surrogates and values
        // above 0x10FFFF excluded, the split below gives valid pairs.
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF))
            throw std::invalid_argument("not a code point in hexadecimal: " + std::string(piece));
        if (value <= 0xFFFF) {
            text.push_back(static_cast<char16_t>(value));
        } else {
            value -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        }
        if (dash == std::string_view::npos)
            return text;
        start = dash + 1;
    }
}

void RecordsTableRow::ParseEmojiInfo(std::string_view text)
{
    // Fills a new map and then swaps it in, since the old one may be shared with other rows. The
    // former table is replaced as a whole, not added to.
    auto rects = std::make_shared<EmojiRectMap>();
    ReadEmojiTable(text, *rects);
    emojiRects = std::move(rects);
}

void RecordsTableRow::ReadEmojiTable(std::string_view text, EmojiRectMap& rects)
{
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A carriage return followed by a line feed is passed over as one break. Taken as two, it
        // would produce an empty line, and the length test below would end the table after its
        // first entry.
        std::size_t end = text.find_first_of("\r\n", start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos)
            start = text.size();
        else
            start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        ++lineNumber;
        if (CharacterCount(line) <= 1)
            return;
        try {
            const auto fields = Fields(line);
            if (fields.size() < 5)
                throw std::invalid_argument("fewer than five fields");
            // The right side of an assignment is evaluated first, so a bad number throws before
            // operator[] creates the key, and a skipped line leaves no empty rectangle behind.
            // Fields after the fifth are ignored.
            rects[GetConvertedString(fields[0])] =
                Engine::Rect{ParseFloat(fields[1]), ParseFloat(fields[2]), ParseFloat(fields[3]), ParseFloat(fields[4])};
        } catch (const std::invalid_argument& error) {
            Engine::Log::Warning("RecordsTableRow: emoji table line " + std::to_string(lineNumber) +
                                 " is skipped: " + error.what());
        }
    }
}

// The old routine is stopped before anything changes; still waiting for its frame, it would place
// the former name's pictures over the new text. Pictures are hidden rather than destroyed, and the
// new routine takes them up again.
void RecordsTableRow::SetValues(const std::string&, const std::string& name, const std::string& score, bool isMine,
                                Engine::TemplateRef imageTemplate)
{
    rawImageToClone = std::move(imageTemplate);
    // What this row showed before goes: its placing routine and its pictures.
    StopRoutine("SetUITextThatHasEmoji");
    for (const auto& picture : pictures)
        if (Engine::GameObject* shown = picture.Get())
            shown->SetActive(false);
    Engine::Text* userName = m_UserName.Get();
    Engine::Text* scoreLabel = m_Score.Get();
    if (userName && !nameColor)
        nameColor = userName->GetColor();
    if (scoreLabel && !scoreColor)
        scoreColor = scoreLabel->GetColor();
    if (userName)
        userName->SetColor(isMine ? MineColor : *nameColor);
    if (scoreLabel)
        scoreLabel->SetColor(isMine ? MineColor : *scoreColor);
    if (scoreLabel)
        scoreLabel->SetText(Engine::Utf16::ToUtf8(ShownText(score)));
    // Set before the routine starts, because both of its passes look emoji up through EmojiRects.
    // Without a text asset the row keeps the table it has, such as one from ParseEmojiInfo.
    if (m_TextAsset)
        emojiRects = SharedEmojiTable(m_TextAsset);
    if (userName)
        StartRoutine(SetUITextThatHasEmoji(m_UserName, ShownText(name)), "SetUITextThatHasEmoji");
}

void RecordsTableRow::FitToColumn(Engine::Text& label, std::u16string& text, std::vector<PosStringTuple>& placeholders)
{
    // Remembered on the first call, because the search below narrows the label's own range.
    // Restoring it each time keeps one long name from shrinking the names shown later in the same
    // row.
    if (!bestFit)
        bestFit = BestFitRange{label.BestFit(), label.BestFitMinSize(), label.BestFitMaxSize()};
    label.SetBestFit(bestFit->enabled, bestFit->minSize, bestFit->maxSize);
    label.SetHorizontalOverflow(Engine::HorizontalWrapMode::Overflow);
    const float width = Engine::RectOf(label.gameObject()).Size().x;
    // Layout's own fit leaves out white space at the end of a line, and em quads are white space.
    auto fits = [&label, width] {
        // Measures from the leftmost cursor to the rightmost cursor plus advance, so trailing em
        // quads count. A character without a line was not laid out and means no fit; an empty text
        // has width 0 and fits.
        const Engine::TextLayoutResult& laidOut = label.Layout();
        float left = 0, right = 0;
        bool any = false;
        for (const Engine::TextCharacter& character : laidOut.characters) {
            if (character.line < 0)
                return false;
            left = any ? std::min(left, character.cursorX) : character.cursorX;
            right = any ? std::max(right, character.cursorX + character.advance) : character.cursorX + character.advance;
            any = true;
        }
        return laidOut.lines.size() <= 1 && right - left <= width + 0.01f;
    };
    label.SetText(Engine::Utf16::ToUtf8(text));
    if (fits())
        return;
    // The largest size (at most the template's) at which the whole text fits; fitting only gets
    // easier as the size goes down, so halving finds it.
    if (bestFit->enabled && bestFit->maxSize > bestFit->minSize) {
        // The full range has just failed, so the search starts one below the largest size. The
        // smallest is tried first, so that low is a size known to fit. With sizes 10 to 20 where
        // 16 is the largest that fits, it tries 10, 15, 17 and 16. The middle rounds up; rounded
        // down, low 15 and high 16 would try 15 for ever.
        int low = bestFit->minSize, high = bestFit->maxSize - 1;
        label.SetBestFit(true, bestFit->minSize, low);
        if (fits()) {
            while (low < high) {
                const int middle = low + (high - low + 1) / 2;
                label.SetBestFit(true, bestFit->minSize, middle);
                if (fits())
                    low = middle;
                else
                    high = middle - 1;
            }
            // Set once more because the last size tried may have been one that failed.
            label.SetBestFit(true, bestFit->minSize, low);
            return;
        }
    }
    // Even the smallest size is too wide: the longest beginning that fits with the ellipsis behind it.
    auto fitsWith = [&](std::size_t units) {
        label.SetText(Engine::Utf16::ToUtf8(CutWithEllipsis(text, units)));
        return fits();
    };
    // Here low counts the units kept before the ellipsis. It starts at 0 without a measurement, so
    // the shortest outcome is the ellipsis alone. The label stays at its smallest size if best fit
    // is on, otherwise at its fixed size.
    std::size_t low = 0, high = text.size();
    while (low < high) {
        const std::size_t middle = low + (high - low + 1) / 2;
        if (fitsWith(middle))
            low = middle;
        else
            high = middle - 1;
    }
    text = CutWithEllipsis(text, low);
    label.SetText(Engine::Utf16::ToUtf8(text));
    // The ellipsis stands where the cut began; no em quad lies at or after it.
    const int kept = static_cast<int>(text.size()) - 1;
    // If the em quad is unit 2 and the text is cut to "AB…", kept is 2 and the placeholder goes;
    // otherwise a picture would be laid over the ellipsis.
    std::erase_if(placeholders, [kept](const PosStringTuple& placeholder) { return placeholder.pos >= kept; });
}

std::vector<Engine::GameObject*> RecordsTableRow::ShownPictures() const
{
    std::vector<Engine::GameObject*> shown;
    for (const auto& handle : pictures)
        if (Engine::GameObject* picture = handle.Get(); picture && picture->ActiveSelf())
            shown.push_back(picture);
    return shown;
}

std::u16string RecordsTableRow::ReplaceEmoji(const EmojiRectMap& rects, std::u16string_view inputString,
                                             std::vector<PosStringTuple>& placeholders)
{
    std::u16string builder;
    const std::size_t length = inputString.size();
    std::size_t i = 0;
    while (i < length) {
        // Four units hold two surrogate pairs, such as a flag, two hold one pair, and one holds a
        // character up to U+FFFF. A window reaching past the end is left empty and skipped. Trying
        // four first keeps a key for half of a flag from taking it apart.
        const std::u16string_view four = i + 3 < length ? inputString.substr(i, 4) : std::u16string_view();
        const std::u16string_view two = i + 1 < length ? inputString.substr(i, 2) : std::u16string_view();
        const std::u16string_view one = inputString.substr(i, 1);
        std::size_t taken = 0;
        for (const std::u16string_view candidate : {four, two, one}) {
            if (candidate.empty())
                continue;
            const auto found = rects.find(candidate);
            if (found != rects.end()) {
                builder.push_back(emSpace);
                // The position is taken in the text being built, not in the input: "A", a
                // four-unit flag and "B" become three units with the placeholder at 1.
                placeholders.push_back({static_cast<int>(builder.size()) - 1, found->first});
                taken = candidate.size();
                break;
            }
        }
        if (taken == 0) {
            builder.push_back(inputString[i]);
            taken = 1;
        }
        i += taken;
    }
    return builder;
}

bool RecordsTableRow::PlaceEmojiPicture(Engine::Text& label, Engine::GameObject& picture, int pos, Engine::Rect uvRect)
{
    const std::vector<Engine::Vector2> vertices = label.GeneratedVertices();
    // Each UTF-16 unit of the text has four vertices, so unit 3 starts at vertex 12. A negative
    // position wraps to a huge index here and is refused below by its own test.
    const std::size_t vertex = 4 * static_cast<std::size_t>(pos);
    const Engine::Vector3 scale = label.transform().LossyScale();
    Engine::RawImage* image = picture.GetComponent<Engine::RawImage>();
    if (pos < 0 || vertex >= vertices.size() || scale.x == 0 || scale.y == 0 || !image)
        return false;
    // The template lies outside any canvas; kept at its world scale under the label it would be
    // drawn at the canvas's scale over again. In the label's own units it is as large as a letter.
    picture.transform().SetLocalScale({1, 1, 1});
    // Dividing by the world scale brings the vertex into the label's own units: 120 at scale 2
    // becomes 60. The zero test above guards this division.
    picture.transform().SetLocalPosition({vertices[vertex].x / scale.x, vertices[vertex].y / scale.y, 0});
    if (image->UVRect() != uvRect)
        image->SetUVRect(uvRect);
    image->ResetMaterial();
    // As large as the letters: the font size the label used, in the label's own units.
    const float size = label.FontSizeUsed();
    Engine::RectOf(picture).SetSizeDelta({size, size});
    return true;
}

Engine::Routine RecordsTableRow::SetUITextThatHasEmoji(Engine::Handle<Engine::Text> textToEdit, std::u16string inputString)
{
    // The routine outlives the call that starts it, so it holds the text by value and the label by
    // handle, and asks the handle again after the wait.
    std::vector<PosStringTuple> placeholders;
    std::u16string builder = ReplaceEmoji(EmojiRects(), inputString, placeholders);
    if (Engine::Text* label = textToEdit.Get())
        FitToColumn(*label, builder, placeholders);
    co_await Engine::WaitForNextFrame();

    // Whatever goes wrong from here ends the placing quietly: the pictures placed so far stay.
    try {
        std::size_t placed = 0;
        for (const PosStringTuple& placeholder : placeholders) {
            Engine::Text* label = textToEdit.Get();
            if (!label || !rawImageToClone)
                break;
            // Checked before a picture is fetched or made, so an em quad that has not been laid
            // out creates no object.
            const std::size_t vertex = 4 * static_cast<std::size_t>(placeholder.pos);
            if (vertex >= label->GeneratedVertices().size())
                break;
            // Placed grows by one at a time, so one new slot is enough. A slot whose object is
            // gone is filled again below.
            if (placed == pictures.size())
                pictures.emplace_back();
            Engine::GameObject* picture = pictures[placed].Get();
            if (!picture) {
                picture = rawImageToClone->Instantiate(&label->transform(), true);
                if (!picture)
                    break;
                pictures[placed] = picture;
            }
            if (!PlaceEmojiPicture(*label, *picture, placeholder.pos, EmojiRects().at(placeholder.emoji)))
                break;
            // Shown after placing, so a reused picture does not appear at its former position.
            picture->SetActive(true);
            ++placed;
        }
    } catch (...) {
    }
}
