/*
 * Runs the name dialog through simulated clicks, typed text and stepped frames, then checks the
 * field, the stored name and the records dialog that follows. The name exists in two forms: the
 * field's text as typed, and a label in which an em space stands for an emoji, with a picture laid
 * over it. The fixture opens the dialog and compares the pictures with the label's geometry. Most
 * tests need the field to be visible and clicked before they send text, and those that loop close
 * the open dialog before the next round. The stored name carries over between rounds of one test.
 */
#include "control/KeyboardShortcuts.h"
#include "platform/services/Clipboard.h"
#include <gtest/gtest.h>

#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/text/TextResources.h"
#include "platform/text/Utf16.h"
#include "platform/ui/RawImage.h"
#include "ui/EmojiInputText.h"
#include "ui/KeyButtons.h"
#include "support/RecordsDialogsTest.h"

namespace {

// Adds to the shared dialog fixture the steps that the field tests have in common: waiting for the
// field, reaching its label and pictures, and comparing the two.
class EnterNameDialogTest : public TestSupport::RecordsDialogsTest {
protected:
    // Opens the dialog and steps until the prompt is typed and the field shows.
    void OpenAndWaitForField()
    {
        CORE::UI::Dialog::OpenDialog(std::string(EnterNameDialog::Name));
        EXPECT_FALSE(NameField().gameObject().ActiveSelf()) << "the field waits for the prompt";
        EXPECT_FALSE(SubmitButton().ActiveSelf());
        // Waits for a state, not for a fixed time, so the prompt's length doesn't matter. A failed
        // ASSERT leaves just this helper; the calling test goes on.
        ASSERT_GE(StepUntil([this] { return NameField().gameObject().ActiveSelf(); }), 0);
        EXPECT_EQ(Label(NameRoot(), "Panel/Header").GetText(), T("entername"));
    }

