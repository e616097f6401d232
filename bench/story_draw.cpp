// Cost per question of the draw with the story layer: an 800-card bank with 40 chains (a setup card
// whose answer sets a mark and schedules a sequel, the scheduled-only sequel, and a later card that
// needs the mark and a treasury above 3), played a day at a time as the game does it (the due
// follow-up first, else the draw among the cards whose conditions hold, then the answer's marks and
// schedule); beside it, the anchor: the same loop on a plain bank of the same size. And the game's
// own draw, which reads the story state from the player's store, beside the plain bank's.

#include <benchmark/benchmark.h>

#include "bench/ScratchDataDir.h"

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "data/StoryState.h"
#include "platform/services/Log.h"

namespace {

constexpr int Cards = 800;
constexpr int Chains = 40;
constexpr int GamesCount = 17;

std::string Card(int number, const std::string& fields, const std::string& yes, const std::string& no)
{
    std::string text = "{\"" + std::to_string(number) + "\":{\"question\":{";
    const char* languages[] = {"en", "ru", "de", "es", "fr", "pt_BR"};
    for (int l = 0; l < 6; ++l)
        text += std::string(l ? "," : "") + "\"" + languages[l] + "\":\"The council asks about the harbour " +
                std::to_string(number) + "?\"";
    text += "}," + fields + (fields.empty() ? "" : ",") + "\"answers\":{\"yes\":{\"finance\":" +
            std::to_string(number % 7 - 3) + ",\"authority\":1" + yes + "},\"no\":{\"crime\":2,\"science\":-1" + no +
            "}}}}";
    return text;
}

// Chain c: card c sets "chain_c" and schedules card 1000 + c in 2 to 5 days; 2000 + c needs the mark,
// and for one chain in five also an indicator range (a low treasury, a strong army, ...).
std::string BankText(bool story)
{
    std::string text = "[";
    for (int n = 0; n < Cards - (story ? 2 * Chains : 0); ++n) {
        const bool setup = story && n < Chains;
        const std::string mark = "\"chain_" + std::to_string(n) + "\"";
        text += (n ? ",\n" : "") +
                Card(n, "", setup ? ",\"set\":[" + mark + "],\"follow_up\":{\"card\":" + std::to_string(1000 + n) +
                                        ",\"days\":[2,5]}"
                                  : "",
                     setup ? ",\"set\":[\"chain_" + std::to_string(n) + "_no\"]" : "");
    }
    if (story)
        for (int c = 0; c < Chains; ++c) {
            const std::string mark = "\"chain_" + std::to_string(c) + "\"";
            text += ",\n" + Card(1000 + c, "\"requires\":[" + mark + "],\"scheduled_only\":true", "", "");
            const char* ranges[] = {"{\"finance\":{\"max\":6}}", "{\"military\":{\"min\":14}}",
                                    "{\"authority\":{\"min\":4,\"max\":12}}", "{\"science\":{\"max\":8}}",
                                    "{\"crime\":{\"max\":5}}"};
            const std::string range = c % 5 == 0 ? ",\"range\":" + std::string(ranges[c / 5 % 5]) : "";
            text += ",\n" + Card(2000 + c, "\"requires\":[" + mark + "]" + range, "", "");
        }
    return text + "]";
}

void Play(benchmark::State& state, bool story)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink quiet;
    QuestionsStorage::SetAllQuestions(Balance::Parse(BankText(story)));
    const StoryTable& table = QuestionsStorage::AllQuestions().Story();
    QuestionsStorage::SetQuestions(QuestionsStorage::AllQuestions());
    StoryState reign;
    reign.indicators = std::array<int, 5>{10, 10, 10, 10, 10};
    int day = 0;
    std::int64_t followUps = 0;
    const auto canShow = [&reign](int card) {
        const Question* question = QuestionsStorage::AllQuestions().Find(card);
        return question && (!question->Story() || question->Story()->Hold(reign));
    };
    // The indicators walk as a game's do: a step of -3 ... +3 each day on one or two of them.
    std::mt19937 random(7);
    std::vector<std::array<int, 5>> walk(4096);
    std::array<int, 5> values{10, 10, 10, 10, 10};
    for (auto& day : walk) {
        for (int change = 0; change < 2; ++change) {
            int& value = values[random() % 5];
            value = std::clamp(value + static_cast<int>(random() % 7) - 3, 1, 20);
        }
        day = values;
    }
    std::size_t step = 0;
    for (auto _ : state) {
        const Question* shown = nullptr;
        if (story) {
            if (const auto due = reign.TakeDue(day, canShow)) {
                QuestionsStorage::TakeFromPool(*due);
                shown = QuestionsStorage::AllQuestions().Find(*due);
                ++followUps;
            } else {
                shown = QuestionsStorage::GetRandomQuestion(GamesCount, reign).second.get();
            }
            if (const AnswerStory* answer = shown->AnswerStoryAt(day % 2))
                reign.Apply(*answer, table, day, GamesCount);
        } else {
            shown = QuestionsStorage::GetRandomQuestion(GamesCount).second.get();
        }
        benchmark::DoNotOptimize(shown);
        reign.indicators = walk[step++ % walk.size()];
        if (++day == 60 || QuestionsStorage::Questions().Size() <= 100) {
            // A new reign or a new pass: set up outside the measured days, the same for both banks.
            state.PauseTiming();
            if (day == 60) {
                reign.StartReign();
                day = 0;
            }
            if (QuestionsStorage::Questions().Size() <= 100)
                QuestionsStorage::SetQuestions(QuestionsStorage::AllQuestions());
            state.ResumeTiming();
        }
    }
    state.counters["follow-ups %"] = benchmark::Counter(100.0 * static_cast<double>(followUps) /
                                                        static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)));
    QuestionsStorage::SetQuestions(std::nullopt);
    QuestionsStorage::SetAllQuestions({});
}

