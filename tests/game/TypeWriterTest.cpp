/*
 * Types text into rich and plain labels and checks, frame by frame, what the label shows, when the
 * typing ends and how it reacts to being cleared or completed. MakeLabel builds a label with its
 * TypeWriter and keeps the latter in writer for the rest of the test. The typing runs as a routine
 * on the separate caller object: StartRoutine takes it to its first wait, and frames stepped by
 * driver take it on from there. Expected times are written in seconds and turned into steps by
 * Frames, at 60 frames a second.
 */
#include <string>
#include <vector>

#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Text.h"
#include "platform/text/Utf16.h"
#include "platform/time/Time.h"
#include "support/UiTest.h"
#include "game/TypeWriter.h"

using namespace Engine;

namespace {

const std::string Cursor = "\u2588";

class Caller : public Component {};

class TypeWriterTest : public TestSupport::UiTest {
protected:
    // Each call points writer at the new TypeWriter, so an earlier label's one can no longer be
    // reached through it. Once a label's object is destroyed, writer must not be used until the
    // next call.
    template <class Label> Label& MakeLabel(float delay = 0.5f, float timeBtwChars = 0.1f)
    {
        RectTransform& rect = MakeRect("Label", {900, 300});
        World::ConstructionScope scope;
        Label* label = rect.gameObject().AddComponent<Label>();
        label->SetFontSize(40);
        writer = rect.gameObject().AddComponent<TypeWriter>();
        writer->delay = delay;
        writer->timeBtwChars = timeBtwChars;
        return *label;
    }

    // Types on a component of its own, as the game's callers do; returns the frames until it ended.
    int FramesToType(const std::string& text, int limit = 1000)
    {
        // A typing that finishes inside StartRoutine gives 0. One that never finishes gives limit,
        // so the test fails on the count instead of hanging.
        const RoutineHandle typing = caller.StartRoutine(writer->TypeText(text));
        int frames = 0;
        while (typing.IsRunning() && frames < limit) {
            driver.Step();
            ++frames;
        }
        return frames;
    }

    // Adding 0.5 before the cut rounds to the nearest frame: 1.3 s gives 78 even if the product
    // comes out slightly below it.
    static int Frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

    Caller& caller = *GameObject::Create("Caller")->AddComponent<Caller>();
    TypeWriter* writer = nullptr;
};

// While typing goes on, the glyph drawn last is the cursor. The label must show at least one
// character, or there is no valid index to read.
float CursorAlpha(RichText& label) { return label.CharacterColor(static_cast<std::size_t>(label.LastVisibleCharacter())).a; }

} // namespace

TEST_F(TypeWriterTest, TheCursorIsAFullBlock)
{
    MakeLabel<RichText>();
    EXPECT_EQ(writer->LeadingChar(), Cursor);
}

TEST_F(TypeWriterTest, RichTextTakesTheDelayEachCharacterAndTheDelayAgain)
{
    struct Case {
        const char* text;
        int units;
    };
    // units counts UTF-16 units, not letters: the emoji is a surrogate pair, so with its "a" it
    // makes 3 and lasts as long as "abc", 0.5 + 0.3 + 0.5 = 1.3 s or 78 frames. An empty text
    // still waits out both delays, 60 frames.
    for (const Case& c : {Case{"abc", 3}, Case{"", 0}, Case{"a\xF0\x9F\x98\x80", 3}}) {
        RichText& label = MakeLabel<RichText>();
        EXPECT_EQ(FramesToType(c.text), Frames(0.5 + c.units * 0.1 + 0.5)) << c.text;
        EXPECT_EQ(label.GetText(), c.text);
        Destroy(&label.gameObject());
    }
}

TEST_F(TypeWriterTest, PlainTextEndsAFixedTenthOfASecondAfterTheLastCharacter)
{
    // The closing wait does not follow delay: 0.5 gives 0.5 + 0.4 + 0.1 = 1.0 s, 60 frames, and 0
    // gives 30 frames.
    for (float delay : {0.5f, 0.0f}) {
        Text& label = MakeLabel<Text>(delay);
        EXPECT_EQ(FramesToType("abcd"), Frames(delay + 4 * 0.1 + 0.1)) << delay;
        EXPECT_EQ(label.GetText(), "abcd");
        EXPECT_TRUE(label.Enabled());
        Destroy(&label.gameObject());
    }
}

