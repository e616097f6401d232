/*
 * Checks how a row of the records table shows a player's name: emoji listed in a text table become
 * em quads in the label, and an image is laid over each quad. The fixture builds rows from a
 * template under a canvas and the tests mostly feed names through SetValues. The label's text can
 * be read at once, but the pictures need a step of the driver, so checks of pictures and layout
 * call driver.Step() first. Parsing and name cleaning are also called directly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/scenes/RecordsDialogs.h"
#include "app/scenes/SceneSetup.h"
#include "platform/text/Localization.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "support/DataStoreTest.h"
#include "ui/RecordsTableRow.h"

namespace {

using Engine::Utf16::FromUtf8;

// These three take two UTF-16 units each, so the flag made of FlagD and FlagE takes four, while
// Ball takes one. Matching goes by units, so the tests need all these lengths.
constexpr const char* Smile = "\xf0\x9f\x98\x80";         // U+1F600
constexpr const char* FlagD = "\xf0\x9f\x87\xa9";         // U+1F1E9
constexpr const char* FlagE = "\xf0\x9f\x87\xaa";         // U+1F1EA
constexpr const char* Ball = "\xe2\x9a\xbd";              // U+26BD
constexpr char16_t Em = RecordsTableRow::emSpace;

// A table listing a flag and both its halves, a single astral emoji and a single unit.
constexpr const char* Table = "1f600 0.1 0.2 0.05 0.06\n"
                              "1f1e9-1f1ea 0.3 0.4 0.05 0.06 flag\n"
                              "1f1e9 0.5 0.5 0.05 0.06\n"
                              "1f1ea 0.6 0.5 0.05 0.06\n"
                              "26bd 0.7 0.7 0.05 0.06\n";

class RecordsTableRowTest : public TestSupport::DataStoreTest {
protected:
    RecordsTableRowTest()
    {
        // The half scale makes canvas units and screen pixels differ, so a position that was not
        // divided by the label's scale would fail the tests.
        Engine::Screen::SetSize(540, 960); // a canvas scale of one half
        canvas = Engine::GameObject::Create("Canvas");
        canvas->AddComponent<Engine::Canvas>();
    }

    // Each call makes a new row and a new string object for the table, even when the text is the
    // same; a test about sharing must configure its rows again with one pointer.
    RecordsTableRow& MakeRow(const std::string& table = Table)
    {
        Engine::GameObject* made = RecordsDialogs::RowTemplate()->Instantiate(&canvas->transform());
        RecordsTableRow& row = *made->GetComponent<RecordsTableRow>();
        SceneSetup::Configure(row, {.userName = &Name(row), .score = &Score(row),
                                    .textAsset = std::make_shared<const std::string>(table)});
        return row;
    }
    static Engine::Text& Name(RecordsTableRow& row)
    {
        return *row.gameObject().transform().Find("UserName")->gameObject().GetComponent<Engine::Text>();
    }
    static Engine::Text& Score(RecordsTableRow& row)
    {
        return *row.gameObject().transform().Find("Score")->gameObject().GetComponent<Engine::Text>();
    }
    // Lists the images under the name label whether shown or not: once a reused row has placed its
    // second name this gives 2 where ShownPictures gives 1.
    static std::vector<Engine::RawImage*> Pictures(RecordsTableRow& row)
    {
        std::vector<Engine::RawImage*> pictures;
        Engine::Transform& label = Name(row).transform();
        for (std::size_t i = 0; i < label.ChildCount(); ++i)
            if (auto* image = label.GetChild(i)->gameObject().GetComponent<Engine::RawImage>())
                pictures.push_back(image);
        return pictures;
    }

    Engine::GameObject* canvas = nullptr;
};

TEST_F(RecordsTableRowTest, CodeFieldsBecomeUtf16Text)
{
    // A code field is hexadecimal code points in either case, joined by hyphens: 1F1E9-1f1ea gives
    // two code points, so four UTF-16 units.
    EXPECT_EQ(RecordsTableRow::GetConvertedString("1f600"), FromUtf8(Smile));
    EXPECT_EQ(RecordsTableRow::GetConvertedString("1F1E9-1f1ea"), FromUtf8(std::string(FlagD) + FlagE));
    EXPECT_EQ(RecordsTableRow::GetConvertedString("26bd"), std::u16string(1, u'\u26bd'));
    EXPECT_EQ(RecordsTableRow::GetConvertedString("23-20e3"), std::u16string(u"#\u20e3"));
    // Refused in turn: an empty field, letters that are not hexadecimal, a hyphen with nothing
    // after it, a value past 10FFFF, a surrogate, and a space between digits.
    for (const char* bad : {"", "xyz", "1f600-", "110000", "d800", "12 34"})
        EXPECT_THROW(RecordsTableRow::GetConvertedString(bad), std::invalid_argument) << bad;
}

TEST_F(RecordsTableRowTest, TableEndsAtTheFirstShortLineAndSkipsBadOnes)
{
    RecordsTableRow& row = MakeRow();
    // The first line is stored despite its carriage return. The next three are skipped with a
    // warning each, for a bad code, a comma in a number and too few fields. 1f603 is stored
    // without its extra fields, the second 1f600 overwrites the first, and the single x ends the
    // reading before 1f604, which leaves two entries.
    row.ParseEmojiInfo("1f600 0.1 0.2 0.3 0.4\r\n"
                       "zz 0 0 1 1\n"
                       "1f601 0,5 0 1 1\n"
                       "1f602 0.5 0.5\n"
                       "1f603 0.25 0.5 0.125 0.0625 extra fields\n"
                       "1f600 0.9 0.9 0.1 0.1\n"
                       "x\n"
                       "1f604 0 0 1 1\n");
    const auto& rects = row.EmojiRects();
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects.at(FromUtf8(Smile)), (Engine::Rect{0.9f, 0.9f, 0.1f, 0.1f})) << "a later line replaces";
    EXPECT_EQ(rects.at(RecordsTableRow::GetConvertedString("1f603")), (Engine::Rect{0.25f, 0.5f, 0.125f, 0.0625f}));
    EXPECT_EQ(log.Texts(Engine::LogLevel::Warning).size(), 3u);

    RecordsTableRow& other = MakeRow();
    other.ParseEmojiInfo("1f600 0.1 0.2 0.3 0.4\n\n1f604 0 0 1 1\n");
    EXPECT_EQ(other.EmojiRects().size(), 1u) << "an empty line ends the table";
    // The bytes c3 a9 are one letter, so a length taken in bytes would be 2 and the reading would
    // go on to 1f604.
    other.ParseEmojiInfo("1f600 0.1 0.2 0.3 0.4\n\xc3\xa9\n1f604 0 0 1 1\n");
    EXPECT_EQ(other.EmojiRects().size(), 1u) << "a line of one letter ends the table, however many bytes it takes";
    other.ParseEmojiInfo("1f600 0.1 0.2 0.3 0.4\n\xc3\xa9\xc3\xa9\n1f604 0 0 1 1\n");
    EXPECT_EQ(other.EmojiRects().size(), 2u) << "two letters do not end it (the line is skipped)";
}

TEST_F(RecordsTableRowTest, EmojiBecomeEmQuadsLongestMatchFirst)
{
    // Each em quad of the label pairs, from left to right, with a table entry in emoji. The flag
    // is one four-unit entry and gives one quad; its halves in the other order match no pair and
    // give two. An emoji absent from the table stays in the label.
    const struct {
        std::string name;
        std::u16string label;
        std::vector<std::u16string> emoji;
    } cases[] = {
        {std::string("a") + Smile, u"A\u2001", {FromUtf8(Smile)}},
        {std::string(FlagD) + FlagE + "x", u"\u2001X", {FromUtf8(std::string(FlagD) + FlagE)}},
        {std::string(FlagE) + FlagD, u"\u2001\u2001", {FromUtf8(FlagE), FromUtf8(FlagD)}},
        {std::string("go") + Ball, u"GO\u2001", {u"\u26bd"}},
        {std::string("z") + FlagD, u"Z\u2001", {FromUtf8(FlagD)}}, // three units left: no four-unit try
        {"plain name", u"PLAIN NAME", {}},
        {"\xf0\x9f\x98\x81 unknown", u"\U0001F601 UNKNOWN", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordsTableRow& row = MakeRow();
        row.SetValues("7", c.name, "12", false, RecordsDialogs::EmojiImageTemplate());
        EXPECT_EQ(FromUtf8(Name(row).GetText()), c.label);
        EXPECT_TRUE(Pictures(row).empty()) << "the pictures come once the label is laid out";
        driver.Step();
        const auto pictures = Pictures(row);
        ASSERT_EQ(pictures.size(), c.emoji.size());
        const auto vertices = Name(row).GeneratedVertices();
        const Engine::Vector3 scale = Name(row).transform().LossyScale();
        std::size_t next = 0;
        for (std::size_t unit = 0; unit < c.label.size(); ++unit) {
            if (c.label[unit] != Em)
                continue;
            const Engine::RawImage& picture = *pictures[next];
            EXPECT_EQ(picture.UVRect(), row.EmojiRects().at(c.emoji[next]));
            const Engine::Vector3 at = picture.transform().LocalPosition();
            // Each unit of the label owns four vertices, so the quad at unit 2 of the "go" case
            // starts at vertex 8. Vertices carry the canvas scale and local positions do not: at
            // one half, a vertex x of 10 means a local x of 20.
            EXPECT_FLOAT_EQ(at.x, vertices[4 * unit].x / scale.x);
            EXPECT_FLOAT_EQ(at.y, vertices[4 * unit].y / scale.y);
            EXPECT_FLOAT_EQ(Engine::RectOf(picture.gameObject()).Size().x, Name(row).FontSizeUsed());
            EXPECT_EQ(picture.transform().LossyScale(), Name(row).transform().LossyScale()) << "drawn at the letters' scale";
            ++next;
        }
        EXPECT_EQ(Score(row).GetText(), "12");
    }
}

TEST_F(RecordsTableRowTest, RowsShareOneReadingOfTheirEmojiTable)
{
    const auto table = std::make_shared<const std::string>(Table);
    RecordsTableRow& first = MakeRow();
    RecordsTableRow& second = MakeRow();
    // MakeRow gave each row a table of its own, so both are configured again with the same pointer
    // before their names are set.
    for (RecordsTableRow* row : {&first, &second}) {
        SceneSetup::Configure(*row, {.userName = &Name(*row), .score = &Score(*row), .textAsset = table});
        row->SetValues("", Smile, "1", false, RecordsDialogs::EmojiImageTemplate());
    }
    EXPECT_EQ(first.EmojiRects().size(), 5u);
    EXPECT_EQ(&first.EmojiRects(), &second.EmojiRects()) << "each row read the table for itself";
    EXPECT_EQ(RecordsTableRow::SharedEmojiTable(table).get(), &first.EmojiRects());
}

TEST_F(RecordsTableRowTest, NamesLoseControlsAndBidiFormattingAndKeepToOneLine)
{
    // Tabs, line breaks and U+0085 turn into a space each, so a carriage return with a line feed
    // leaves two; other controls and the bidi marks vanish. The zero width joiner stays, as it
    // holds the family emoji together. The case with a null gives its length, because the null
    // would otherwise end it: 25 units and the closing null, dropped too.
    const struct {
        std::u16string name;
        std::u16string shown;
    } cases[] = {
        {u"two\nlines", u"two lines"},
        {u"tab\tand\r\nbreak\u2028sep", u"tab and  break sep"},
        {u"\u202Eesrever", u"esrever"},
        {u"a\u202Ab\u202Bc\u202Cd\u202De", u"abcde"},
        {u"x\u2066y\u2067z\u2068w\u2069", u"xyzw"},
        {u"\u200Emark\u200F\u061C", u"mark"},
        {std::u16string(u"nul\u0000bell\u0007esc\u001b[31mdel\u007f\u0085c1\u009b", 26), u"nulbellesc[31mdel c1"},
        {u"\U0001F468\u200D\U0001F469\u200D\U0001F467 family", u"\U0001F468\u200D\U0001F469\u200D\U0001F467 family"},
        {u"\u05E9\u05DC\u05D5\u05DD Zo\u00EB", u"\u05E9\u05DC\u05D5\u05DD Zo\u00EB"},
        {std::u16string(1, u'\xD83D') + u"lone", u"\uFFFDlone"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsTableRow::SafeName(c.name), c.shown) << Engine::Utf16::ToUtf8(c.name);

    const std::u16string tooLong = RecordsTableRow::SafeName(std::u16string(500, u'w'));
    EXPECT_EQ(tooLong.size(), RecordsTableRow::MaxNameUnits);
    EXPECT_EQ(tooLong.back(), RecordsTableRow::Ellipsis);

    RecordsTableRow& row = MakeRow();
    // The literal is split after U+202E because a, b and c are hexadecimal digits and would be
    // read into the last escape. The score loses its line break in the same way as the name.
    row.SetValues("", "\xe2\x80\xae" "abc\ndef", "1\n2", false, RecordsDialogs::EmojiImageTemplate());
    EXPECT_EQ(Name(row).GetText(), "ABC DEF");
    EXPECT_EQ(Name(row).Layout().lines.size(), 1u);
    EXPECT_EQ(Score(row).GetText(), "1 2");
}

TEST_F(RecordsTableRowTest, OverWideNamesShrinkThenAreCutWithinTheirColumnEmojiIncluded)
{
    std::string emoji32;
    for (int i = 0; i < 32; ++i)
        emoji32 += Smile;
    // The third name overflows at the nominal size but fits once shrunk, so it has no ellipsis;
    // the first two are still too wide after shrinking and must end in one.
    const struct {
        const char* title;
        std::string name;
        bool cut;
    } cases[] = {
        {"32 emoji", emoji32, true},
        {"a word without spaces", std::string(60, 'w'), true},
        {"just too wide for the largest size", "wwwwwwwwwwwwwwwwwwww" + std::string(Smile), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        RecordsTableRow& row = MakeRow();
        row.SetValues("", c.name, "12", false, RecordsDialogs::EmojiImageTemplate());
        driver.Step();
        Engine::Text& label = Name(row);
        const float width = Engine::RectOf(label.gameObject()).Size().x;
        ASSERT_EQ(label.Layout().lines.size(), 1u);
        const Engine::Vector3 scale = label.transform().LossyScale();
        for (const Engine::Vector2& vertex : label.GeneratedVertices())
            EXPECT_LE(std::abs(vertex.x / scale.x), width / 2 + 0.01f) << "a letter drawn past its column";
        EXPECT_LT(label.FontSizeUsed(), label.FontSize()) << "shrunk first";
        const std::u16string shown = FromUtf8(label.GetText());
        EXPECT_EQ(!shown.empty() && shown.back() == RecordsTableRow::Ellipsis, c.cut);
        const auto pictures = row.ShownPictures();
        EXPECT_EQ(pictures.size(), static_cast<std::size_t>(std::count(shown.begin(), shown.end(), Em)));
        for (Engine::GameObject* picture : pictures) {
            const float size = Engine::RectOf(*picture).Size().x;
            EXPECT_FLOAT_EQ(size, label.FontSizeUsed()) << "sized as the letters are drawn, not by the nominal size";
            // A picture's position is its left edge, so its size is added to reach the right one.
            EXPECT_LE(picture->transform().LocalPosition().x + size, width / 2 + 0.01f) << "a picture past the column";
        }
    }
}

TEST_F(RecordsTableRowTest, ReusedRowShowsNothingOfItsEarlierEntry)
{
    RecordsTableRow& row = MakeRow();
    const Engine::Color nameColour = Name(row).GetColor();
    const Engine::Color scoreColour = Score(row).GetColor();
    row.SetValues("", std::string("me") + Smile + Ball, "30", true, RecordsDialogs::EmojiImageTemplate());
    driver.Step();
    EXPECT_EQ(row.ShownPictures().size(), 2u);
    row.SetValues("", std::string("you") + Smile, "20", false, RecordsDialogs::EmojiImageTemplate());
    EXPECT_TRUE(row.ShownPictures().empty()) << "the earlier name's pictures stay until the new ones are placed";
    driver.Step();
    EXPECT_EQ(FromUtf8(Name(row).GetText()), u"YOU\u2001");
    EXPECT_EQ(Score(row).GetText(), "20");
    EXPECT_EQ(Name(row).GetColor(), nameColour);
    EXPECT_EQ(Score(row).GetColor(), scoreColour);
    ASSERT_EQ(row.ShownPictures().size(), 1u);
    EXPECT_EQ(row.ShownPictures()[0]->GetComponent<Engine::RawImage>()->UVRect(), row.EmojiRects().at(FromUtf8(Smile)));
    EXPECT_EQ(Pictures(row).size(), 2u) << "pictures are kept for the next name, not made anew";
}

TEST_F(RecordsTableRowTest, OwnRowIsOrangeOthersKeepTheTemplateColours)
{
    RecordsTableRow& mine = MakeRow();
    RecordsTableRow& theirs = MakeRow();
    const Engine::Color nameColour = Name(theirs).GetColor();
    const Engine::Color scoreColour = Score(theirs).GetColor();
    mine.SetValues("1", "me", "30", true, RecordsDialogs::EmojiImageTemplate());
    theirs.SetValues("2", "you", "20", false, RecordsDialogs::EmojiImageTemplate());
    // Green is 130 / 255, written as a float because the colours are compared for equality.
    const Engine::Color orange{1.0f, 0.50980395f, 0.0f, 1.0f};
    EXPECT_EQ(Name(mine).GetColor(), orange);
    EXPECT_EQ(Score(mine).GetColor(), orange);
    EXPECT_EQ(Name(theirs).GetColor(), nameColour);
    EXPECT_EQ(Score(theirs).GetColor(), scoreColour);
}

TEST_F(RecordsTableRowTest, NamesAreCapitalisedByTheCurrentLanguage)
{
    ASSERT_TRUE(Engine::Localization::SetLanguage("DE"));
    RecordsTableRow& row = MakeRow();
    // The sharp s becomes SS, so six letters give seven. The literal is split because the e would
    // be read as one more digit of the escape.
    row.SetValues("1", "stra\xc3\x9f" "e", "3", false, RecordsDialogs::EmojiImageTemplate());
    EXPECT_EQ(Name(row).GetText(), "STRASSE");
    Engine::Localization::Reload();
}

TEST_F(RecordsTableRowTest, PlacingEndsQuietlyWhenTheLabelIsGone)
{
    RecordsTableRow& row = MakeRow();
    row.SetValues("1", std::string(Smile) + Smile, "3", false, RecordsDialogs::EmojiImageTemplate());
    // The label goes after the name is set but before the step that would place its two pictures.
    // The log is then cleared, so the check sees the steps alone.
    Engine::Destroy(&Name(row).gameObject());
    log.Clear();
    driver.Steps(2);
    EXPECT_TRUE(log.Texts(Engine::LogLevel::Error).empty());
}

} // namespace
