#include <vector>

#include "services/Vibration.h"
#include "services/VibrationController.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/services/Device.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "support/DataStoreTest.h"

using namespace Engine;

namespace {

// Stands in for the phone: reports itself mobile or not and records what is asked of the motor.
class VibrationControllerTest : public TestSupport::DataStoreTest {
protected:
    void UseDevice(bool mobile)
    {
        Vibration::SetDevice(Vibration::Device{[mobile] { return mobile; }, [this] { ++inits; },
                                               [this](int milliseconds) { requests.push_back(milliseconds); }});
    }
    ~VibrationControllerTest() override { Vibration::SetDevice(std::nullopt); }

    static void Answer() { ActionController::AnswerButtonPressed(IndicatorsValues{}, Direction::Left); }

    int inits = 0;
    std::vector<int> requests;
};

} // namespace

TEST_F(VibrationControllerTest, APhoneVibratesATenthOfASecondPerAnswerWhileTheSettingIsOn)
{
    UseDevice(true);
    VibrationController::Instance();
    Answer(); // before its first frame it does not listen yet
    driver.Step();
    EXPECT_EQ(inits, 1);
    Answer();
    Answer();
    EXPECT_EQ(requests, (std::vector<int>{100, 100}));

    // The setting is read at each answer.
    PlayerData::SetIsVibrationOn(false);
    Answer();
    PlayerData::SetIsVibrationOn(true);
    Answer();
    EXPECT_EQ(requests, (std::vector<int>{100, 100, 100}));
}

TEST_F(VibrationControllerTest, TheDesktopNeverAsksForVibration)
{
    EXPECT_FALSE(Vibration::IsMobilePlatform()) << "the engine's device is a desktop";
    UseDevice(false);
    VibrationController::Instance();
    driver.Step();
    Answer();
    EXPECT_TRUE(requests.empty());
}

TEST_F(VibrationControllerTest, OneServiceSurvivesSceneLoadsAndKeepsItsSingleSubscription)
{
    UseDevice(true);
    SceneManager::Register("GameScene", [] {
        // Each load of the scene brings a copy along, which gives way to the first.
        GameObject::Create("Copy")->AddComponent<VibrationController>();
    });
    VibrationController& service = VibrationController::Instance();
    for (int load = 0; load < 3; ++load) {
        SceneManager::LoadScene("GameScene");
        driver.Steps(2);
    }
    EXPECT_EQ(&VibrationController::Instance(), &service);
    EXPECT_EQ(FindObjectsOfType<VibrationController>().size(), 1u);
    Answer();
    EXPECT_EQ(requests, std::vector<int>{100});
    EXPECT_EQ(inits, 1);
}
