/*
 * Hands Panel descriptions to a DebugPanel and checks the objects that appear under its content
 * area. The fixture builds the panel, a title and three widget templates, and its helpers turn a
 * row into short strings such as "button:+" so that whole rows can be compared at once. Init
 * creates the named rows and spacers immediately, but their widgets arrive on the next driver
 * step, so a test has to step before it reads or presses anything inside a row. Button presses run
 * the callbacks held in the description, and the row's value text is then compared with what the
 * getter returns.
 */
#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/scenes/SceneSetup.h"
#include "core/UI/DebugPanel/DebugPanel.h"
#include "core/UI/DebugPanel/Panel.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"
#include "support/UiTest.h"

using namespace Engine;
using namespace CORE::UI::DebugPanel;
using Names = std::vector<std::string>;

namespace {

// The three templates are built by member initialisers, so they exist before the constructor body
// creates the panel. The test framework makes a new fixture for each test, so rows and templates
// are not carried from one test to another.
class DebugPanelTest : public TestSupport::UiTest {
protected:
    DebugPanelTest()
    {
        GameObject& object = MakeRect("Panel", {1000, 900}).gameObject();
        title = MakeRect("Title", {1000, 80}, {0, 400}, &object).gameObject().AddComponent<Text>();
        content = &MakeRect("Content", {1000, 800}, {0, -50}, &object);
        content->gameObject().AddComponent<VerticalLayoutGroup>();
        // The scope stays open until the constructor ends, so the panel gets its title and content
        // references while it is still inside.
        World::ConstructionScope scope;
        panel = object.AddComponent<DebugPanel>();
        SceneSetup::Configure(*panel, {.title = title, .content = content});
    }

    // Passes the fixture's templates in the order button, text, field, so tests differ only in the
    // description.
    void Init(const Panel& description) { panel->Init(description, buttonTemplate, textTemplate, fieldTemplate); }

    // Names come back in child order with duplicates kept, which is what lets tests check both the
    // order of rows and repeated indexes.
    Names ContentNames() const
    {
        Names names;
        // A cleared row can still be listed as a child until it is really destroyed, so pending
        // ones are skipped.
        for (GameObject* child : content->gameObject().Children())
            if (!child->IsPendingDestroy())
                names.push_back(child->Name());
        return names;
    }

    // Returns the first live match only. After two Init calls there can be two rows called "Row0",
    // and the later one has to be reached through the child list instead.
    GameObject& Row(const std::string& name) const
    {
        for (GameObject* child : content->gameObject().Children())
            if (child->Name() == name && !child->IsPendingDestroy())
                return *child;
        // ADD_FAILURE marks the test as failed but lets it go on, so a reference is still needed;
        // the first child stands in, which requires content to have at least one.
        ADD_FAILURE() << "no " << name;
        return *content->gameObject().Children().front();
    }

    // The row's widgets left to right, as "text:…", "button:…" and "field:…".
    static Names Widgets(const GameObject& row)
    {
        // Looks at direct children only. A row that is not filled yet and a spacer both give an
        // empty list, since neither has children.
        Names widgets;
        for (GameObject* child : row.Children()) {
            // A button's caption and a field's label sit on child objects one level deeper, so
            // they are never reported as separate "text:" entries.
            if (child->GetComponent<Button>())
                widgets.push_back("button:" + child->GetComponentInChildren<Text>()->GetText());
            else if (auto* field = child->GetComponent<InputField>())
                widgets.push_back("field:" + field->GetText());
            else if (auto* label = child->GetComponent<Text>())
                widgets.push_back("text:" + label->GetText());
        }
        return widgets;
    }

    // Finds a button by its visible caption, so the row must already be filled. With no match
    // there is no button to return, and the exception ends the test.
    static Button& ButtonOf(const GameObject& row, const std::string& caption)
    {
        for (GameObject* child : row.Children())
            if (auto* found = child->GetComponent<Button>())
                if (child->GetComponentInChildren<Text>()->GetText() == caption)
                    return *found;
        throw std::logic_error("no button " + caption);
    }
    // The search result is dereferenced unchecked, so call this only on a filled row that has an
    // input field.
    static InputField& FieldOf(const GameObject& row) { return *row.GetComponentInChildren<InputField>(); }

