/*
 * Drives a debug screen's two panels through the callbacks stored in their rows and buttons, the
 * way a user pressing controls would. Each row changes a value through Adder, Chooser or Setter
 * and reads it back through Getter, so the rows work on the screen's live values, not on a
 * snapshot. Refused input and button presses are checked through the captured log.
 */
#include <string>

#include "core/Examples/DebugScreen.h"
#include "platform/objects/GameObject.h"
#include "support/EngineTest.h"

using CORE::Examples::DebugScreen;
using namespace CORE::UI::DebugPanel;

namespace {

class DebugScreenTest : public TestSupport::EngineTest {
protected:
    // Must stay declared before the panels, whose initializers call it.
    DebugScreen& screen = *Engine::GameObject::Create("Screen")->AddComponent<DebugScreen>();
    Panel panel1 = screen.Panel1();
    Panel panel2 = screen.Panel2();

    template <class Step> static void Repeat(int times, Step step)
    {
        for (int i = 0; i < times; ++i)
            step();
    }
};

} // namespace

TEST_F(DebugScreenTest, TheNumberRowsStopAtTheirLimits)
{
    const auto& ints = panel1.EditIntValueRows.at(0);
    EXPECT_EQ(ints.Getter(), 5);
    ints.Adder(true);
    EXPECT_EQ(ints.Getter(), 6);
    Repeat(10, [&] { ints.Adder(true); });
    EXPECT_EQ(ints.Getter(), 10);
    Repeat(20, [&] { ints.Adder(false); });
    EXPECT_EQ(ints.Getter(), 1);

    const auto& floats = panel1.EditFloatValueRows.at(0);
    floats.Adder(true);
    EXPECT_FLOAT_EQ(floats.Getter(), 1.1f);
    // From 1.1, 200 steps of 0.1 would pass 10 by far, so the value must stop at the limit itself,
    // which is why the comparison is exact.
    Repeat(200, [&] { floats.Adder(true); });
    EXPECT_EQ(floats.Getter(), 10.0f);
    Repeat(200, [&] { floats.Adder(false); });
    EXPECT_EQ(floats.Getter(), 0.1f);
    floats.Adder(true);
    EXPECT_EQ(floats.Getter(), 0.2f);
}

TEST_F(DebugScreenTest, TheChoiceDoesNotWrapAndTheLanguageDoes)
{
    const auto& choice = panel1.ChooseValueRows.at(0);
    EXPECT_EQ(choice.Name, "Choose value");
    choice.Chooser(-1);
    EXPECT_EQ(choice.Getter(), "1");
    Repeat(5, [&] { choice.Chooser(1); });
    EXPECT_EQ(choice.Getter(), "3");
    choice.Chooser(-1);
    EXPECT_EQ(choice.Getter(), "2");

    // Starting from EN, one step back wraps to the last entry, FR; two steps forward pass EN again
    // and reach RU.
    const auto& language = panel2.ChooseValueRows.at(0);
    language.Chooser(-1);
    EXPECT_EQ(language.Getter(), "FR");
    language.Chooser(1);
    language.Chooser(1);
    EXPECT_EQ(language.Getter(), "RU");
}

TEST_F(DebugScreenTest, TheIntListRowShowsAndParsesACommaSeparatedList)
{
    const auto& list = panel1.EditStringValueRows.at(1);
    ASSERT_EQ(list.Name, "Edit int list:");
    EXPECT_EQ(list.Getter(), "1,2,3");
    // The cases run in order on one list, and a refused text keeps the previous content. "1,,2"
    // shows an empty list because "" was accepted just before it, and "1.5" shows 3 from the case
    // above.
    struct Case {
        const char* typed;
        const char* shown;
        bool refused;
    } cases[] = {
        {"4, 5 ,-6", "4,5,-6", false}, {" 7 ", "7", false},   {"", "", false},
        {"1,,2", "", true},            {"1,x", "", true},     {"8,", "", true},
        {"99999999999", "", true},     {"3", "3", false},     {"1.5", "3", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        log.Clear();
        list.Setter(c.typed);
        EXPECT_EQ(list.Getter(), c.shown);
        const std::string refusal = "DebugScreen: '" + std::string(c.typed) +
                                    "' is not a comma-separated list of whole numbers; the list stays " + c.shown;
        EXPECT_EQ(log.Contains(refusal), c.refused);
    }
}

TEST_F(DebugScreenTest, ResetPutsEveryValueBack)
{
    panel1.EditIntValueRows.at(0).Adder(true);
    panel1.EditStringValueRows.at(0).Setter("changed");
    panel1.ButtonsRows.at(0).Buttons.at(1).Action();
    EXPECT_TRUE(log.Contains("DebugScreen: TestButton2 pressed"));
    // The second button of panel 2 resets the values; the first one logs them all.
    panel2.ButtonsRows.at(0).Buttons.at(1).Action();
    EXPECT_EQ(screen.IntValue(), 5);
    EXPECT_EQ(screen.StringValue(), "Hello");
    panel2.ButtonsRows.at(0).Buttons.at(0).Action();
    EXPECT_TRUE(log.Contains("DebugScreen: int 5, float 1, string 'Hello', int list 1,2,3, choice 1, language EN, "
                             "volume 50, player name 'Player'"));
}
