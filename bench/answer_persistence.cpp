// What one card costs the disk, beside the floor it stands on: the two commits a card makes, in the
// same run on the same disk. The answer's commit writes the five indicator values and the answered
// mark; the next day's commit writes the day count, clears the mark, and rewrites the list of asked
// questions (one longer by the drawn card) and the current card. The floor is the same two SQLite WAL
// commits of as many upserts with values as long. The store folds its WAL back as it goes; "wal_kb" is
// the largest WAL seen, which shows it did. Back to back, no writer pauses and the store's own thread
// sometimes waits for the fold; at the game's pace (a pause after each card: the game's second
// between answers, shortened to 10 ms) it never does. Folding back costs two syncs of the disk, so the
// figures follow the disk's sync time, measured beside them as OnePageSynced.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "bench/ScratchDataDir.h"

#include "core/DataStore.h"
#include "hub/IndicatorType.h"
#include "data/PlayerData.h"
#include "platform/services/Log.h"

namespace {

// The asked questions of a played store: a pass through the shipped bank's 510 cards is a third done.
constexpr int FirstAsked = 170;
constexpr int BankCards = 510;

// A store the size of a played one: the player record and a long exclusion list.
void FillLikeAPlayedStore()
{
    PlayerData::SetGamesCount(40);
    PlayerData::SetMaxDaysPerGameCount(31);
    PlayerData::SetAllDaysCount(512);
    PlayerData::SetName("Ada");
    (void)PlayerData::UserId();
    for (int number = 0; number < FirstAsked; ++number)
        PlayerData::AddExcludedQuestion(number);
    PlayerData::SetCurrentQuestionID(FirstAsked);
}

constexpr auto Pause = std::chrono::milliseconds(10);

std::uintmax_t WalBytes(const std::filesystem::path& dataDir)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(dataDir / "preferences.sqlite-wal", error);
    return error ? 0 : size;
}

// state.range(0): 1 pauses after each card (outside the measured time).
void OneCardPersisted(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink quiet;
    FillLikeAPlayedStore();
    // Closed and opened again: the WAL of the filling does not count.
    Engine::Preferences::ResetDefault();
    const bool paced = state.range(0) != 0;
    std::uintmax_t largestWal = 0;
    int value = 10;
    int card = FirstAsked;
    for (auto _ : state) {
        value = value == 10 ? 11 : 10;
        if (card == BankCards) {
            // The pass is over: the next draw starts a new one with the list emptied (untimed, once
            // per pass, so the list stays as long as a played store's on average).
            state.PauseTiming();
            PlayerData::SetExcludedQuestions({});
            card = 0;
            state.ResumeTiming();
        }
        const auto started = std::chrono::steady_clock::now();
        {
            CORE::DataStore::WriteBatch batch; // the answer
            for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                                       IndicatorType::Military, IndicatorType::Science})
                PlayerData::SetIndicatorValue(type, value);
            PlayerData::SetAnswered({PlayerData::CurrentQuestionID(), value});
        }
        {
            CORE::DataStore::WriteBatch batch; // the next day's card, as GameController::NextDay writes it
            PlayerData::SetDaysPerGameCount(value);
            PlayerData::ClearAnswered();
            PlayerData::AddExcludedQuestion(card);
            PlayerData::SetCurrentQuestionID(card);
        }
        ++card;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        largestWal = std::max(largestWal, WalBytes(dataDir.Path()));
        if (paced)
            std::this_thread::sleep_for(Pause);
    }
    state.counters["wal_kb"] = static_cast<double>(largestWal) / 1024;
}
BENCHMARK(OneCardPersisted)
    ->ArgName("paced")
    ->Arg(0)
    ->Iterations(8000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(OneCardPersisted)
    ->ArgName("paced")
    ->Arg(1)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void SqliteWalCommitsOfOneCard(benchmark::State& state)
{
    ScratchDataDir dataDir;
    const std::string file = (dataDir.Path() / "floor.sqlite").string();
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE preferences (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO preferences (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, &upsert, nullptr);
    // Keys and values as long as the ciphered ones.
    const std::string keys[] = {"RmluYW5jZUNvdW50", "QXV0aG9yaXR5Q291bnQ=", "Q3JpbWVDb3VudA==",
                                "TWlsaXRhcnlDb3VudA==", "U2NpZW5jZUNvdW50", "QW5zd2VyZWRRdWVzdGlvbg=="};
    const std::string values[] = {"MTA=", "MTE="};
    const std::string dayKeys[] = {"RGF5c1BlckdhbWVDb3VudA==", "Q3VycmVudFF1ZXN0aW9uSUQ="};
    const std::string answeredKey = keys[5];
    sqlite3_stmt* remove = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM preferences WHERE key = ?1", -1, &remove, nullptr);
    auto put = [&](const std::string& key, const std::string& value) {
        sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, value.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    };
    // The list of asked questions as long as the store keeps it: the numbers as JSON, ciphered and in
    // Base64 (a third longer); its length follows the pass as the store's does.
    auto askedList = [](int cards) {
        std::string list = "[";
        for (int number = 0; number < cards; ++number)
            list += (number ? "," : "") + std::to_string(number);
        return std::string((list.size() + 1 + 2) / 3 * 4, 'A');
    };
    const bool paced = state.range(0) != 0;
    int turn = 0;
    int card = FirstAsked;
    for (auto _ : state) {
        turn ^= 1;
        if (card == BankCards)
            card = 0;
        const std::string asked = askedList(card + 1);
        const auto started = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const std::string& key : keys)
            put(key, values[turn]);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        put(dayKeys[0], values[turn]);
        sqlite3_bind_text(remove, 1, answeredKey.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(remove);
        sqlite3_reset(remove);
        put("RXhjbHVkZWRRdWVzdGlvbnM=", asked);
        put(dayKeys[1], values[turn]);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        ++card;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (paced)
            std::this_thread::sleep_for(Pause);
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    sqlite3_close(db);
}
BENCHMARK(SqliteWalCommitsOfOneCard)
    ->ArgName("paced")
    ->Arg(0)
    ->Iterations(8000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(SqliteWalCommitsOfOneCard)
    ->ArgName("paced")
    ->Arg(1)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void OnePageSynced(benchmark::State& state)
{
    ScratchDataDir dataDir;
    const auto file = dataDir.Path() / "sync.bin";
    const int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const std::string page(4096, 'p');
    for (auto _ : state)
        if (::pwrite(descriptor, page.data(), page.size(), 0) != static_cast<ssize_t>(page.size()) ||
            ::fdatasync(descriptor) != 0)
            state.SkipWithError("write failed");
    ::close(descriptor);
}
BENCHMARK(OnePageSynced)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

} // namespace
