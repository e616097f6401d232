/*
 * Fills the two labels of a row and draws the emoji of the name as pictures. SetValues reads the
 * emoji table into emojiRects before it starts the routine, because the routine looks the name's
 * characters up there. ReplaceEmoji yields the label's text and a list of placeholders; a frame
 * later PlaceEmojiPicture uses each placeholder's position to find its letter among the label's
 * vertices. Map keys, text and positions all count in UTF-16 units, and the vertex index relies on
 * that.
 */
#include "ui/RecordsTableRow.h"

#include <charconv>
#include <stdexcept>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/text/Localization.h"
#include "platform/text/Utf16.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"

namespace {

// The fields of a line, split at single spaces.
std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Two spaces in a row give an empty field, which ParseFloat then rejects. The fields are views
    // into the caller's text and must not outlive it.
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
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole field: "0.5x" throws instead of passing as 0.5.
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("not a number: " + std::string(text));
    return value;
}

} // namespace

std::u16string RecordsTableRow::GetConvertedString(std::string_view code)
{
    std::u16string text;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = code.find('-', start);
        const std::string_view piece = code.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        std::uint32_t value = 0;
        const auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value, 16);
        // Each piece must be hexadecimal to its last character, without a sign or "0x". A leading,
        // trailing or doubled dash leaves an empty piece and throws. Surrogate values are refused
        // because they are not characters by themselves.
        if (piece.empty() || error != std::errc() || end != piece.data() + piece.size() || value > 0x10FFFF ||
            (value >= 0xD800 && value <= 0xDFFF))
            throw std::invalid_argument("not a code point in hexadecimal: " + std::string(piece));
        if (value <= 0xFFFF) {
            text.push_back(static_cast<char16_t>(value));
        } else {
            // Code points above 0xFFFF become a surrogate pair. For 1f600 the remainder is 0xF600:
            // its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
            value -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
        }
        if (dash == std::string_view::npos)
            return text;
        start = dash + 1;
    }
}

// Adds to emojiRects without clearing it, so reading the same table again just overwrites its
// entries.
void RecordsTableRow::ParseEmojiInfo(std::string_view text) { ReadEmojiTable(text, emojiRects); }

void RecordsTableRow::ReadEmojiTable(std::string_view text, EmojiRectMap& rects)
{
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // "\r\n" is skipped as one line end; taken as two, it would produce an empty line, and
        // that ends the table.
        if (end == std::string_view::npos)
            start = text.size();
        else
            start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        ++lineNumber;
        if (line.size() <= 1)
            return;
        try {
            const auto fields = Fields(line);
            if (fields.size() < 5)
                throw std::invalid_argument("fewer than five fields");
            // In an assignment the right side is evaluated first, so a bad coordinate throws
            // before the key is inserted and leaves no empty rectangle behind. Fields after the
            // fifth are ignored.
            rects[GetConvertedString(fields[0])] =
                Engine::Rect{ParseFloat(fields[1]), ParseFloat(fields[2]), ParseFloat(fields[3]), ParseFloat(fields[4])};
        } catch (const std::invalid_argument& error) {
            Engine::Log::Warning("RecordsTableRow: emoji table line " + std::to_string(lineNumber) +
                                 " is skipped: " + error.what());
        }
    }
}

void RecordsTableRow::SetValues(const std::string&, const std::string& name, const std::string& score, bool isMine,
                                Engine::TemplateRef imageTemplate)
{
    // Stored before the routine starts, since the routine makes its pictures from this template.
    rawImageToClone = std::move(imageTemplate);
    Engine::Text* userName = m_UserName.Get();
    Engine::Text* scoreLabel = m_Score.Get();
    // Other players' rows keep the colours the labels already have.
    if (isMine) {
        if (userName)
            userName->SetColor(MineColor);
        if (scoreLabel)
            scoreLabel->SetColor(MineColor);
    }
    if (scoreLabel)
        scoreLabel->SetText(score);
    if (m_TextAsset)
        ParseEmojiInfo(*m_TextAsset);
    if (userName)
        StartRoutine(SetUITextThatHasEmoji(m_UserName, Engine::Utf16::FromUtf8(Engine::Localization::ToUpper(name))),
                     "SetUITextThatHasEmoji");
}