    // The templates carry placeholder texts such as "template caption". If the panel failed to
    // overwrite one in a copy, the placeholder would show up in the Widgets list and fail the
    // comparison.
    TemplateRef buttonTemplate = MakeTemplate("Button", [](GameObject& root) {
        RectOf(root).SetSizeDelta({160, 80});
        root.AddComponent<Button>();
        GameObject* caption = GameObject::Create("Text", root.transform());
        RectOf(*caption).SetSizeDelta({160, 80});
        caption->AddComponent<Text>()->SetText("template caption");
    });
    TemplateRef textTemplate = MakeTemplate("Text", [](GameObject& root) {
        RectOf(root).SetSizeDelta({200, 80});
        root.AddComponent<Text>()->SetText("template text");
    });
    TemplateRef fieldTemplate = MakeTemplate("InputField", [](GameObject& root) {
        RectOf(root).SetSizeDelta({300, 80});
        auto* field = root.AddComponent<InputField>();
        GameObject* label = GameObject::Create("Text", root.transform());
        field->SetTextComponent(label->AddComponent<Text>());
        field->SetText("template field");
    });

    // Null until the constructor body assigns them, which happens before any test body runs.
    Text* title = nullptr;
    RectTransform* content = nullptr;
    DebugPanel* panel = nullptr;
};

// The framework's example description, with its callbacks' limits.
struct Panel1Data {
    int intValue = 5;
    float floatValue = 1.0f;
    std::string stringValue = "text";
    std::vector<int> intList{1, 2, 3};
    int choice = 0;
    Names pressed;

    // The callbacks capture this, so the data object must outlive every use of the rows. The
    // returned description itself may be a temporary: the first test passes one straight to Init
    // and its getters are still read a frame later.
    Panel Describe()
    {
        Panel panel{.Name = "Panel1"};
        // At the upper limit a step up computes 11 and is clamped back to 10; at the lower limit a
        // step down computes 0 and becomes 1.
        panel.EditIntValueRows.push_back({0, "Edit int:", [this] { return intValue; },
                                          [this](bool up) { intValue = std::clamp(intValue + (up ? 1 : -1), 1, 10); }});
        panel.EditFloatValueRows.push_back({1, "Edit float:", [this] { return floatValue; }, [this](bool up) {
                                                // The clamp also pins the low end to exactly 0.1f,
                                                // whatever rounding the repeated float steps have
                                                // built up.
                                                floatValue = std::clamp(floatValue + (up ? 0.1f : -0.1f), 0.1f, 10.0f);
                                            }});
        panel.EditStringValueRows.push_back(
            {2, "Edit string:", [this] { return stringValue; }, [this](const std::string& v) { stringValue = v; }});
        panel.EditStringValueRows.push_back({3, "Edit int list:", [] { return std::string("1,2,3"); }, {}});
        // choice counts from 0 to 2 but is shown as 1 to 3, and the step is a signed number here,
        // not an up or down flag.
        panel.ChooseValueRows.push_back({4, "Choose value", [this] { return std::to_string(choice + 1); },
                                         [this](int step) { choice = std::clamp(choice + step, 0, 2); }});
        panel.ButtonsRows.push_back({5,
                                     {{"TestButton1", [this] { pressed.push_back("TestButton1"); }},
                                      {"TestButton2", [this] { pressed.push_back("TestButton2"); }}}});
        // A delimiter goes after the rows that share its index, so these two follow Row2 and Row4.
        panel.Delimiters = {2, 4};
        return panel;
    }
};

} // namespace