// The game's own draw: the story state read from the player's store (marks, kept marks, schedule)
// with the games count, as GameController does each day (the indicators come from its widgets).
enum class StoryRead { None, InMemory, FromStore };

void GameDraw(benchmark::State& state, StoryRead read)
{
    const bool story = read != StoryRead::None;
    ScratchDataDir dataDir;
    Engine::CapturingLogSink quiet;
    QuestionsStorage::SetAllQuestions(Balance::Parse(BankText(story)));
    PlayerData::SetGamesCount(GamesCount);
    for (int type = 0; type < 5; ++type)
        PlayerData::SetIndicatorValue(static_cast<IndicatorType>(type), 10);
    if (story) {
        PlayerData::SetStoryMarks({"chain_3", "chain_7", "chain_12"});
        PlayerData::SetStorySchedule({1003, 1000000});
    }
    QuestionsStorage::SetQuestions(QuestionsStorage::AllQuestions());
    StoryState kept = StoryState::Stored();
    kept.indicators = std::array<int, 5>{10, 10, 10, 10, 10};
    for (auto _ : state) {
        if (story) {
            StoryState stored;
            if (read == StoryRead::FromStore) {
                stored = StoryState::Stored();
                stored.indicators = std::array<int, 5>{10, 10, 10, 10, 10};
            }
            StoryState& day = read == StoryRead::FromStore ? stored : kept;
            benchmark::DoNotOptimize(day.TakeDue(0, [](int) { return true; })); // nothing due: day 1000000
            benchmark::DoNotOptimize(QuestionsStorage::GetRandomQuestion(day));
        } else {
            benchmark::DoNotOptimize(QuestionsStorage::GetRandomQuestion());
        }
        if (QuestionsStorage::Questions().Size() <= 100) {
            state.PauseTiming();
            QuestionsStorage::SetQuestions(QuestionsStorage::AllQuestions());
            state.ResumeTiming();
        }
    }
    QuestionsStorage::SetQuestions(std::nullopt);
    QuestionsStorage::SetAllQuestions({});
}

void GameDrawPlainBank800(benchmark::State& state) { GameDraw(state, StoryRead::None); }
BENCHMARK(GameDrawPlainBank800);

// The draw given the story state (as the simulator holds it), with the stored games count.
void GameDrawStoryBank800With40Chains(benchmark::State& state) { GameDraw(state, StoryRead::InMemory); }
BENCHMARK(GameDrawStoryBank800With40Chains);

// The same with the story state read from the player's store first, as the game controller does.
void GameDrawStoryBank800With40ChainsReadFromStore(benchmark::State& state) { GameDraw(state, StoryRead::FromStore); }
BENCHMARK(GameDrawStoryBank800With40ChainsReadFromStore);

void DayOfPlainBank800(benchmark::State& state) { Play(state, false); }
BENCHMARK(DayOfPlainBank800);

void DayOfStoryBank800With40Chains(benchmark::State& state) { Play(state, true); }
BENCHMARK(DayOfStoryBank800With40Chains);

} // namespace