std::u16string RecordsTableRow::ReplaceEmoji(const EmojiRectMap& rects, std::u16string_view inputString,
                                             std::vector<PosStringTuple>& placeholders)
{
    std::u16string builder;
    const std::size_t length = inputString.size();
    std::size_t i = 0;
    while (i < length) {
        // A window that would run past the end stays empty and is skipped below. Four units come
        // first because a flag such as 1f1e9-1f1ea is two surrogate pairs, and a shorter key could
        // otherwise claim its first half.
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
                // The position is counted in the new text, where each emoji takes one unit
                // whatever its length was. "A", a four-unit flag, "B" and a two-unit emoji give em
                // quads at 1 and 3.
                placeholders.push_back({static_cast<int>(builder.size()) - 1, found->first});
                taken = candidate.size();
                break;
            }
        }
        // Without a match one unit is copied, so the loop moves on in every round.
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
    // Each unit of the text has four vertices, so position 3 starts at vertex 12.
    const std::size_t vertex = 4 * static_cast<std::size_t>(pos);
    const Engine::Vector3 scale = label.transform().LossyScale();
    Engine::RawImage* image = picture.GetComponent<Engine::RawImage>();
    // A negative `pos` wraps to a huge index above, hence its own test. A zero scale is refused
    // because the position is divided by it below.
    if (pos < 0 || vertex >= vertices.size() || scale.x == 0 || scale.y == 0 || !image)
        return false;
    // The template lies outside any canvas; kept at its world scale under the label it would be
    // drawn at the canvas's scale over again. In the label's own units it is as large as a letter.
    picture.transform().SetLocalScale({1, 1, 1});
    // Dividing by the label's world scale gives local units: a vertex at x = 120 under scale 2 is
    // placed at 60.
    picture.transform().SetLocalPosition({vertices[vertex].x / scale.x, vertices[vertex].y / scale.y, 0});
    if (image->UVRect() != uvRect)
        image->SetUVRect(uvRect);
    image->ResetMaterial();
    // As large as the letters: the font size the label used, in the label's own units.
    const float size = label.FontSizeUsed();
    Engine::RectOf(picture).SetSizeDelta({size, size});
    return true;
}

// Handle and string are taken by value because the coroutine outlives the call that starts it.
Engine::Routine RecordsTableRow::SetUITextThatHasEmoji(Engine::Handle<Engine::Text> textToEdit, std::u16string inputString)
{
    std::vector<PosStringTuple> placeholders;
    const std::u16string builder = ReplaceEmoji(emojiRects, inputString, placeholders);
    if (Engine::Text* label = textToEdit.Get())
        label->SetText(Engine::Utf16::ToUtf8(builder));
    co_await Engine::WaitForNextFrame();

    // Whatever goes wrong from here ends the placing quietly: the pictures placed so far stay.
    try {
        for (const PosStringTuple& placeholder : placeholders) {
            // The label is looked up anew for each picture, as it may have been destroyed since
            // the text was set.
            Engine::Text* label = textToEdit.Get();
            if (!label || !rawImageToClone)
                break;
            const std::size_t vertex = 4 * static_cast<std::size_t>(placeholder.pos);
            // Tested before the copy is made, so no picture is created for a letter that has no
            // vertices.
            if (vertex >= label->GeneratedVertices().size())
                break;
            Engine::GameObject* copy = rawImageToClone->Instantiate(&label->transform(), true);
            if (!copy || !PlaceEmojiPicture(*label, *copy, placeholder.pos, emojiRects.at(placeholder.emoji)))
                break;
        }
    } catch (...) {
    }
}
