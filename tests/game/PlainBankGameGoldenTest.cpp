// A bank without story fields played in the real game scene: the cards drawn, day after day across
// several games, must stay the ones recorded before the story layer existed, byte for byte.
//
// golden/plain-bank-game.txt holds the lines this test builds for the frozen shipped bank of
// ../tools/golden/bank-shipped-215.json (answers chosen by a fixed rule, so nothing random). With
// QUORVANE_RECORD_GOLDEN=FILE set the test writes its lines there instead of comparing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenes/GameScene.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "support/DataStoreTest.h"

using namespace Engine;

namespace {

namespace fs = std::filesystem;

std::string ReadGolden(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const fs::path GoldenHere = fs::path(__FILE__).parent_path();

class PlainBankGame : public TestSupport::DataStoreTest {
protected:
    PlainBankGame()
    {
        Screen::SetSize(1080, 1920);
        QuestionsStorage::SetAllQuestions(Balance::Parse(ReadGolden(GoldenHere / "../tools/golden/bank-shipped-215.json")));
        connections += ActionController::GameOver.Subscribe([this](int days, std::string indicator) {
            lines << "game over after " << days << " days (" << indicator << ")\n";
            over = true;
        });
        GameScene::Register();
        SceneManager::LoadScene(GameScene::Name);
        driver.Step();
    }

    GameController& Controller() { return GameController::Instance(); }

    // Presses the answer button at this place on the card, as a player's tap would.
    void Press(std::size_t place)
    {
        OptionButton* button = Controller().CurrentQuestion()->Options()[place].Get();
        ASSERT_NE(button, nullptr);
        const auto corners = RectOf(button->gameObject()).GetWorldCorners();
        EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }

    std::ostringstream lines;
    bool over = false;
    Engine::ScopedConnections connections;
};

} // namespace

TEST_F(PlainBankGame, DrawsTheRecordedCards)
{
    constexpr int Games = 25;
    Controller().StartGame();
    for (int game = 0; game < Games;) {
        driver.RunFor(0.6);
        QuestionPanel* card = Controller().CurrentQuestion();
        ASSERT_NE(card, nullptr);
        const int number = PlayerData::CurrentQuestionID();
        const std::size_t place = static_cast<std::size_t>(number + Controller().Days()) % card->Options().size();
        lines << "game " << game << " day " << Controller().Days() << " card " << number << " answer "
              << card->Options()[place]->Info().Name << "\n";
        Press(place);
        driver.RunFor(1.3);
        if (over) {
            over = false;
            ++game;
            driver.RunFor(0.5);
            Controller().StartGame();
        }
    }
    if (const char* record = std::getenv("QUORVANE_RECORD_GOLDEN")) {
        std::ofstream(record, std::ios::binary) << lines.str();
        return;
    }
    const std::string expected = ReadGolden(GoldenHere / "golden/plain-bank-game.txt");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(lines.str(), expected);
}