    Engine::Text& FieldLabel() { return *At(NameRoot(), "Panel/NameField/Viewport/Text").GetComponent<Engine::Text>(); }
    std::vector<Engine::GameObject*> FieldPictures()
    {
        return NameField().gameObject().GetComponent<EmojiInputText>()->ShownPictures();
    }
    // The shipped emoji table, as the rows read it.
    static const RecordsTableRow::EmojiRectMap& ShippedEmoji()
    {
        // Read once, on first use, and shared by later calls. If the resource is absent the map
        // stays empty, and the at() lookups in the picture check then throw.
        static const RecordsTableRow::EmojiRectMap rects = [] {
            RecordsTableRow::EmojiRectMap read;
            RecordsTableRow::ReadEmojiTable(Engine::TextResources::Load("emoji_table").value_or(""), read);
            return read;
        }();
        return rects;
    }
    // Checks one letter-sized picture per emoji, each over its em quad on the field's label and
    // showing that emoji's part of the atlas.
    void ExpectPicturesFor(const std::vector<std::u16string>& emoji)
    {
        // A frame passes before pictures and vertices are read, so that both belong to the text
        // just entered.
        driver.Step();
        const auto pictures = FieldPictures();
        ASSERT_EQ(pictures.size(), emoji.size());
        Engine::Text& label = FieldLabel();
        const std::u16string shown = Engine::Utf16::FromUtf8(label.GetText());
        const auto vertices = label.GeneratedVertices();
        const Engine::Vector3 scale = label.transform().LossyScale();
        std::size_t next = 0;
        for (std::size_t unit = 0; unit < shown.size(); ++unit) {
            if (shown[unit] != RecordsTableRow::emSpace)
                continue;
            // Pictures are taken in the order of the em spaces. This stops before an index past
            // the end, and the count after the loop catches the opposite case of too many
            // pictures.
            ASSERT_LT(next, pictures.size()) << "an em quad without its picture";
            Engine::GameObject& picture = *pictures[next];
            EXPECT_EQ(&picture.transform().Parent()->gameObject(), &label.gameObject());
            EXPECT_EQ(picture.GetComponent<Engine::RawImage>()->UVRect(), ShippedEmoji().at(emoji[next]));
            const Engine::Vector3 at = picture.transform().LocalPosition();
            // The vertices carry the label's scale while the picture's position is local to the
            // label, hence the division.
            EXPECT_FLOAT_EQ(at.x, vertices[4 * unit].x / scale.x);
            EXPECT_FLOAT_EQ(at.y, vertices[4 * unit].y / scale.y);
            EXPECT_FLOAT_EQ(Engine::RectOf(picture).Size().x, label.FontSizeUsed());
            EXPECT_EQ(picture.transform().LossyScale(), scale) << "drawn at the letters' scale";
            ++next;
        }
        EXPECT_EQ(next, emoji.size()) << "a picture without its em quad";
    }
};

// Each constant is four UTF-8 bytes and two UTF-16 units. FlagD followed by FlagE forms one flag
// of four units, which counts as a single emoji in the tests below.
constexpr const char* Smile = "\xf0\x9f\x99\x82"; // U+1F642
constexpr const char* FlagD = "\xf0\x9f\x87\xa9"; // U+1F1E9
constexpr const char* FlagE = "\xf0\x9f\x87\xaa"; // U+1F1EA

TEST_F(EnterNameDialogTest, EmojiInTheFieldShowAsPicturesWhileTheValueStaysAsTyped)
{
    using Engine::Utf16::FromUtf8;
    const std::string flag = std::string(FlagD) + FlagE;
    const struct {
        std::vector<std::string> typed; // the text input events, in order
        std::string value;
        std::vector<std::u16string> emoji;
    } cases[] = {
        {{"Zo\xc3\xab ", Smile}, std::string("Zo\xc3\xab ") + Smile, {FromUtf8(Smile)}},
        {{"Rival ", FlagD, FlagE}, "Rival " + flag, {FromUtf8(flag)}}, // the halves one by one
        {{std::string("a") + Smile + "b" + flag + Smile}, std::string("a") + Smile + "b" + flag + Smile, // pasted
         {FromUtf8(Smile), FromUtf8(flag), FromUtf8(Smile)}},
        {{"Bo"}, "Bo", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        OpenAndWaitForField();
        // The field opens with the stored name, so without this the second case would begin with
        // the first one's text.
        NameField().SetText(""); // the name stored by the case before
        // The click puts the field into editing; the text events that follow name no target of
        // their own.
        ClickAt(NameField().gameObject());
        for (const std::string& piece : c.typed)
            Engine::EventSystem::TextInput(piece);
        EXPECT_EQ(NameField().GetText(), c.value);
        ExpectPicturesFor(c.emoji);
        std::u16string shown = FromUtf8(FieldLabel().GetText());
        // The label's text can end in the caret's bar, which isn't part of the name. Stripping it
        // is unambiguous because no case ends in a bar.
        if (!shown.empty() && shown.back() == u'|')
            shown.pop_back(); // the caret
        std::vector<RecordsTableRow::PosStringTuple> placeholders;
        // The expected text comes from the replacement used by the records rows, so the field and
        // the table have to agree on how a name looks.
        EXPECT_EQ(shown, RecordsTableRow::ReplaceEmoji(ShippedEmoji(), FromUtf8(c.value), placeholders));

        ClickAt(SubmitButton());
        EXPECT_EQ(PlayerData::Name(), c.value) << "stored and sent as typed";
        Records().CloseDialog();
        driver.RunFor(1.0);
    }
}

TEST_F(EnterNameDialogTest, BackspaceRemovesAWholeEmojiAndItsPicture)
{
    using Engine::Utf16::FromUtf8;
    const std::string flag = std::string(FlagD) + FlagE;
    // With the scale at one half, a picture placed without regard to the scale would be off by a
    // factor of two and the position checks would show it.
    Engine::Screen::SetSize(540, 960); // the desktop window's size: a canvas scale of one half
    OpenAndWaitForField();
    ClickAt(NameField().gameObject());
    Engine::EventSystem::TextInput(std::string("Zo\xc3\xab ") + Smile);
    Engine::EventSystem::TextInput(FlagD);
    Engine::EventSystem::TextInput(FlagE);
    ExpectPicturesFor({FromUtf8(Smile), FromUtf8(flag)});
    Engine::EventSystem::Backspace();
    EXPECT_EQ(NameField().GetText(), std::string("Zo\xc3\xab ") + Smile) << "the flag goes whole";
    ExpectPicturesFor({FromUtf8(Smile)});
    Engine::EventSystem::Backspace();
    EXPECT_EQ(NameField().GetText(), "Zo\xc3\xab ");
    ExpectPicturesFor({});
    Engine::EventSystem::Backspace();
    Engine::EventSystem::Backspace();
    EXPECT_EQ(NameField().GetText(), "Zo");
    Engine::EventSystem::TextInput(Smile);
    ExpectPicturesFor({FromUtf8(Smile)}); // a hidden picture is shown again
}

TEST_F(EnterNameDialogTest, FieldShowsTheStoredNameAndSubmitFollowsItsText)
{
    // The name "Unknown" counts as no name and leaves the field empty, while two spaces count as
    // text and offer the submit button.
    const struct {
        const char* stored; // nullptr: none stored
        const char* shown;
    } cases[] = {
        {nullptr, ""},
        {"Unknown", ""},
        {"Zo\xc3\xab \xf0\x9f\x99\x82", "Zo\xc3\xab \xf0\x9f\x99\x82"},
        {"  ", "  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // The case without a stored name has to come first, since nothing clears the name between
        // rounds.
        if (c.stored)
            PlayerData::SetName(c.stored);
        OpenAndWaitForField();
        EXPECT_EQ(NameField().GetText(), c.shown);
        EXPECT_EQ(SubmitButton().ActiveSelf(), std::string(c.shown) != "");
        NameEntry().CloseDialog();
        driver.RunFor(1.0);
    }
}

TEST_F(EnterNameDialogTest, TypingShowsSubmitAndDeletingEverythingHidesIt)
{
    OpenAndWaitForField();
    ClickAt(NameField().gameObject());
    Engine::EventSystem::TextInput("K");
    EXPECT_TRUE(SubmitButton().ActiveSelf());
    // This letter is two bytes in UTF-8 but one character, so a single backspace removes it and
    // "K" remains.
    Engine::EventSystem::TextInput("\xc3\xa4");
    Engine::EventSystem::Backspace();
    EXPECT_TRUE(SubmitButton().ActiveSelf());
    Engine::EventSystem::Backspace();
    EXPECT_FALSE(SubmitButton().ActiveSelf());

    // Called directly because the hidden button can't be clicked; the dialog itself must refuse an
    // empty field.
    NameEntry().Submit();
    EXPECT_TRUE(NameEntry().IsOpened()) << "an empty field is ignored";
    EXPECT_FALSE(Records().IsOpened());
    EXPECT_EQ(PlayerData::Name(), "Unknown");
}

TEST_F(EnterNameDialogTest, SubmitStoresTheNameUnchangedAndOpensTheRecords)
{
    // Spaces aren't trimmed, and "Unknown" may be stored like another name even though the field
    // shows it as empty on the next opening.
    const char* names[] = {"   ", " Anna ", "Unknown"};
    for (const char* name : names) {
        SCOPED_TRACE(std::string("'") + name + "'");
        OpenAndWaitForField();
        // SetText replaces the whole text, so the name stored in the round before doesn't mix with
        // this one.
        NameField().SetText(name);
        ClickAt(SubmitButton());
        EXPECT_EQ(PlayerData::Name(), name);
        EXPECT_FALSE(NameEntry().IsOpened());
        EXPECT_TRUE(Records().IsOpened());
        Records().CloseDialog();
        driver.RunFor(1.0);
    }
}

TEST_F(EnterNameDialogTest, EnterSubmitsAndEscapeGoesBackOnBothDialogs)
{
    const auto keys = [](Engine::GameObject& root) { return root.GetComponent<KeyButtons>(); };
    // Both components are checked for null before the lines below follow the pointers.
    ASSERT_TRUE(keys(NameRoot()) && keys(RecordsRoot()));
    EXPECT_EQ(keys(NameRoot())->MainButton(), SubmitButton().GetComponent<Engine::Button>());
    EXPECT_EQ(keys(NameRoot())->BackButton(), At(NameRoot(), "Panel/Back").GetComponent<Engine::Button>());
    // The records dialog has nothing to submit, so its main key and its back key lead to the same
    // button.
    EXPECT_EQ(keys(RecordsRoot())->MainButton(), At(RecordsRoot(), "Panel/Back").GetComponent<Engine::Button>());
    EXPECT_EQ(keys(RecordsRoot())->BackButton(), At(RecordsRoot(), "Panel/Back").GetComponent<Engine::Button>());
}

TEST_F(EnterNameDialogTest, EveryRecordsButtonLeadsHere)
{
    PlayerData::SetGamesCount(1);
    ActionController::OpenStartDialog(false);
    // The start dialog doesn't take presses until its button group is interactable; an earlier
    // click would go nowhere.
    ASSERT_GE(StepUntil([this] { return Group(StartRoot(), "Panel/Buttons").Interactable(); }), 0);
    ClickAt(At(StartRoot(), "Panel/Buttons/Highscores"));
    EXPECT_TRUE(NameEntry().IsOpened());
    EXPECT_TRUE(Start().IsOpened()) << "the start dialog stays beneath";
}

TEST_F(EnterNameDialogTest, ThePromptWaitsHalfASecondBeforeItIsTyped)
{
    CORE::UI::Dialog::OpenDialog(std::string(EnterNameDialog::Name));
    // The two runs add up to one second: at 0.45 s the header must still be empty, and by 1.0 s at
    // least one letter must show.
    driver.RunFor(0.45);
    EXPECT_EQ(Label(NameRoot(), "Panel/Header").GetText(), "") << "the prompt began before half a second";
    driver.RunFor(0.55);
    EXPECT_NE(Label(NameRoot(), "Panel/Header").GetText(), "") << "the prompt never began";
}

} // namespace

// Enter in the field ends the name and submits it at once; Ctrl+V puts the clipboard's text in
// (nothing where there is no clipboard, as without a window).
TEST_F(EnterNameDialogTest, OneEnterInTheFieldSubmitsAndPasteTypesTheClipboard)
{
    KeyboardShortcuts::Instance();
    OpenAndWaitForField();
    ClickAt(NameField().gameObject());
    Engine::EventSystem::TextInput("Ki");
    Engine::EventSystem::Paste();
    EXPECT_EQ(NameField().GetText(), "Ki") << "no clipboard here";
    // The text has a line break in the middle and a four-byte emoji at the end, so one paste tests
    // both the filtering and the handling of characters beyond the basic plane.
    Engine::Clipboard::SetPaster([] { return std::optional<std::string>("ra\n\xF0\x9F\x91\x91"); });
    Engine::EventSystem::Paste();
    // The paster is set for the whole program, not for this dialog, so it is removed again before
    // the checks.
    Engine::Clipboard::SetPaster(nullptr);
    EXPECT_EQ(NameField().GetText(), "Kira\xF0\x9F\x91\x91") << "the line break dropped, the crown kept";
    // A single event has to end the editing and submit; if it only ended the editing, the name
    // would not be stored yet.
    Engine::EventSystem::Submit();
    EXPECT_EQ(PlayerData::Name(), "Kira\xF0\x9F\x91\x91");
    EXPECT_FALSE(NameEntry().IsOpened());
    EXPECT_TRUE(Records().IsOpened());
}

// A name longer than the field shows its end while it is typed, the caret and the last emoji inside
// the field; Home brings its start back.
TEST_F(EnterNameDialogTest, ALongNameScrollsSoTheCaretAndItsEndStayInTheField)
{
    Engine::Screen::SetSize(540, 960);
    OpenAndWaitForField();
    ClickAt(NameField().gameObject());
    // The count is in UTF-16 units: 24 for the letters and spaces, 2 for the face and 4 for the
    // flag.
    const std::string name = std::string("WILHELMINA VON HABSBURG ") + Smile + FlagD + FlagE; // 30 of the 32 units
    Engine::EventSystem::TextInput(name);
    driver.Step();
    ASSERT_EQ(NameField().GetText(), name);

    Engine::RectTransform& viewport = Engine::RectOf(At(NameRoot(), "Panel/NameField/Viewport"));
    Engine::GameObject& caret = At(NameRoot(), "Panel/NameField/Viewport/Text/Caret");
    // Corner 0 is the lower left and corner 2 the upper right, so two corners are enough to
    // compare the boxes. Half a unit is allowed for rounding.
    const auto inside = [&](Engine::GameObject& object) {
        const auto box = Engine::RectOf(object).GetWorldCorners(), window = viewport.GetWorldCorners();
        return box[0].x >= window[0].x - 0.5f && box[2].x <= window[2].x + 0.5f && box[0].y >= window[0].y - 0.5f &&
               box[2].y <= window[2].y + 0.5f;
    };
    ASSERT_GT(NameField().ScrollOffset(), 0.0f) << "longer than the field";
    EXPECT_TRUE(caret.ActiveSelf());
    EXPECT_TRUE(inside(caret));
    // The same pointers are used again after Home, so the check there follows the same flag
    // picture as it slides out of view.
    const auto pictures = FieldPictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_TRUE(inside(*pictures.back())) << "the flag at the end shows";
    EXPECT_FALSE(inside(FieldLabel().gameObject())) << "the start is slid out of view";

    Engine::EventSystem::MoveCaret(Engine::CaretMove::Home);
    driver.Step();
    EXPECT_EQ(NameField().ScrollOffset(), 0.0f);
    EXPECT_TRUE(inside(caret));
    EXPECT_FALSE(inside(*pictures.back())) << "now the end is out of view";
    // Backspace removes what stands before the caret, so the caret must return to the end before
    // the flag can be deleted.
    Engine::EventSystem::MoveCaret(Engine::CaretMove::End);
    Engine::EventSystem::Backspace();
    EXPECT_EQ(NameField().GetText(), std::string("WILHELMINA VON HABSBURG ") + Smile) << "the flag goes whole";
}
