// quorvane-balance: plays the question bank automatically in the simulator's own scene, headless, and
// prints its statistics; also writes a designer report (a Markdown table and an SVG picture) of how
// long games last and which indicator ends them, per start value.

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/Balance.h"
#include "platform/time/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/services/Random.h"
#include "platform/scenes/SceneManager.h"
#include "platform/text/TextResources.h"
#include "platform/objects/World.h"
#include "tools/AutoPlay.h"
#include "tools/AutoPlayScene.h"
#include "tools/BalanceReport.h"
#include "tools/TempDirectory.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* Usage =
    "Usage: quorvane-balance [options]\n"
    "Plays the question bank automatically for the start values 5 ... 30 and reports how long games last.\n"
    "  --games N       games per start value (default 10000; at least 1)\n"
    "  --bank FILE     measure this question bank instead of the shipped one\n"
    "  --report DIR    where the designer report goes (default: balance-report)\n"
    "  --seed N        fixes the random answer choices (default: a fresh seed, printed)\n"
    "  --data-dir DIR  play on this data directory (default: a temporary one; the simulation\n"
    "                  rewrites the list of asked questions of the directory it plays on)\n"
    "  --assets DIR    read the shipped assets from here\n"
    "  --help          show this text\n";

struct Options {
    int games = 10000;
    std::optional<fs::path> bank;
    fs::path report = "balance-report";
    std::optional<unsigned> seed;
    std::optional<fs::path> dataDir;
    std::optional<fs::path> assetsDir;
    bool help = false;
    std::vector<std::string> errors;
};

template <class T> std::optional<T> ParseNumber(const std::string& text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                options.errors.push_back(argument + " needs a value");
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--games") {
            if (const auto text = value()) {
                const auto games = ParseNumber<int>(*text);
                if (!games)
                    options.errors.push_back("--games takes a whole number, not \"" + *text + "\"");
                else if (*games < 1)
                    options.errors.push_back("--games must be at least 1 (got " + *text +
                                             "): the statistics are shares and averages over the games played");
                else
                    options.games = *games;
            }
        } else if (argument == "--seed") {
            if (const auto text = value()) {
                if (const auto seed = ParseNumber<unsigned>(*text))
                    options.seed = *seed;
                else
                    options.errors.push_back("--seed takes a whole number from 0, not \"" + *text + "\"");
            }
        } else if (argument == "--bank") {
            if (const auto text = value())
                options.bank = *text;
        } else if (argument == "--report") {
            if (const auto text = value())
                options.report = *text;
        } else if (argument == "--data-dir") {
            if (const auto text = value())
                options.dataDir = *text;
        } else if (argument == "--assets") {
            if (const auto text = value())
                options.assetsDir = *text;
        } else {
            options.errors.push_back("unknown option \"" + argument + "\"");
        }
    }
    return options;
}

std::optional<std::string> ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The simulator loads the bank as the game does, from the assets folder. To measure another bank, the
// run reads a copy of the assets folder in which only the bank differs (links to everything else).
void MirrorAssetsWithBank(const fs::path& assets, const fs::path& bank, const fs::path& mirror)
{
    fs::create_directories(mirror / "resources");
    for (const auto& entry : fs::directory_iterator(assets))
        if (entry.path().filename() != "resources")
            fs::create_symlink(fs::absolute(entry.path()), mirror / entry.path().filename());
    const std::set<std::string> bankNames = {"state_questions.json", "state_questions.txt", "state_questions.xml",
                                             "state_questions.bytes"};
    if (fs::is_directory(assets / "resources"))
        for (const auto& entry : fs::directory_iterator(assets / "resources"))
            if (!bankNames.count(entry.path().filename().string()))
                fs::create_symlink(fs::absolute(entry.path()), mirror / "resources" / entry.path().filename());
    fs::copy_file(bank, mirror / "resources" / "state_questions.json");
}

// The start value the game gives its indicators, when all five share one.
std::optional<int> GameStartValue()
{
    const auto text = Engine::TextResources::Load("indicators");
    if (!text)
        return std::nullopt;
    try {
        const auto settings = nlohmann::json::parse(*text);
        std::optional<int> shared;
        for (const char* type : {"Finance", "Authority", "Crime", "Military", "Science"}) {
            const int value = settings.at(type).at("StartValue").get<int>();
            if (shared && *shared != value)
                return std::nullopt;
            shared = value;
        }
        return shared;
    } catch (const nlohmann::json::exception& error) {
        Engine::Log::Warning(std::string("quorvane-balance: the indicator settings cannot be read: ") + error.what());
        return std::nullopt;
    }
}