// Checks the state before and after a single step, because creation and filling are separate
// stages.
TEST_F(DebugPanelTest, TheExamplePanelMakesItsRowsInIndexOrderAndFillsThemOneFrameLater)
{
    Panel1Data data;
    Init(data.Describe());

    EXPECT_EQ(title->GetText(), "Panel1");
    // Six rows and two spacers. The names carry the description's index, not the position among
    // the children, so Row3 is the fifth child.
    EXPECT_EQ(ContentNames(), (Names{"Row0", "Row1", "Row2", "Delimiter", "Row3", "Row4", "Delimiter", "Row5"}));
    auto* layout = content->gameObject().GetComponent<VerticalLayoutGroup>();
    EXPECT_TRUE(layout->ControlChildWidth());
    EXPECT_TRUE(layout->ControlChildHeight());
    for (GameObject* child : content->gameObject().Children())
        EXPECT_TRUE(child->Children().empty()) << child->Name() << " is filled before the next frame";
    // Child 3 is the spacer after Row2, as the order checked above establishes.
    GameObject& spacer = *content->gameObject().Children()[3];
    EXPECT_EQ(spacer.GetComponent<LayoutElement>()->MinHeight(), 50);
    EXPECT_EQ(RectOf(spacer).SizeDelta(), Vector2(0, 50));

    driver.Step();
    EXPECT_EQ(Widgets(Row("Row0")), (Names{"text:Edit int:", "text:5", "button:+", "button:-"}));
    // The float 1.0 is shown as "1", without trailing zeros.
    EXPECT_EQ(Widgets(Row("Row1")), (Names{"text:Edit float:", "text:1", "button:+", "button:-"}));
    EXPECT_EQ(Widgets(Row("Row2")), (Names{"text:Edit string:", "field:text", "button:Save"}));
    EXPECT_EQ(Widgets(Row("Row3")), (Names{"text:Edit int list:", "field:1,2,3", "button:Save"}));
    EXPECT_EQ(Widgets(Row("Row4")), (Names{"text:Choose value", "text:1", "button:<", "button:>"}));
    EXPECT_EQ(Widgets(Row("Row5")), (Names{"button:TestButton1", "button:TestButton2"}));
    // One value row and one buttons row are sampled, since the two are described by different row
    // types.
    for (const char* name : {"Row0", "Row5"}) {
        GameObject& row = Row(name);
        auto* rowLayout = row.GetComponent<HorizontalLayoutGroup>();
        // ASSERT stops the test here, because the pointer is dereferenced on the next lines.
        ASSERT_NE(rowLayout, nullptr);
        EXPECT_EQ(rowLayout->Spacing(), 100);
        EXPECT_TRUE(rowLayout->ControlChildWidth());
        EXPECT_FALSE(rowLayout->ControlChildHeight());
        EXPECT_EQ(row.transform().LocalScale(), Vector3(1, 1, 1));
    }
    // The copies were moved under their rows; none is left under the panel itself.
    EXPECT_EQ(panel->gameObject().Children().size(), 2u);
}