TEST_F(TypeWriterTest, TheCursorTrailsTheTextWhileItIsTyped)
{
    RichText& label = MakeLabel<RichText>();
    caller.StartRoutine(writer->TypeText("Hi!"));
    EXPECT_EQ(label.GetText(), Cursor);
    // The first letter appears as the delay ends, not one interval later.
    driver.Steps(Frames(0.5));
    EXPECT_EQ(label.GetText(), "H" + Cursor);
    driver.Steps(Frames(0.1));
    EXPECT_EQ(label.GetText(), "Hi" + Cursor);
    driver.Steps(Frames(0.1));
    EXPECT_EQ(label.GetText(), "Hi!" + Cursor);
    // The last letter is followed by its own interval and then the closing delay, 36 frames in
    // all. Stopping one frame short pins the cursor's removal to exactly the 36th.
    driver.Steps(Frames(0.1 + 0.5) - 1);
    EXPECT_EQ(label.GetText(), "Hi!" + Cursor);
    driver.Step();
    EXPECT_EQ(label.GetText(), "Hi!");
}

TEST_F(TypeWriterTest, WithoutDelayRichTextDropsTheCursorRightAfterTheLastCharacter)
{
    RichText& label = MakeLabel<RichText>(0);
    caller.StartRoutine(writer->TypeText("ab"));
    // With no delay the first letter is typed inside StartRoutine, before any frame.
    EXPECT_EQ(label.GetText(), "a" + Cursor);
    EXPECT_FLOAT_EQ(CursorAlpha(label), 1); // no blink
    driver.Steps(Frames(0.1));
    EXPECT_EQ(label.GetText(), "ab" + Cursor);
    driver.Steps(Frames(0.1));
    EXPECT_EQ(label.GetText(), "ab");
}

TEST_F(TypeWriterTest, TheRichTextCursorBlinksStartingInvisibleInTheLabelsColour)
{
    RichText& label = MakeLabel<RichText>();
    writer->SetTextColor(Color(0.2f, 0.4f, 0.6f, 1));
    caller.StartRoutine(writer->TypeText("x"));
    ASSERT_EQ(label.LastVisibleCharacter(), 0);
    const Color hidden = label.CharacterColor(0);
    EXPECT_EQ(hidden.a, 0);
    for (float channel : {hidden.r, hidden.g, hidden.b})
        EXPECT_LE(channel, 254.0f / 255.0f);
    // The blink turns every 0.2 s: hidden from 0, shown from 0.2 and hidden again from 0.4, until
    // the typing starts at 0.5.
    driver.Steps(Frames(0.2));
    EXPECT_EQ(ToColor32(label.CharacterColor(0)), ToColor32(Color(0.2f, 0.4f, 0.6f, 1)));
    driver.Steps(Frames(0.2));
    EXPECT_EQ(label.CharacterColor(0).a, 0);
    driver.Steps(Frames(0.1)); // typing began: the new text is drawn in the label's colour
    EXPECT_EQ(label.GetText(), "x" + Cursor);
    EXPECT_FLOAT_EQ(CursorAlpha(label), 1);
    driver.Steps(Frames(0.1)); // the closing blink
    EXPECT_EQ(CursorAlpha(label), 0);
}

TEST_F(TypeWriterTest, InMarkupTheBlinkingGlyphIsTheCursorNotTheTextLength)
{
    RichText& label = MakeLabel<RichText>(0.5f, 0.0f);
    caller.StartRoutine(writer->TypeText("<b>Hi</b>"));
    driver.Steps(Frames(0.5) + 9); // typed; the closing blink has begun
    ASSERT_EQ(label.GetText(), "<b>Hi</b>" + Cursor);
    // The tags draw nothing, so H and i are characters 0 and 1 and the cursor is 2. The text
    // itself is 9 characters long, and an index taken from that length would miss the cursor.
    ASSERT_EQ(label.LastVisibleCharacter(), 2);
    EXPECT_EQ(label.CharacterColor(2).a, 0);
    EXPECT_FLOAT_EQ(label.CharacterColor(0).a, 1);
    EXPECT_FLOAT_EQ(label.CharacterColor(1).a, 1);
}

TEST_F(TypeWriterTest, APlainLabelBlinksWholeAndIsSwitchedOnForTyping)
{
    // A delay of 0.03 s ends between the first frame (0.017 s) and the second (0.033 s), inside
    // the blink's first 0.05 s, so it is the typing and not the blink that switches the label on.
    Text& label = MakeLabel<Text>(0.03f);
    caller.StartRoutine(writer->TypeText("ab"));
    EXPECT_EQ(label.GetText(), Cursor);
    EXPECT_FALSE(label.Enabled());
    driver.Step();
    EXPECT_FALSE(label.Enabled());
    driver.Step(); // the delay ends while the blink has the label switched off
    EXPECT_TRUE(label.Enabled());
    EXPECT_EQ(label.GetText(), "a" + Cursor);

    Text& slow = MakeLabel<Text>(0.5f);
    caller.StartRoutine(writer->TypeText("ab"));
    std::string pattern;
    for (int frame = 0; frame < 12; ++frame) {
        // Sampled before the step, so the first mark is the state StartRoutine left behind.
        pattern += slow.Enabled() ? '1' : '0';
        driver.Step();
    }
    EXPECT_EQ(pattern, "000111000111"); // 0.05 s off, 0.05 s on
}

