/*
 * Presses buttons and checks which names CustomButton's static click event delivers. The fixture
 * subscribes in its constructor, before any button exists, and MakeButton then builds buttons with
 * or without a name. Each press lands in clicks, so the tests compare names and order at once.
 */
#include <string>
#include <vector>

#include "app/scenes/SceneSetup.h"
#include "core/UI/CustomButton.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/ui/Button.h"
#include "support/UiTest.h"

using namespace Engine;
using CORE::UI::CustomButton;

namespace {

class CustomButtonTest : public TestSupport::UiTest {
protected:
    CustomButtonTest() { connections += CustomButton::Action_ButtonClick.Subscribe([this](std::string name) { clicks.push_back(name); }); }

    Button& MakeButton(const char* buttonName)
    {
        GameObject& object = MakeRect("Button", {200, 80}).gameObject();
        // Stays open until the return, so both components are added and the name is set within one
        // scope.
        World::ConstructionScope scope;
        Button* button = object.AddComponent<Button>();
        CustomButton* named = object.AddComponent<CustomButton>();
        // A null name skips Configure, which leaves the component with its own default, reported
        // as "NoName".
        if (buttonName)
            SceneSetup::Configure(*named, buttonName);
        return *button;
    }

    std::vector<std::string> clicks;
    // Declared after clicks and so destroyed before it: the subscribed lambda writes to clicks
    // through this.
    Engine::ScopedConnections connections;
};

} // namespace

TEST_F(CustomButtonTest, EveryClickReportsTheButtonsName)
{
    Button& play = MakeButton("Play");
    Button& unnamed = MakeButton(nullptr);
    play.Press();
    unnamed.Press();
    play.Press();
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "NoName", "Play"}));
}

TEST_F(CustomButtonTest, ListenersAddedAfterCreationAreReachedAndTheDefaultHandlerStays)
{
    Button& play = MakeButton("Play");
    std::vector<std::string> late;
    Engine::ScopedConnection listening = CustomButton::Action_ButtonClick.Subscribe([&](std::string name) { late.push_back(name); });
    play.Press();
    listening.Disconnect();
    EXPECT_EQ(late, std::vector<std::string>{"Play"});
    EXPECT_GE(CustomButton::Action_ButtonClick.HandlerCount(), 1u);
}

TEST_F(CustomButtonTest, WithoutAButtonItWarns)
{
    MakeRect("Plain", {10, 10}).gameObject().AddComponent<CustomButton>();
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}