// Each case lists the expected child names and, separately, the widgets of each child, so two rows
// with the same name can still be told apart.
TEST_F(DebugPanelTest, RowsFollowTheirIndexesWhateverTheListsAndSpacersSay)
{
    // The caption contains the index, so B5 in a result shows which row it came from. The action
    // is left empty because nothing is pressed here.
    const auto buttons = [](int index) { return ButtonsRow{index, {{"B" + std::to_string(index), {}}}}; };
    // The getter returns the row's own index, which then appears as the value text.
    const auto ints = [](int index) { return EditValueRow<int>{index, "I", [index] { return index; }, {}}; };
    // In the gap case the rows are 0 and 5 and the spacers 7 and 3: 3 falls between the rows and
    // is placed, while 7 lies past the last index and is dropped. With no rows at all, spacers 0
    // and 1 are dropped for the same reason.
    struct Case {
        const char* what;
        Panel panel;
        Names rows;
        // The widgets of every row and spacer, in order, once filled.
        std::vector<Names> widgets;
    } cases[] = {
        {"all lists empty", Panel{.Name = "Empty"}, {}, {}},
        {"empty lists and spacers", Panel{.Name = "Empty", .Delimiters = {0, 1}}, {}, {}},
        {"button row before int row of the same index",
         Panel{.Name = "Same", .ButtonsRows = {buttons(0)}, .EditIntValueRows = {ints(0)}},
         {"Row0", "Row0"},
         {{"button:B0"}, {"text:I", "text:0", "button:+", "button:-"}}},
        {"a gap with a spacer inside and one after the end",
         Panel{.Name = "Gap", .ButtonsRows = {buttons(5)}, .EditIntValueRows = {ints(0)}, .Delimiters = {7, 3}},
         {"Row0", "Delimiter", "Row5"},
         {{"text:I", "text:0", "button:+", "button:-"}, {}, {"button:B5"}}},
        {"a spacer at the last index is placed", Panel{.Name = "Last", .ButtonsRows = {buttons(1)}, .Delimiters = {1}},
         {"Row1", "Delimiter"},
         {{"button:B1"}, {}}},
        {"list order within a kind",
         Panel{.Name = "Order", .ButtonsRows = {buttons(2), buttons(1), ButtonsRow{2, {{"C", {}}, {"D", {}}}}}},
         {"Row1", "Row2", "Row2"},
         {{"button:B1"}, {"button:B2"}, {"button:C", "button:D"}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same panel serves all cases, so the old rows are cleared and a frame is stepped to
        // let them go before the next Init.
        panel->Clear();
        driver.Step();
        Init(c.panel);
        EXPECT_EQ(title->GetText(), c.panel.Name);
        EXPECT_EQ(ContentNames(), c.rows);
        driver.Step();
        std::vector<Names> widgets;
        // This reads the children without the pending filter, and so depends on the step after
        // Clear having removed the previous case's rows.
        for (GameObject* child : content->gameObject().Children())
            widgets.push_back(Widgets(*child));
        EXPECT_EQ(widgets, c.widgets);
    }
}

// The row references are kept across presses, so the value text must be updated inside the
// existing row and not by building a new one.
TEST_F(DebugPanelTest, SteppingButtonsCallTheCallbacksAndShowTheValueReadBack)
{
    Panel1Data data;
    // Starts at the upper limit so that the first press on "+" meets the clamp.
    data.intValue = 10;
    int ignoredSteps = 0;
    Panel description = data.Describe();
    description.EditIntValueRows.push_back({6, "Fixed:", [] { return 7; }, [&](bool) { ++ignoredSteps; }});
    Init(description);
    driver.Step();

    GameObject& intRow = Row("Row0");
    ButtonOf(intRow, "+").Press();
    // Entry 1 is the value text, right after the label. The step gives 11, which is clamped to 10.
    EXPECT_EQ(Widgets(intRow)[1], "text:10");
    ButtonOf(intRow, "-").Press();
    ButtonOf(intRow, "-").Press();
    EXPECT_EQ(data.intValue, 8);
    EXPECT_EQ(Widgets(intRow)[1], "text:8");

    GameObject& floatRow = Row("Row1");
    ButtonOf(floatRow, "+").Press();
    EXPECT_EQ(Widgets(floatRow)[1], "text:1.1");
    // Twenty steps of 0.1 down from 1.1 would end near -0.9, so the text stays at 0.1 only because
    // of the clamp.
    for (int i = 0; i < 20; ++i)
        ButtonOf(floatRow, "-").Press();
    EXPECT_EQ(Widgets(floatRow)[1], "text:0.1");

    // The choice starts at 0, so "<" leaves it there and "1" is shown. Three presses on ">" then
    // go 1, 2, 2, which is shown as "3".
    GameObject& chooseRow = Row("Row4");
    ButtonOf(chooseRow, "<").Press();
    EXPECT_EQ(Widgets(chooseRow)[1], "text:1");
    ButtonOf(chooseRow, ">").Press();
    ButtonOf(chooseRow, ">").Press();
    ButtonOf(chooseRow, ">").Press();
    EXPECT_EQ(Widgets(chooseRow)[1], "text:3");

    // The value shown is read back, so an Adder that ignores the step leaves it as it was.
    GameObject& fixedRow = Row("Row6");
    ButtonOf(fixedRow, "+").Press();
    EXPECT_EQ(ignoredSteps, 1);
    EXPECT_EQ(Widgets(fixedRow)[1], "text:7");

    // Pressed in the opposite order to the layout, so the recorded names prove that each button
    // runs its own action.
    GameObject& buttonsRow = Row("Row5");
    ButtonOf(buttonsRow, "TestButton2").Press();
    ButtonOf(buttonsRow, "TestButton1").Press();
    EXPECT_EQ(data.pressed, (Names{"TestButton2", "TestButton1"}));
}

// The setter only records what it receives, while the getter keeps returning "start", so a field
// refilled from the getter would be noticed.
TEST_F(DebugPanelTest, SaveHandsTheTypedTextOverExactlyAndLeavesTheFieldAsTyped)
{
    Names saved;
    Panel description{.Name = "Texts"};
    description.EditStringValueRows.push_back(
        {0, "Name:", [] { return std::string("start"); }, [&](const std::string& text) { saved.push_back(text); }});
    description.EditStringValueRows.push_back({1, "No setter:", [] { return std::string("x"); }, {}});
    Init(description);
    driver.Step();

    GameObject& row = Row("Row0");
    // Saving before anything is typed hands over the text the getter supplied.
    ButtonOf(row, "Save").Press();
    // Spaces at both ends and a non-ASCII letter would reveal trimming or a lossy conversion.
    FieldOf(row).SetText("  two words, é ");
    ButtonOf(row, "Save").Press();
    FieldOf(row).SetText("");
    ButtonOf(row, "Save").Press();
    EXPECT_EQ(saved, (Names{"start", "  two words, é ", ""}));
    EXPECT_EQ(FieldOf(row).GetText(), "");
    // This row's setter is empty, so the press has to finish without calling it.
    ButtonOf(Row("Row1"), "Save").Press();
}

TEST_F(DebugPanelTest, InitTwiceAddsBothSetsAndClearRemovesThem)
{
    Panel1Data first;
    Panel second{.Name = "Second", .ButtonsRows = {{0, {{"Only", {}}}}}};
    Init(first.Describe());
    Init(second);
    EXPECT_EQ(title->GetText(), "Second");
    // The second set is appended after the first even though its index is 0; index order holds
    // within one Init call only.
    EXPECT_EQ(ContentNames(), (Names{"Row0", "Row1", "Row2", "Delimiter", "Row3", "Row4", "Delimiter", "Row5", "Row0"}));
    driver.Step();
    // Row("Row0") would find the first set's row, so the new one is taken from the end of the
    // children.
    const GameObject& last = *content->gameObject().Children().back();
    EXPECT_EQ(Widgets(last), (Names{"button:Only"}));
    // A button without an action does nothing when pressed.
    ButtonOf(last, "Only").Press();

    // One Clear covers the rows of both Init calls.
    panel->Clear();
    driver.Step();
    EXPECT_TRUE(ContentNames().empty());
}

// No frame passes between the first Init, Clear and the second Init, so the first rows are cleared
// while still waiting to be filled.
TEST_F(DebugPanelTest, ARowClearedBeforeItsFrameIsNeverFilled)
{
    Panel1Data data;
    Init(data.Describe());
    panel->Clear();
    Init(Panel{.Name = "Again", .ChooseValueRows = {{0, "C", [] { return std::string("a"); }, {}}}});
    // The second step gives any late filling of the cleared rows a chance to show itself.
    driver.Step();
    driver.Step();
    ASSERT_EQ(ContentNames(), (Names{"Row0"}));
    EXPECT_EQ(Widgets(Row("Row0")), (Names{"text:C", "text:a", "button:<", "button:>"}));
}

// The spacer at -1 disappears along with the row, while the spacer at 0 is placed before Row1
// although no row has index 0.
TEST_F(DebugPanelTest, ARowWithANegativeIndexIsLeftOutWithAWarning)
{
    Panel description{.Name = "Negative",
                      .ButtonsRows = {{-1, {{"Never", {}}}}, {1, {{"Shown", {}}}}},
                      .Delimiters = {-1, 0}};
    Init(description);
    EXPECT_EQ(ContentNames(), (Names{"Delimiter", "Row1"}));
    EXPECT_TRUE(log.Contains("DebugPanel: a buttons row with the index -1 is not shown; indexes start at 0"));

    panel->Clear();
    driver.Step();
    // A negative index on the only row leaves nothing to show, and the row's empty getter is
    // harmless to the test since no widgets are expected.
    Init(Panel{.Name = "Only negative", .EditIntValueRows = {{-3, "I", {}, {}}}});
    EXPECT_TRUE(ContentNames().empty());
}