TEST_F(TypeWriterTest, ClearMidTypingLeavesAnEmptyLabelAndALaterTypingStartsAfresh)
{
    for (bool rich : {true, false}) {
        TextGraphic& label =
            rich ? static_cast<TextGraphic&>(MakeLabel<RichText>()) : static_cast<TextGraphic&>(MakeLabel<Text>());
        caller.StartRoutine(writer->TypeText("abcdef"));
        // Letters are due at 0.5, 0.6, 0.7 and 0.8 s, so 43 frames leave exactly three typed, with
        // one frame to spare for rounding.
        driver.Steps(Frames(0.5 + 0.2) + 1);
        ASSERT_EQ(label.GetText(), "abc" + Cursor);
        writer->Clear();
        EXPECT_EQ(label.GetText(), "");
        // Long enough for the three letters left, so a routine that went on typing after Clear
        // would show here.
        driver.Steps(60);
        EXPECT_EQ(label.GetText(), "");
        EXPECT_TRUE(label.Enabled());

        EXPECT_EQ(FramesToType("xy"), rich ? Frames(1.2) : Frames(0.8));
        EXPECT_EQ(label.GetText(), "xy");
        Destroy(&label.gameObject());
    }
}

TEST_F(TypeWriterTest, ClearDuringThePlainBlinkLeavesTheLabelSwitchedOn)
{
    Text& label = MakeLabel<Text>();
    caller.StartRoutine(writer->TypeText("ab"));
    // Clear has to come in the off half of the blink, or the check after it would prove nothing.
    ASSERT_FALSE(label.Enabled());
    writer->Clear();
    EXPECT_TRUE(label.Enabled());
    writer->delay = 0;
    FramesToType("ab");
    EXPECT_TRUE(label.Enabled());
    EXPECT_EQ(label.GetText(), "ab");
}

TEST_F(TypeWriterTest, WithoutALabelTypingEndsAtOnce)
{
    RectTransform& rect = MakeRect("Bare", {100, 100});
    writer = rect.gameObject().AddComponent<TypeWriter>();
    // Zero frames means that the routine ended inside StartRoutine. The two calls after it only
    // have to return without a label to work on.
    EXPECT_EQ(FramesToType("abc"), 0);
    writer->Clear();
    writer->SetTextColor(Color::Black());
}

TEST_F(TypeWriterTest, CompleteEndsTheTypingAtOnceWithTheFinalTextAsIfEveryWaitHadPassed)
{
    for (bool rich : {true, false}) {
        TextGraphic& label =
            rich ? static_cast<TextGraphic&>(MakeLabel<RichText>()) : static_cast<TextGraphic&>(MakeLabel<Text>());
        bool ended = false;
        // A coroutine lambda's captures live in the lambda object, not in the coroutine, so
        // typeThenMark must outlive the routine. Starting it from a temporary lambda would leave
        // the captures dangling.
        const auto typeThenMark = [&]() -> Routine {
            co_await writer->TypeText("Tax the guilds");
            ended = true;
        };
        const RoutineHandle typing = caller.StartRoutine(typeThenMark());
        driver.Steps(Frames(0.5 + 0.3) + 1);
        ASSERT_TRUE(writer->IsTyping());
        ASSERT_EQ(label.GetText(), "Tax " + Cursor) << rich;
        writer->Complete();
        driver.Step();
        EXPECT_FALSE(typing.IsRunning()) << rich;
        EXPECT_TRUE(ended) << "the caller's code after the typing runs, as after a whole typing";
        EXPECT_FALSE(writer->IsTyping());
        EXPECT_EQ(label.GetText(), "Tax the guilds") << rich;
        EXPECT_TRUE(label.Enabled());

        // Until the next Clear, a typing started shows its text whole at once; after it, typing is typing.
        EXPECT_LE(FramesToType("Build a wall"), 1);
        EXPECT_EQ(label.GetText(), "Build a wall");
        writer->Clear();
        EXPECT_EQ(FramesToType("ab"), rich ? Frames(0.5 + 0.2 + 0.5) : Frames(0.5 + 0.2 + 0.1));
        EXPECT_EQ(label.GetText(), "ab");
        Destroy(&label.gameObject());
        driver.Step();
    }
}

