// One whole day of the game, headless: the answer, the indicator writes and the next card shown.

#include <benchmark/benchmark.h>

#include "bench/ScratchDataDir.h"

#include "app/scenes/GameScene.h"
#include "core/Pseudorandom.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Screen.h"

using namespace Engine;

namespace {

void OneDay(benchmark::State& state)
{
    ScratchDataDir dataDir;
    CapturingLogSink quiet;
    Screen::SetSize(1080, 1920);
    Balance::InitData();
    QuestionsStorage::SetQuestions(std::nullopt);
    GameScene::Register();
    SceneManager::LoadScene(GameScene::Name);
    HeadlessDriver driver(1.0f / 60.0f);
    driver.Step();
    GameController::Instance().StartGame();

    long frames = 0;
    std::size_t objectsAfterWarmUp = 0;
    int day = 0;
    for (auto _ : state) {
        QuestionPanel* card = GameController::Instance().CurrentQuestion();
        if (!card || card->Options().empty()) {
            state.SkipWithError("no card on screen");
            break;
        }
        // The cheapest answer keeps the game going; a game that ends anyway starts again.
        OptionButton* calm = card->Options().front().Get();
        for (const auto& option : card->Options())
            if (option->Info().Values.AbsSum() < calm->Info().Values.AbsSum())
                calm = option.Get();
        const int shownDays = PlayerData::DaysPerGameCount();
        calm->Button()->Press();
        const int before = PlayerData::GamesCount();
        // The day is over when the count has moved on (the next card is placed in the same frame).
        while (PlayerData::DaysPerGameCount() == shownDays) {
            driver.Step();
            ++frames;
            if (PlayerData::GamesCount() != before) {
                driver.RunFor(0.5);
                GameController::Instance().StartGame();
                break;
            }
        }
        if (++day == 100)
            objectsAfterWarmUp = detail::AllObjects().size();
    }
    state.counters["frames_per_day"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    if (objectsAfterWarmUp > 0)
        state.counters["objects_made_after_day_100"] =
            static_cast<double>(detail::AllObjects().size()) - static_cast<double>(objectsAfterWarmUp);
}
BENCHMARK(OneDay)->Unit(benchmark::kMicrosecond)->Iterations(400);

} // namespace
