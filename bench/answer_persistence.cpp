// What one answer costs the disk, beside the floor it stands on: one SQLite WAL commit of six upserts
// (the answer writes five indicator values and the answered mark) on the same disk, in the same run.
// The store folds its WAL back as it goes; "wal_kb" is the largest WAL seen, which shows it did. Back to
// back, no writer pauses and the store's own thread sometimes waits for the fold; at the game's pace (a
// pause after each answer: the game's second between answers, shortened to 10 ms) it never does.
// Folding back costs two syncs of the disk, so the figures follow the disk's sync time, measured
// beside them as OnePageSynced.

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
#include "data/IndicatorType.h"
#include "data/PlayerData.h"
#include "platform/services/Log.h"

namespace {

// A store the size of a played one: the player record and a long exclusion list.
void FillLikeAPlayedStore()
{
    PlayerData::SetGamesCount(40);
    PlayerData::SetMaxDaysPerGameCount(31);
    PlayerData::SetAllDaysCount(512);
    PlayerData::SetName("Ada");
    (void)PlayerData::UserId();
    for (int number = 0; number < 120; ++number)
        PlayerData::AddExcludedQuestion(number);
    PlayerData::SetCurrentQuestionID(121);
}

constexpr auto Pause = std::chrono::milliseconds(10);

std::uintmax_t WalBytes(const std::filesystem::path& dataDir)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(dataDir / "preferences.sqlite-wal", error);
    return error ? 0 : size;
}

// state.range(0): 1 pauses after each answer (outside the measured time).
void OneAnswerPersisted(benchmark::State& state)
{
    ScratchDataDir dataDir;
    Engine::CapturingLogSink quiet;
    FillLikeAPlayedStore();
    // Closed and opened again: the WAL of the filling does not count.
    Engine::Preferences::ResetDefault();
    const bool paced = state.range(0) != 0;
    std::uintmax_t largestWal = 0;
    int value = 10;
    for (auto _ : state) {
        value = value == 10 ? 11 : 10;
        const auto started = std::chrono::steady_clock::now();
        {
            CORE::DataStore::WriteBatch batch;
            for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                                       IndicatorType::Military, IndicatorType::Science})
                PlayerData::SetIndicatorValue(type, value);
            PlayerData::SetAnswered({121, value});
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        largestWal = std::max(largestWal, WalBytes(dataDir.Path()));
        if (paced)
            std::this_thread::sleep_for(Pause);
    }
    state.counters["wal_kb"] = static_cast<double>(largestWal) / 1024;
}
BENCHMARK(OneAnswerPersisted)
    ->ArgName("paced")
    ->Arg(0)
    ->Iterations(8000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(OneAnswerPersisted)
    ->ArgName("paced")
    ->Arg(1)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void SqliteWalCommitOfSixUpserts(benchmark::State& state)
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
    const bool paced = state.range(0) != 0;
    int turn = 0;
    for (auto _ : state) {
        turn ^= 1;
        const auto started = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const std::string& key : keys) {
            sqlite3_bind_text(upsert, 1, key.c_str(), -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, values[turn].c_str(), -1, SQLITE_STATIC);
            sqlite3_step(upsert);
            sqlite3_reset(upsert);
        }
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (paced)
            std::this_thread::sleep_for(Pause);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(SqliteWalCommitOfSixUpserts)
    ->ArgName("paced")
    ->Arg(0)
    ->Iterations(8000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(SqliteWalCommitOfSixUpserts)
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
