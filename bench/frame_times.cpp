// The frame times of the headless game over 36,000 frames (ten minutes at 60 frames per second),
// answered as a player would: once the card is typed, game after game. Reports the median, p99.9 and
// the longest frame, and the longest of the frames that handle an answer (its save included). Wall time
// includes the moments the system gave the processor to someone else (a few milliseconds at a time on a
// busy machine); the thread's processor time beside it is what the frame itself cost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <time.h>

#include "bench/ScratchDataDir.h"

#include "app/scenes/GameScene.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/animation/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/ui/Screen.h"

using namespace Engine;

namespace {

constexpr int Frames = 36000;

double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}
bool pressed = false;

// Presses a random answer of a typed card; after a game over, starts the next game.
void PlayLikeAPlayer(int& gamesSeen, int& framesSinceGameOver)
{
    GameController& controller = GameController::Instance();
    if (PlayerData::GamesCount() != gamesSeen) {
        if (++framesSinceGameOver < 30)
            return;
        gamesSeen = PlayerData::GamesCount();
        framesSinceGameOver = 0;
        controller.StartGame();
        return;
    }
    QuestionPanel* card = controller.CurrentQuestion();
    if (!card)
        return;
    Animator* animator = card->gameObject().GetComponent<Animator>();
    if (!animator || !animator->IsInState("Ready"))
        return;
    std::vector<OptionButton*> ready;
    for (const auto& option : card->Options())
        if (OptionButton* button = option.Get(); button && button->Button() && button->Button()->IsInteractable())
            ready.push_back(button);
    if (!ready.empty())
    {
        ready[static_cast<std::size_t>(Random::Range(0, static_cast<int>(ready.size())))]->Button()->Press();
        pressed = true;
    }
}

void HeadlessGameFrameTimes(benchmark::State& state)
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

    std::vector<double> frameMicroseconds, frameCpuMicroseconds;
    double answerFrameMax = 0, answerFrameCpuMax = 0; // the frames that save an answer
    frameMicroseconds.reserve(Frames);
    frameCpuMicroseconds.reserve(Frames);
    int gamesSeen = PlayerData::GamesCount();
    int framesSinceGameOver = 0;
    for (auto _ : state) {
        frameMicroseconds.clear();
        frameCpuMicroseconds.clear();
        for (int frame = 0; frame < Frames; ++frame) {
            pressed = false;
            // The press belongs to the frame: a click is handled inside it, with the answer's save.
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ThreadMicroseconds();
            PlayLikeAPlayer(gamesSeen, framesSinceGameOver);
            driver.Step();
            const double took = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            const double cpu = ThreadMicroseconds() - cpuStart;
            frameMicroseconds.push_back(took);
            frameCpuMicroseconds.push_back(cpu);
            if (pressed) {
                answerFrameMax = std::max(answerFrameMax, took);
                answerFrameCpuMax = std::max(answerFrameCpuMax, cpu);
            }
            quiet.Clear();
        }
    }
    const auto report = [&](std::vector<double> sorted, const std::string& suffix) {
        std::sort(sorted.begin(), sorted.end());
        auto at = [&](double quantile) { return sorted[static_cast<std::size_t>(quantile * (sorted.size() - 1))]; };
        state.counters["p50_" + suffix] = at(0.5);
        state.counters["p99_" + suffix] = at(0.99);
        state.counters["p99.9_" + suffix] = at(0.999);
        state.counters["max_" + suffix] = sorted.back();
    };
    report(frameMicroseconds, "us");
    report(frameCpuMicroseconds, "cpu_us");
    // The first second holds one-off costs (the first card's fonts are looked up then).
    state.counters["max_after_first_second_cpu_us"] =
        *std::max_element(frameCpuMicroseconds.begin() + 60, frameCpuMicroseconds.end());
    state.counters["answer_frames_max_us"] = answerFrameMax;
    state.counters["answer_frames_max_cpu_us"] = answerFrameCpuMax;
    state.counters["games"] = PlayerData::GamesCount();
    state.counters["days_total"] = PlayerData::AllDaysCount() + PlayerData::DaysPerGameCount();
}
BENCHMARK(HeadlessGameFrameTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
