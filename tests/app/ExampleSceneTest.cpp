/*
 * Loads the example scene and reads its two generated panels back through the object tree, as row
 * names, label texts and buttons. The fixture's constructor registers the scene, loads it and runs
 * three frames, so a test body starts with the panels in place. Rows are addressed by their
 * position below a panel's Content object, delimiters included.
 */
#include <string>
#include <vector>

#include "app/scenes/ExampleScene.h"
#include "core/UI/DebugPanel/DebugPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

using namespace Engine;
using Names = std::vector<std::string>;

namespace {

class ExampleSceneTest : public TestSupport::EngineTest {
protected:
    ExampleSceneTest()
    {
        ExampleScene::Register();
        SceneManager::LoadScene(ExampleScene::Name);
        Steps(3);
    }

    void Steps(int frames)
    {
        for (int i = 0; i < frames; ++i)
            driver.Step();
    }

    static GameObject& Content(const char* panel)
    {
        GameObject* object = GameObject::Find(panel);
        for (GameObject* child : object->Children())
            if (child->Name() == "Content")
                return *child;
        throw std::logic_error("no content");
    }
    static Names RowNames(const char* panel)
    {
        Names names;
        // Destroyed rows can still be listed as children for a while, so they are left out here.
        // Row does not skip them, so its indexes are reliable only once such rows are gone.
        for (GameObject* row : Content(panel).Children())
            if (!row->IsPendingDestroy())
                names.push_back(row->Name());
        return names;
    }
    static Names Texts(const GameObject& row)
    {
        Names texts;
        for (const Text* label : row.GetComponentsInChildren<Text>())
            texts.push_back(label->GetText());
        return texts;
    }
    static GameObject& Row(const char* panel, std::size_t index) { return *Content(panel).Children().at(index); }
    static void Press(const GameObject& row, const std::string& caption)
    {
        // A button is recognised by the first label below it, and the first match ends the search.
        // Without a match the failure is recorded but the test goes on.
        for (Button* button : row.GetComponentsInChildren<Button>())
            if (button->gameObject().GetComponentInChildren<Text>()->GetText() == caption)
                return button->Press();
        ADD_FAILURE() << "no button " << caption;
    }
};

} // namespace

TEST_F(ExampleSceneTest, ShowsTwoGeneratedPanels)
{
    EXPECT_EQ(RowNames("Panel1"), (Names{"Row0", "Row1", "Row2", "Delimiter", "Row3", "Row4", "Delimiter", "Row5"}));
    // Row numbers are not positions: Row3 is absent and the two delimiters count, so Row4 is at
    // index 5.
    EXPECT_EQ(RowNames("Panel2"), (Names{"Row0", "Row1", "Delimiter", "Row2", "Delimiter", "Row4"}));
    EXPECT_EQ(Texts(Row("Panel1", 0)), (Names{"Edit int:", "5", "+", "-"}));
    EXPECT_EQ(Texts(Row("Panel1", 7)), (Names{"TestButton1", "TestButton2"}));
    EXPECT_EQ(Texts(Row("Panel2", 5)), (Names{"Log values", "Reset"}));
}

TEST_F(ExampleSceneTest, ResetShowsBothPanelsAnewWithTheStartingValues)
{
    Press(Row("Panel1", 0), "+");
    EXPECT_EQ(Texts(Row("Panel1", 0))[1], "6");
    Press(Row("Panel2", 5), "Reset");
    // Lets the reset take effect before the rows are counted. Sizes of 8 and 6 show that the new
    // rows replaced the old ones and were not added to them.
    Steps(2);
    EXPECT_EQ(RowNames("Panel1").size(), 8u);
    EXPECT_EQ(RowNames("Panel2").size(), 6u);
    EXPECT_EQ(Texts(Row("Panel1", 0))[1], "5");
}