bool WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

int Run(const Options& options)
{
    if (options.assetsDir)
        Engine::Paths::SetAssetsDir(*options.assetsDir);
    const fs::path assets = Engine::Paths::AssetsDir();

    std::optional<TempDirectory> scratch;
    if (!options.dataDir || options.bank)
        scratch.emplace("quorvane-balance");
    if (options.dataDir) {
        fs::create_directories(*options.dataDir);
        Engine::Paths::SetDataDir(*options.dataDir);
        std::fprintf(stderr, "quorvane-balance: playing on %s; its list of asked questions changes\n",
                     options.dataDir->string().c_str());
    } else {
        fs::create_directories(scratch->Path() / "data");
        Engine::Paths::SetDataDir(scratch->Path() / "data");
    }
    if (options.bank) {
        const auto text = ReadFile(*options.bank);
        if (!text) {
            std::fprintf(stderr, "quorvane-balance: cannot read the bank %s\n", options.bank->string().c_str());
            return 1;
        }
        try {
            (void)Balance::Parse(*text);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "quorvane-balance: %s is not a question bank: %s\n", options.bank->string().c_str(),
                         error.what());
            return 1;
        }
        MirrorAssetsWithBank(assets, *options.bank, scratch->Path() / "assets");
        Engine::Paths::SetAssetsDir(scratch->Path() / "assets");
    }

    const unsigned seed = options.seed ? *options.seed : std::random_device{}();
    Engine::Random::InitState(static_cast<int>(seed));

    BalanceReport report;
    std::optional<std::string> statistics;
    const int token = 0;
    AutoPlay::GameFinished().Subscribe(&token, [&report](const AutoPlayGame& game) { report.Add(game); });
    AutoPlay::Finished().Subscribe(&token, [&statistics](const std::string& text) { statistics = text; });

    Engine::World::Reset();
    AutoPlayScene::Register(options.games);
    Engine::SceneManager::LoadScene(AutoPlayScene::Name);
    Engine::HeadlessDriver driver;
    driver.Step();
    const auto gameStartValue = GameStartValue();
    Engine::World::Reset();
    Engine::Preferences::ResetDefault();
    AutoPlay::GameFinished().Unsubscribe(&token);
    AutoPlay::Finished().Unsubscribe(&token);

    if (!statistics) {
        std::fprintf(stderr, "quorvane-balance: the simulation did not finish; see the log above\n");
        return 1;
    }
    std::printf("%s", statistics->c_str());
    std::printf("\nseed %u, %d games per start value\n\n%s", seed, options.games,
                report.Table(gameStartValue).c_str());
    if (gameStartValue) {
        const auto* run = report.RunFor(*gameStartValue);
        std::printf("\nThe game's start value %d %s the balance goal.\n", *gameStartValue,
                    run && run->MeetsGoal() ? "meets" : "misses");
    }

    std::error_code error;
    fs::create_directories(options.report, error);
    const fs::path table = options.report / "balance-report.md";
    const fs::path picture = options.report / "balance-report.svg";
    const std::string markdown = "# Balance report\n\nseed " + std::to_string(seed) + ", " +
                                 std::to_string(options.games) + " games per start value" +
                                 (options.bank ? ", bank " + options.bank->string() : std::string()) + "\n\n```\n" +
                                 *statistics + "```\n\n" + report.Table(gameStartValue) +
                                 "\n![Game lengths and ending indicators](balance-report.svg)\n";
    if (!WriteFile(table, markdown) || !WriteFile(picture, report.Svg(gameStartValue))) {
        std::fprintf(stderr, "quorvane-balance: cannot write the report into %s\n", options.report.string().c_str());
        return 1;
    }
    std::printf("\nReport: %s, %s\n", table.string().c_str(), picture.string().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    if (options.help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (!options.errors.empty()) {
        for (const auto& error : options.errors)
            std::fprintf(stderr, "quorvane-balance: %s\n", error.c_str());
        std::fputs(Usage, stderr);
        return 2;
    }
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvane-balance: %s\n", error.what());
        return 1;
    }
}
