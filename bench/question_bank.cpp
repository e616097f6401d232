// Cost of the question bank: one draw from a 200-question pool (the hash, the store read of the games
// count and the pool's bookkeeping), and loading a bank of 1,000 questions from its JSON text.

#include <benchmark/benchmark.h>

#include "bench/BankCopies.h"
#include "bench/ScratchDataDir.h"

#include <filesystem>
#include <random>
#include <string>

#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/objects/World.h"

namespace {

// A bank shaped like the shipped one: six texts of a sentence or two and three answers per question.
std::string BankText(int questions)
{
    const std::string sentence = "The council asks whether the treasury should fund the new harbour this year";
    std::string text = "[";
    for (int n = 1; n <= questions; ++n) {
        if (n > 1)
            text += ",\n";
        text += "{\"" + std::to_string(n) + "\":{\"question\":{";
        const char* languages[] = {"en", "ru", "de", "es", "fr", "pt_BR"};
        for (int l = 0; l < 6; ++l)
            text += std::string(l ? "," : "") + "\"" + languages[l] + "\":\"" + sentence + " " + std::to_string(n) + "?\"";
        text += "},\"answers\":{";
        const char* answers[] = {"yes", "no", "later"};
        for (int a = 0; a < 3; ++a)
            text += std::string(a ? "," : "") + "\"" + answers[a] + "\":{\"finance\":" + std::to_string(n % 7 - 3) +
                    ",\"authority\":" + std::to_string(a - 1) + ",\"crime\":2,\"military\":-1,\"science\":" +
                    std::to_string(n % 3) + "}";
        text += "}}}";
    }
    return text + "]";
}

void QuestionDrawFrom200(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink quiet;
    QuestionsStorage::SetAllQuestions(Balance::Parse(BankText(200)));
    PlayerData::SetGamesCount(17);
    QuestionsStorage::SetQuestions(QuestionsStorage::AllQuestions());
    for (auto _ : state) {
        benchmark::DoNotOptimize(QuestionsStorage::GetRandomQuestion());
        // Keep the pool from emptying: a refill rewrites the stored exclusion list, a disk save that
        // happens once per pass and is measured by the store's own write benchmark.
        if (QuestionsStorage::Questions().Size() == 1) {
            state.PauseTiming();
            QuestionsStorage::SetQuestions(QuestionsStorage::AllQuestions());
            state.ResumeTiming();
        }
    }
    QuestionsStorage::SetQuestions(std::nullopt);
}
BENCHMARK(QuestionDrawFrom200);

void BankParse1000(benchmark::State& state)
{
    const auto text = BankText(1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Balance::Parse(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BankParse1000)->Unit(benchmark::kMillisecond);

// The shipped bank and 16 copies of its cards: the parse's cost per byte stays flat.
void BankParseShipped(benchmark::State& state)
{
    const std::string text = BankCopies::Of(BankCopies::ShippedText(), static_cast<int>(state.range(0)));
    Engine::CapturingLogSink quiet;
    for (auto _ : state)
        benchmark::DoNotOptimize(Balance::Parse(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BankParseShipped)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

void BankInitData1000(benchmark::State& state)
{
    const auto text = BankText(1000);
    Engine::CapturingLogSink quiet; // the "Time: " line of every load
    for (auto _ : state) {
        Balance::InitData([&] { return std::optional<std::string>(text); });
        quiet.Clear();
    }
}
BENCHMARK(BankInitData1000)->Unit(benchmark::kMillisecond);

} // namespace
