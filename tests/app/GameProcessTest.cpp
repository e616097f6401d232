// The real game binary as a process: killed at random moments and relaunched, a second copy started on
// the same data directory, a store met under another cipher key.

#include <fcntl.h>
#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/DataStore.h"
#include "data/StoryState.h"
#include "data/PlayerData.h"
#include "platform/services/DataDirLock.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "support/DataStoreTest.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// The game started headless on a data directory, its standard output and error going to a file.
class GameRun {
public:
    // A launcher (prlimit, strace) runs the game as its own child with its own arguments before it.
    GameRun(const std::filesystem::path& dataDir, const std::filesystem::path& output, std::vector<std::string> options,
            const std::map<std::string, std::string>& environment = {}, std::vector<std::string> launcher = {})
        : output(output)
    {
        std::vector<std::string> arguments = launcher;
        arguments.push_back(QUORVANE_BINARY);
        arguments.push_back("--headless");
        arguments.push_back("--data-dir");
        arguments.push_back(dataDir.string());
        arguments.insert(arguments.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        std::vector<std::string> variables;
        for (char** variable = environ; *variable; ++variable) {
            const std::string text = *variable;
            if (!environment.count(text.substr(0, text.find('='))))
                variables.push_back(text);
        }
        for (const auto& [name, value] : environment)
            variables.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~GameRun()
    {
        if (pid > 0 && !status) {
            ::kill(pid, SIGKILL);
            Wait();
        }
        std::error_code error;
        std::filesystem::remove(output, error); // it lies beside the data directory, outside its clean-up
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool Started() const { return pid > 0; }
    // Whether the process has ended by itself (without waiting).
    bool Ended()
    {
        int raw = 0;
        if (!status && ::waitpid(pid, &raw, WNOHANG) == pid)
            status = raw;
        return status.has_value();
    }
    int Wait()
    {
        int raw = 0;
        if (!status && ::waitpid(pid, &raw, 0) == pid)
            status = raw;
        return status.value_or(-1);
    }
    void Kill()
    {
        ::kill(pid, SIGKILL);
        Wait();
    }
    int ExitCode() { return WIFEXITED(Wait()) ? WEXITSTATUS(Wait()) : -1; }

    // How often the text was written so far; reads only what is new since the last call.
    std::size_t CountInOutput(const std::string& part)
    {
        std::ifstream file(output, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(read));
        std::string added((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        const auto lastLine = added.rfind('\n');
        if (lastLine == std::string::npos)
            return counted;
        added.resize(lastLine + 1);
        read += added.size();
        for (auto at = added.find(part); at != std::string::npos; at = added.find(part, at + part.size()))
            ++counted;
        return counted;
    }

    // Everything written so far.
    std::string Output() const
    {
        std::ifstream file(output, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path output;
    std::size_t read = 0, counted = 0;
    pid_t pid = -1;
    std::optional<int> status;
};

// What the store holds of the game, the fields each step of the day loop logs.
struct GameState {
    int current = -1;
    int days = 0;
    std::array<int, 5> values{};
    std::optional<std::pair<int, int>> answered;
    std::string story; // the marks and the schedule, as the log line's "; story: " part
    int games = 0, best = 1, total = 0;
    int reigns = 0; // in the chronicle, kept and folded

    bool operator==(const GameState&) const = default;
    std::string Text() const
    {
        std::string text = "question " + std::to_string(current) + ", day " + std::to_string(days) + ", values ";
        for (std::size_t i = 0; i < values.size(); ++i)
            text += (i ? "," : "") + std::to_string(values[i]);
        text += answered ? ", answered " + std::to_string(answered->first) + " day " + std::to_string(answered->second)
                         : std::string(", not answered");
        if (!story.empty())
            text += "; story: " + story;
        return text + "; games " + std::to_string(games) + ", best " + std::to_string(best) + ", total days " +
               std::to_string(total) + ", reigns " + std::to_string(reigns);
    }
};

// The game part of a logged line: "question 12, day 3, values 16,15,17,16,14, answered 12 day 4".
bool ParseGame(const std::string& text, GameState& state)
{
    int q = 0, d = 0, a = 0, ad = 0;
    std::array<int, 5> v{};
    int used = 0;
    if (std::sscanf(text.c_str(), "question %d, day %d, values %d,%d,%d,%d,%d%n", &q, &d, &v[0], &v[1], &v[2], &v[3],
                    &v[4], &used) != 7)
        return false;
    state.current = q;
    state.days = d;
    state.values = v;
    const std::string rest = text.substr(static_cast<std::size_t>(used));
    if (std::sscanf(rest.c_str(), ", answered %d day %d", &a, &ad) == 2)
        state.answered = std::pair{a, ad};
    else if (rest.rfind(", not answered", 0) == 0)
        state.answered.reset();
    else
        return false;
    const auto story = rest.find("; story: ");
    state.story = story == std::string::npos ? std::string() : rest.substr(story + 9);
    return true;
}

class GameProcess : public TestSupport::DataStoreTest {
protected:
    // The store as the game left it, read without writing; a store that does not open fails the test.
    GameState ReadStore()
    {
        Engine::Preferences::ResetDefault();
        log.Clear();
        EXPECT_NE(CORE::DataStore::CheckCipherKey(), CORE::DataStore::KeyCheck::Mismatch);
        auto& store = Store();
        const auto number = [&](const char* name, int absent) {
            return store.ContainsKey(name) ? store.TryGetInt(name).value_or(INT_MIN) : absent;
        };
        GameState state;
        state.current = number("CurrentQuestionID", -1);
        state.days = number("DaysPerGameCount", 0);
        const char* names[] = {"FinanceCount", "AuthorityCount", "CrimeCount", "MilitaryCount", "ScienceCount"};
        for (std::size_t i = 0; i < 5; ++i)
            state.values[i] = number(names[i], 0);
        if (store.ContainsKey("AnsweredQuestion")) {
            const auto answered = store.GetIntArray("AnsweredQuestion");
            EXPECT_TRUE(answered && answered->size() == 2);
            if (answered && answered->size() == 2)
                state.answered = std::pair{(*answered)[0], (*answered)[1]};
        }
        state.story = StoryState::Stored().Text();
        state.games = number("GamesCount", 0);
        state.best = number("MaxDaysPerGameCount", 1);
        state.total = number("AllDaysCount", 0);
        // The chronicle: each finished game once, each ending found and each achievement once.
        const auto strings = [&](const char* name) {
            return store.ContainsKey(name) ? store.GetStringArray(name).value_or(std::vector<std::string>{"(undecodable)"})
                                           : std::vector<std::string>{};
        };
        const auto kept = strings("ChronicleReigns");
        const auto folded = store.ContainsKey("ChronicleFolded") ? store.GetIntArray("ChronicleFolded").value_or(std::vector<int>{})
                                                                 : std::vector<int>{};
        state.reigns = static_cast<int>(kept.size()) + (folded.size() == 2 ? folded[0] : 0);
        EXPECT_EQ(state.reigns, state.games) << "every finished game is one reign of the chronicle";
        auto endings = strings("EndingsFound"), achievements = strings("Achievements");
        for (auto* list : {&endings, &achievements}) {
            std::sort(list->begin(), list->end());
            EXPECT_EQ(std::adjacent_find(list->begin(), list->end()), list->end()) << "stored twice";
        }
        for (const auto& reign : kept) {
            std::istringstream words(reign);
            std::string name, number, days, ending;
            words >> name >> number >> days >> ending;
            EXPECT_TRUE(std::binary_search(endings.begin(), endings.end(), ending)) << reign << ": its ending is not found";
        }
        for (const auto& line : log.Lines())
            ADD_FAILURE() << "opening the store after a kill logged: " << line.text;
        Engine::Preferences::ResetDefault();
        return state;
    }
};

// Applies one logged step of the day loop to the model of the store; false (with a failure) when the
// step could not follow the state before it.
struct Model {
    std::vector<GameState> steps; // the state before the launch, then after each logged step
    int answers = 0, gamesOver = 0, resumes = 0, resumedAfterAnswer = 0, resumedWithMarks = 0, resumedWithSchedule = 0;

    void Apply(const std::string& line)
    {
        static const std::string Prefix = "GameController: ";
        if (line.rfind(Prefix, 0) != 0)
            return;
        const std::string message = line.substr(Prefix.size());
        const auto colon = message.find(": ");
        if (colon == std::string::npos)
            return;
        const std::string kind = message.substr(0, colon), rest = message.substr(colon + 2);
        GameState state = steps.back();
        if (kind == "the stored game resumes") {
            GameState logged = state;
            ASSERT_TRUE(ParseGame(rest, logged)) << line;
            EXPECT_EQ(logged.Text(), state.Text()) << "the resumed game is not the stored one";
            ++resumes;
            if (state.answered && state.answered->first == state.current)
                ++resumedAfterAnswer;
            resumedWithMarks += state.story.find("marks ") != std::string::npos;
            resumedWithSchedule += state.story.find("due ") != std::string::npos;
            return;
        }
        if (kind == "a new game starts") {
            EXPECT_EQ(state.current, -1) << "a new game replaced one in progress: " << line;
            ASSERT_TRUE(ParseGame(rest, state)) << line;
        } else if (kind == "a card is drawn" || kind == "the next day's card is drawn") {
            const auto values = state.values;
            ASSERT_TRUE(ParseGame(rest, state)) << line;
            EXPECT_EQ(state.values, values) << "a draw changed the indicators: " << line;
            EXPECT_FALSE(state.answered) << line;
        } else if (kind == "the game is abandoned") {
            ASSERT_TRUE(ParseGame(rest, state)) << line;
            EXPECT_EQ(state.current, -1) << line;
            EXPECT_FALSE(state.answered) << line;
        } else if (kind == "the card is answered") {
            const GameState before = state;
            EXPECT_FALSE(before.answered && before.answered->first == before.current)
                << "question " << before.current << " answered a second time: " << line;
            ASSERT_TRUE(ParseGame(rest, state)) << line;
            EXPECT_EQ(state.current, before.current) << line;
            EXPECT_EQ(state.days, before.days) << line;
            ASSERT_TRUE(state.answered) << line;
            EXPECT_EQ(state.answered->first, before.current) << line;
            ++answers;
        } else if (kind.rfind("the game is over after ", 0) == 0) {
            int days = 0, games = 0, best = 0, total = 0;
            ASSERT_EQ(std::sscanf(message.c_str(), "the game is over after %d days: games %d, best %d, total days %d",
                                  &days, &games, &best, &total),
                      4)
                << line;
            EXPECT_EQ(days, state.answered ? state.answered->second : state.days) << line;
            EXPECT_EQ(games, state.games + 1) << line;
            EXPECT_EQ(total, state.total + days) << line;
            EXPECT_EQ(best, std::max(state.best, days)) << line;
            state.games = games;
            state.best = best;
            state.total = total;
            ++state.reigns;
            state.current = -1;
            state.days = 0;
            state.answered.reset();
            ++gamesOver;
        } else {
            return;
        }
        steps.push_back(state);
    }
};

// Killed with SIGKILL at random moments, most of them in the second after an answer (while the answer
// is stored and the next card not yet drawn), and relaunched each time: every relaunch finds the
// store open, resumes exactly the state of the last step that reached it (the story's marks and
// scheduled cards included: the shipped bank's chains), never applies an answer twice, and the
// statistics move only with finished games.
TEST_F(GameProcess, KilledAtAnyMomentResumesFromTheLastStoredStep)
{
#if defined(__SANITIZE_ADDRESS__)
    // Each launch of the sanitized game takes several times longer; a game lasts some twenty answers
    // and most launches see one or two, so this many still span several games.
    constexpr int Kills = 80;
#else
    constexpr int Kills = 200;
#endif
    const unsigned seed = [] {
        const char* chosen = std::getenv("QUORVANE_KILL_SEED");
        return chosen ? static_cast<unsigned>(std::strtoul(chosen, nullptr, 10)) : 20261224u;
    }();
    std::mt19937 random(seed);
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    // The steps are read from the terminal, which shows info lines with --verbose only.
    const std::vector<std::string> options = {"--autoplay", "--verbose", "--frames", "1000000000"};

    Model model;
    model.steps.push_back(ReadStore());
    int afterAnswer = 0, atRandom = 0, lastStepLost = 0, overrun = 0;
    const auto started = Clock::now();
    for (int kill = 0; kill < Kills; ++kill) {
        GameRun game(dataDir.Path(), output, options);
        ASSERT_TRUE(game.Started());
        const auto launched = Clock::now();
        // Most kills wait for one or two answers and then a moment inside the second that follows
        // (a second of game time is some milliseconds here); the rest come at any moment.
        const bool biased = kill == 0 || std::uniform_int_distribution<int>(0, 9)(random) < 7;
        const std::size_t answersToWait = std::uniform_int_distribution<std::size_t>(1, 2)(random);
        const auto delay = biased ? std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random))
                                  : std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200000)(random));
        std::optional<Clock::time_point> killAt = biased ? std::nullopt : std::optional(launched + delay);
        while (true) {
            ASSERT_FALSE(game.Ended()) << "the game ended by itself:\n" << game.Output();
            if (!killAt && game.CountInOutput("GameController: the card is answered") >= answersToWait)
                killAt = Clock::now() + delay;
            if (killAt && Clock::now() >= *killAt)
                break;
            // The first launch sets up a fresh data directory and must get as far as the policy.
            const auto budget = std::chrono::milliseconds(kill == 0 ? 10000 : 1500);
            if (Clock::now() - launched > budget) {
                ++overrun; // a slow machine: kill anyway
                std::string steps;
                for (const auto& line : Lines(game.Output()))
                    if (line.find("GameController") != std::string::npos || line.find("rror") != std::string::npos)
                        steps += line + "\n";
                std::printf("kill test: launch %d overran; its steps:\n%s\n", kill, steps.c_str());
                break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        game.Kill();
        (biased ? afterAnswer : atRandom)++;

        const std::string text = game.Output();
        if (kill == 0) {
            EXPECT_NE(text.find("AutoPlayer: the privacy policy is accepted"), std::string::npos)
                << "the first launch on a fresh data directory accepts the policy:\n" << text;
        }
        const std::size_t before = model.steps.size();
        for (const auto& line : Lines(text)) {
            model.Apply(line);
            if (testing::Test::HasFatalFailure() || testing::Test::HasNonfatalFailure()) {
                ADD_FAILURE() << "launch " << kill << ", at: " << line;
                return;
            }
        }
        const GameState stored = ReadStore();
        // The last logged step is written before its commit: it is there, or the one before it is.
        const GameState& last = model.steps.back();
        if (stored == last) {
        } else if (model.steps.size() > before && stored == model.steps[model.steps.size() - 2]) {
            ++lastStepLost;
            model.steps.pop_back();
        } else {
            FAIL() << "launch " << kill << ": the store holds " << stored.Text() << "\nthe last logged step "
                   << last.Text() << "\nthe output:\n" << text;
        }
        model.steps = {model.steps.back()};
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("kill test: seed %u, %d kills (%d in the second after an answer, %d at random moments, %d overran) "
                "in %.1f s; %d answers, %d games over, %d resumes (%d after an answered card), %d kills took "
                "the last step back; %d resumes with the reign's marks, %d with a scheduled card\n",
                seed, Kills, afterAnswer, atRandom, overrun, seconds, model.answers, model.gamesOver, model.resumes,
                model.resumedAfterAnswer, lastStepLost, model.resumedWithMarks, model.resumedWithSchedule);
    if (Kills >= 200) { // the sanitized run is too short for that
        EXPECT_GT(model.gamesOver, 1) << "the kills should span several games";
    }
    EXPECT_GT(model.resumedAfterAnswer, 0);
}

std::uintmax_t SizeOrZero(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Killed inside the writes of its very first launch (at a seeded sample of its SQLite writes, at the
// sync and at the rename that give the new store its name), the game leaves a data directory whose
// next launch saves: no launch ever meets a half-made store it refuses.
TEST_F(GameProcess, KilledInsideTheFirstLaunchsWritesTheNextLaunchSaves)
{
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    const std::vector<std::string> options = {"--autoplay", "--frames", "400"};
    // The leak checker of a sanitized build cannot run under ptrace.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::map<std::string, std::string> traced = {
        {"ASAN_OPTIONS", std::string(sanitizer ? sanitizer : "") + (sanitizer && *sanitizer ? ":" : "") + "detect_leaks=0"}};
    // How many writes a first launch makes, counted by a launch under strace that is not killed.
    const auto countWrites = [&] {
        const auto trace = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".trace");
        GameRun counted(dataDir.Path(), output, options, traced,
                        {"strace", "-f", "-qq", "-o", trace.string(), "-e", "trace=pwrite64"});
        EXPECT_EQ(counted.ExitCode(), 0) << counted.Output();
        std::ifstream in(trace);
        int writes = 0;
        for (std::string line; std::getline(in, line);)
            writes += line.find("pwrite64(") != std::string::npos;
        std::filesystem::remove(trace);
        return writes;
    };
    const int writes = countWrites();
    if (writes == 0 && ReadStore().current < 0)
        GTEST_SKIP() << "strace cannot trace the game here";
    ASSERT_GT(writes, 4);

#if defined(__SANITIZE_ADDRESS__)
    constexpr int OneWriteIn = 8; // each sanitized launch takes several times longer
#else
    constexpr int OneWriteIn = 3;
#endif
    std::mt19937 random(20270102);
    std::vector<std::string> injections = {"fsync:signal=SIGKILL:when=1", "rename:signal=SIGKILL:when=1"};
    for (int write = 1; write <= std::min(writes, 40); ++write)
        if (write <= 4 || std::uniform_int_distribution<int>(1, OneWriteIn)(random) == 1)
            injections.push_back("pwrite64:signal=SIGKILL:when=" + std::to_string(write));

    std::size_t notReached = 0;
    for (const std::string& injection : injections) {
        SCOPED_TRACE(injection);
        Engine::Preferences::ResetDefault();
        std::filesystem::remove_all(dataDir.Path());
        std::filesystem::create_directories(dataDir.Path());
        const std::string syscall = injection.substr(0, injection.find(':'));
        GameRun first(dataDir.Path(), output, options, traced,
                      {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e", "inject=" + injection});
        // A launch makes a few writes more or fewer as its checkpoint thread runs: a late write may not come.
        if (first.ExitCode() == 0) {
            ++notReached;
            continue;
        }

        GameRun next(dataDir.Path(), output, options);
        EXPECT_EQ(next.ExitCode(), 0) << next.Output();
        const std::string text = next.Output();
        EXPECT_EQ(text.find("kept in memory only"), std::string::npos) << text;
        EXPECT_EQ(text.find("progress will not be saved"), std::string::npos) << text;
        const GameState stored = ReadStore();
        EXPECT_TRUE(stored.days > 0 || stored.answered) << "the next launch saved nothing: " << stored.Text();
    }
    EXPECT_LT(notReached, injections.size() / 4) << "most kills should land inside the first launch";
}

// A long autoplay session, closed and killed: the WAL stays within a few hundred KB all along, and a
// clean exit leaves none.
TEST_F(GameProcess, ALongSessionKeepsTheWalSmall)
{
    constexpr std::uintmax_t Bound = 700 * 1024;
#if defined(__SANITIZE_ADDRESS__)
    const std::string frames = "20000"; // some hundred answers in a sanitized game's few seconds
    constexpr int SeveralGames = 1;
#else
    const std::string frames = "150000"; // some 700 answers
    constexpr int SeveralGames = 2;
#endif
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    const auto wal = dataDir.Path() / "preferences.sqlite-wal";
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        GameRun game(dataDir.Path(), output, {"--autoplay", "--frames", killed ? "1000000000" : frames});
        ASSERT_TRUE(game.Started());
        std::uintmax_t largest = 0;
        const auto started = Clock::now();
        while (!game.Ended()) {
            largest = std::max(largest, SizeOrZero(wal));
            if (killed && Clock::now() - started > std::chrono::milliseconds(800))
                break;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        if (killed)
            game.Kill();
        else
            EXPECT_EQ(game.ExitCode(), 0) << game.Output();
        EXPECT_LE(largest, Bound);
        EXPECT_LE(SizeOrZero(wal), killed ? Bound : 0u);
        const GameState stored = ReadStore();
        EXPECT_GE(stored.games, killed ? SeveralGames + 1 : SeveralGames) << "the session played several games";
    }
}

// Under a file-size limit the store's writes fail with EFBIG instead of a signal, and on a full disk
// with ENOSPC: the player is told once, the log names the cause, the game plays on in memory and exits
// cleanly; so does a relaunch.
TEST_F(GameProcess, AFileSizeLimitOrAFullDiskIsToldAndTheGameExitsCleanly)
{
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    const struct {
        const char* name;
        std::vector<std::string> launcher;
        const char* cause;
    } cases[] = {
        // Room for the store and its shared-memory index (32 KB), not for the WAL of a few answers.
        {"a file-size limit", {"prlimit", "--fsize=65536"}, "(disk I/O error: File too large); the changes stay pending"},
        // A 96 KB disk of its own, mounted where only the game sees it.
        {"a full disk",
         {"unshare", "--mount", "--propagation", "private", "sh", "-c",
          "mount -t tmpfs -o size=96k,mode=700 quorvane-full \"$0\" && exec \"$@\"", dataDir.Path().string()},
         "(database or disk is full); the changes stay pending"},
    };
    for (const auto& testCase : cases) {
        for (int launch = 0; launch < 2; ++launch) {
            SCOPED_TRACE(std::string(testCase.name) + ", launch " + std::to_string(launch));
            GameRun game(dataDir.Path(), output, {"--autoplay", "--frames", "3000"}, {}, testCase.launcher);
            ASSERT_TRUE(game.Started());
            const int status = game.Wait();
            const std::string text = game.Output();
            if (testCase.launcher[0] == "unshare" && text.rfind("unshare: ", 0) == 0)
                GTEST_SKIP() << "no mount namespace here: " << text;
            ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ":\n" << text;
            EXPECT_EQ(WEXITSTATUS(status), 0) << text;
            EXPECT_NE(text.find(testCase.cause), std::string::npos) << text;
            std::size_t told = 0;
            for (auto at = text.find("The player is told that progress will not be saved: could not save ");
                 at != std::string::npos; at = text.find("The player is told that progress will not be saved", at + 1))
                ++told;
            EXPECT_EQ(told, 1u) << text;
        }
    }
}

// Without a cipher key the game says so, not that the store belongs to another key, and makes no store.
TEST_F(GameProcess, AnEmptyCipherKeyIsNamedAndNoStoreIsMade)
{
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    std::ofstream(dataDir.Path() / "settings.json") << R"({"PreferenceCipherKey": ""})";
    GameRun game(dataDir.Path(), output, {"--frames", "30"});
    EXPECT_EQ(game.ExitCode(), 4);
    const std::string text = game.Output();
    EXPECT_NE(text.find("the setting PreferenceCipherKey is empty or missing"), std::string::npos) << text;
    EXPECT_EQ(text.find("another preference cipher key"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "preferences.sqlite"));
}

TEST_F(GameProcess, RecordsOptionOpensTheTableRightAfterLoadingWithoutAWindow)
{
    PlayerData::SetAcceptNewTerms(true);
    PlayerData::SetName("Anna");
    PlayerData::SetMaxDaysPerGameCount(9);
    Engine::Preferences::ResetDefault();
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    GameRun run(dataDir.Path(), output, {"--records", "--verbose", "--frames", "2000000"},
                {{Engine::Settings::EnvironmentName("RecordsServerRoot"), ""}});
    ASSERT_TRUE(run.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (run.CountInOutput("RecordsDialog: showing a table of 1 entries") == 0 && !run.Ended() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const std::string text = run.Output();
    run.Kill();
    EXPECT_NE(text.find("RecordsAtStart: opening the records table"), std::string::npos) << text;
    EXPECT_NE(text.find("RecordsDialog: showing a table of 1 entries"), std::string::npos) << text;
}

TEST_F(GameProcess, SecondCopyOnTheSameDataDirectoryIsRefusedAndLeavesTheStoreAlone)
{
    Store().SetInt("GamesCount", 7);
    Engine::Preferences::ResetDefault();
    const auto storeFile = dataDir.Path() / "preferences.sqlite";
    const auto before = std::filesystem::last_write_time(storeFile);
    const auto size = std::filesystem::file_size(storeFile);

    std::string problem;
    auto first = Engine::DataDirLock::Acquire(dataDir.Path(), problem);
    ASSERT_TRUE(first) << problem;
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    GameRun second(dataDir.Path(), output, {"--frames", "30"});
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.ExitCode(), 3);
    EXPECT_NE(second.Output().find("another copy of the game is running on the data directory " +
                                   dataDir.Path().string()),
              std::string::npos)
        << second.Output();
    EXPECT_EQ(std::filesystem::last_write_time(storeFile), before);
    EXPECT_EQ(std::filesystem::file_size(storeFile), size);
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "preferences.sqlite-wal"));
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "logs")) << "the second copy writes no log either";

    first.reset(); // the first copy is gone: the game runs again
    GameRun third(dataDir.Path(), output, {"--frames", "30"});
    EXPECT_EQ(third.ExitCode(), 0) << third.Output();
    EXPECT_EQ(Store().GetInt("GamesCount"), 7);
}

// The HTTP client's and the PostgreSQL client's libraries (with their TLS, Kerberos and LDAP ones) are
// loaded when a request or a connection first needs them, not by a start that needs neither.
TEST_F(GameProcess, AHeadlessStartLoadsNeitherTheHttpNorThePostgresLibrary)
{
    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    GameRun run(dataDir.Path(), output, {"--frames", "1"}, {{"LD_DEBUG", "files"}});
    ASSERT_TRUE(run.Started());
    ASSERT_EQ(run.ExitCode(), 0) << run.Output();
    const std::string text = run.Output();
    EXPECT_NE(text.find("file=libsqlite3.so"), std::string::npos) << "the loader names what it loads:\n" << text;
    for (const char* library : {"libcurl.so", "libpq.so"})
        EXPECT_EQ(text.find(std::string("file=") + library), std::string::npos) << library << " is loaded at start";
}

TEST_F(GameProcess, StoreWrittenUnderAnotherCipherKeyIsRefusedAndKeptAsItWas)
{
    Store().SetInt("GamesCount", 7);
    Store().SetInt("CurrentQuestionID", 12);
    const auto entries = [] {
        std::map<std::string, std::string> all;
        for (const auto& key : Engine::Preferences::Default().Keys())
            all[key] = *Engine::Preferences::Default().GetString(key);
        return all;
    };
    const auto stored = entries();
    Engine::Preferences::ResetDefault();

    const auto output = dataDir.Path().parent_path() / (dataDir.Path().filename().string() + ".out");
    GameRun game(dataDir.Path(), output, {"--frames", "30"},
                 {{Engine::Settings::EnvironmentName("PreferenceCipherKey"), "AnotherKey012345"}});
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.ExitCode(), 4);
    const std::string text = game.Output();
    EXPECT_NE(text.find((dataDir.Path() / "preferences.sqlite").string() +
                        " was written under another preference cipher key"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("AnotherKey012345"), std::string::npos) << "the key is never logged";
    EXPECT_EQ(entries(), stored) << "nothing was written under the other key";
    EXPECT_EQ(Store().GetInt("GamesCount"), 7);
}

} // namespace