TEST_F(TypeWriterTest, CompleteBeforeTheFirstLetterShowsTheWholeTextToo)
{
    RichText& label = MakeLabel<RichText>();
    const RoutineHandle typing = caller.StartRoutine(writer->TypeText("Hold the border"));
    driver.Step();
    ASSERT_EQ(label.GetText(), Cursor);
    writer->Complete();
    driver.Step();
    EXPECT_FALSE(typing.IsRunning());
    EXPECT_EQ(label.GetText(), "Hold the border");
}

// Centred, best-fit text would shift or change size as it grew if only the typed part were laid
// out. Comparing each typed character with its place in the finished text shows that words do not
// jump.
TEST_F(TypeWriterTest, WordsStayWhereTheWholeTextPutsThemWhileACentredTextIsTyped)
{
    const std::string text = "The harvest failed in the northern provinces and the granaries are half empty. "
                             "Shall the crown buy grain abroad at any price?";
    RectTransform& rect = MakeRect("Card question", {820, 560});
    RichText* label = nullptr;
    {
        World::ConstructionScope scope;
        label = rect.gameObject().AddComponent<RichText>();
        label->SetFontSize(50);
        label->SetAlignment(TextAnchor::UpperCenter);
        label->SetBestFit(true, 30, 50);
        writer = rect.gameObject().AddComponent<TypeWriter>();
        writer->delay = 0.2f;
        writer->timeBtwChars = 1.0f / 30.0f;
    }
    struct Placed {
        float x;
        int line;
    };
    const auto placement = [&] {
        std::vector<Placed> placed;
        for (const TextCharacter& character : label->Layout().Result().characters)
            placed.push_back({character.cursorX, character.line});
        return placed;
    };
    caller.StartRoutine(writer->TypeText(text));
    std::vector<std::vector<Placed>> snapshots;
    std::vector<std::size_t> typed;
    // Mid-word twice, 0.3 s apart: after "harv" and 9 letters later.
    for (double at : {0.2 + 8.0 / 30, 0.2 + 8.0 / 30 + 0.3}) {
        // The tolerance accepts a frame that lands on the moment but whose summed time falls a
        // hair short of it.
        driver.RunUntil([&] { return Time::TimeSinceStart() >= at - 1e-6; });
        label->ForceMeshUpdate();
        snapshots.push_back(placement());
        typed.push_back(Utf16::FromUtf8(label->GetText()).size() - Utf16::FromUtf8(Cursor).size());
    }
    driver.RunUntil([&] { return label->GetText() == text; }, 2000);
    ASSERT_EQ(label->GetText(), text);
    const std::vector<Placed> whole = placement();
    ASSERT_GT(label->Layout().Result().lines.size(), 1u) << "the text wraps, so words could jump lines";
    for (std::size_t snapshot = 0; snapshot < snapshots.size(); ++snapshot) {
        ASSERT_GE(typed[snapshot], 5u);
        // Makes sure the snapshot was taken mid-typing, and keeps whole[i] in range below.
        ASSERT_LT(typed[snapshot], whole.size());
        for (std::size_t i = 0; i < typed[snapshot]; ++i) {
            EXPECT_FLOAT_EQ(snapshots[snapshot][i].x, whole[i].x) << "snapshot " << snapshot << ", unit " << i;
            EXPECT_EQ(snapshots[snapshot][i].line, whole[i].line) << "snapshot " << snapshot << ", unit " << i;
        }
    }
    EXPECT_NE(typed[0], typed[1]);
}

// Frames that overrun each letter's moment by a little (a window's frames are never exactly its
// rate) still type the given number of letters a second: the pace keeps to one timeline, typing two
// letters in a frame where two are due.
TEST_F(TypeWriterTest, TheTypingKeepsItsPaceWhateverTheFrameLength)
{
    // At 30 letters a second 150 letters take almost 5 s, so the text cannot run out within the 3
    // s measured.
    const std::string text(150, 'a');
    for (const float frame : {1.0f / 60, 0.0175f, 0.021f, 0.05f}) {
        // Rounding each wait up to whole frames would fall behind: with frames of 0.021 s a letter
        // would take two, 0.042 s, or about 71 letters in 3 s, far outside the tolerance of 2.
        RichText& label = MakeLabel<RichText>(0, 1.0f / 30);
        caller.StartRoutine(writer->TypeText(text));
        float elapsed = 0;
        while (elapsed < 3.0f - 1e-4f) {
            driver.Step(frame);
            elapsed += frame;
        }
        // A letter is typed at the start and then one every 1/30 s: 90 within the first 3 s.
        const std::size_t typed = Utf16::FromUtf8(label.GetText()).size() - 1;
        EXPECT_NEAR(static_cast<double>(typed), 90, 2) << "frames of " << frame << " s";
        Destroy(&label.gameObject());
    }
}
