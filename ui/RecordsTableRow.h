#pragma once
// One row of the records table: a player's name (in capitals, emoji drawn as pictures) and result.
// A name with emoji is shown in two passes: the label first gets the name with every emoji of the
// emoji table replaced by an em quad (U+2001), and one frame later, once the label has laid that text
// out, a picture cut from the emoji atlas is placed over each em quad.
//
// The emoji table is a text of lines "<code points in hex, joined by -> <x> <y> <width> <height>",
// the UV rectangle of the emoji in the atlas; it ends at the first line shorter than two characters.
// It is read once per table text and shared by every row and the name field.
//
// Names come from the server, so a row shows them safely: control characters and bidi formatting are
// dropped (line breaks and tabs become spaces), the name keeps to one line, and a name too wide for
// its column is shrunk and then cut with an ellipsis, emoji included. Rows are reused: SetValues on a
// row that showed another entry leaves nothing of that entry behind.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/scenes/Template.h"
#include "platform/ui/Text.h"

struct SceneSetup;

class RecordsTableRow : public Engine::Component {
public:
    struct PosStringTuple {
        int pos = 0;            // index of the em quad in the label's text, in UTF-16 units
        std::u16string emoji;   // the emoji table key it stands for
    };

    static constexpr char16_t emSpace = u'\u2001';
    // The own row's colour for both labels.
    static constexpr Engine::Color MineColor{1.0f, 130.0f / 255.0f, 0.0f, 1.0f};

    // Fills the row: `number` is not shown; `rawImageToClone` makes one emoji picture whose texture is
    // the emoji atlas.
    void SetValues(const std::string& number, const std::string& name, const std::string& score, bool isMine,
                   Engine::TemplateRef rawImageToClone);

    // "1f1e9-1f1ea" -> the text of those code points as UTF-16 units. Throws std::invalid_argument for
    // a piece that is not a hexadecimal Unicode scalar value.
    static std::u16string GetConvertedString(std::string_view code);
    using EmojiRectMap = std::map<std::u16string, Engine::Rect, std::less<>>;

    // Reads the emoji table into emojiRects; a malformed line is logged and skipped.
    void ParseEmojiInfo(std::string_view text);
    // The table read from `text`, read on the first call for that text and shared afterwards.
    static std::shared_ptr<const EmojiRectMap> SharedEmojiTable(const std::shared_ptr<const std::string>& text);
    // The same into any map: a line's key replaces what `rects` held for it.
    static void ReadEmojiTable(std::string_view text, EmojiRectMap& rects);
    // The first pass: the text with every emoji of `rects` replaced by an em quad, longest match
    // first, and the em quads' places appended to `placeholders`.
    static std::u16string ReplaceEmoji(const EmojiRectMap& rects, std::u16string_view inputString,
                                       std::vector<PosStringTuple>& placeholders);
    // The second pass for one em quad: puts `picture` (a child of the label holding a RawImage) over
    // the em quad at UTF-16 unit `pos` of the label's text, letter-sized, showing `uvRect` of the
    // atlas. False when the label has not laid out that far or has no scale yet.
    static bool PlaceEmojiPicture(Engine::Text& label, Engine::GameObject& picture, int pos, Engine::Rect uvRect);
    // A name as a row may show it: control characters, bidi overrides, embeddings, isolates and marks
    // dropped, line and paragraph breaks and tabs turned into spaces, at most MaxNameUnits UTF-16
    // units (cut at a character boundary, an ellipsis added).
    static std::u16string SafeName(std::u16string_view name);
    static constexpr std::size_t MaxNameUnits = 96;
    static constexpr char16_t Ellipsis = u'\u2026';

    // The two passes over the label.
    Engine::Routine SetUITextThatHasEmoji(Engine::Handle<Engine::Text> textToEdit, std::u16string inputString);

    const EmojiRectMap& EmojiRects() const;
    // The emoji pictures shown now, in the order of their em quads.
    std::vector<Engine::GameObject*> ShownPictures() const;

private:
    friend struct SceneSetup;

    // Sets the label's text on one line within the label's width: best fit shrinks it as far as its
    // smallest size, and past that the text (with the em quads' places) is cut, an ellipsis marking
    // the cut. Em quads count at their width, also at the end of the line.
    void FitToColumn(Engine::Text& label, std::u16string& text, std::vector<PosStringTuple>& placeholders);

    Engine::Handle<Engine::Text> m_UserName;
    Engine::Handle<Engine::Text> m_Score;
    std::shared_ptr<const std::string> m_TextAsset;

    Engine::TemplateRef rawImageToClone;
    std::shared_ptr<const EmojiRectMap> emojiRects;
    // The template's colours, taken before the first own row turns the labels orange, so that a row
    // reused for another player's entry shows them again.
    std::optional<Engine::Color> nameColor;
    std::optional<Engine::Color> scoreColor;
    // The name label's best-fit range as the template set it; a narrower largest size fits a wide name.
    struct BestFitRange {
        bool enabled = false;
        int minSize = 0, maxSize = 0;
    };
    std::optional<BestFitRange> bestFit;
    // Made as needed and kept, shown or hidden, for the next name.
    std::vector<Engine::Handle<Engine::GameObject>> pictures;
};
