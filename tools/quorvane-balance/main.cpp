// quorvane-balance: measures the question bank's balance.
//
// By default it plays by the game's own rules (GameRulesPlay) with two player models, a random and a
// thoughtful one, and writes a report (Markdown and two PNG charts) with the verdict against the
// balance goal. With --rules simulator it runs the original auto-play simulator in its own scene,
// headless, and prints its statistics lines, one per start value from 5 to 30, with a table and an SVG
// picture of the same runs.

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

#include <stdlib.h>

#include "data/Balance.h"
#include "data/QuestionsStorage.h"
#include "platform/events/Connection.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/Preferences.h"
#include "platform/services/Random.h"
#include "platform/services/StopRequest.h"
#include "platform/scenes/SceneManager.h"
#include "platform/text/TextResources.h"
#include "platform/objects/World.h"
#include "tools/AutoPlay.h"
#include "tools/AutoPlayScene.h"
#include "tools/BalancePlots.h"
#include "tools/BalanceReport.h"
#include "tools/ChainReport.h"
#include "tools/EndingReport.h"
#include "tools/GameRulesPlay.h"
#include "tools/GameRulesReport.h"
#include "tools/MarkdownCell.h"
#include "tools/TempDirectory.h"
#include "tools/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Goes to standard output for --help and to standard error after bad arguments. The defaults named
// here are repeated from Options and Run, so a change there needs one here.
constexpr const char* Usage =
    "Usage: quorvane-balance [options]\n"
    "Plays the question bank automatically and reports how long games last.\n"
    "  --rules game    (default) the game's own rules and start values, a random and a thoughtful\n"
    "                  player, survival curves and per-card risk, and the verdict on the balance goal\n"
    "  --rules simulator\n"
    "                  the original simulator: every start value 5 ... 30, crime added, bounded only\n"
    "                  from above, questions counted; prints its statistics lines\n"
    "                  (both rules play the bank's story chains as the game does)\n"
    "  --games N       games per player model, or per start value with the simulator (default 10000;\n"
    "                  at least 1; the verdict is judged on 10000)\n"
    "  --bank FILE     measure this question bank instead of the shipped one\n"
    "  --report DIR    where the report goes (default: a new folder under the temporary folder)\n"
    "  --seed N        fixes the random answer choices (default: a fresh seed, printed)\n"
    "  --data-dir DIR  play on this data directory (default: a temporary one; the simulation\n"
    "                  rewrites the list of asked questions of the directory it plays on)\n"
    "  --assets DIR    read the shipped assets from here\n"
    "  --help          show this text\n";

// Picks the function that plays and reports: RunGameRules or RunSimulator.
enum class Rules { Game, Simulator };

// What the command line asked for. An empty optional means the option was not given, and Run then
// picks the default itself: the usual assets folder, a temporary data directory, a new report
// folder, a fresh seed.
struct Options {
    Rules rules = Rules::Game;
    int games = 10000;
    std::optional<fs::path> bank;
    std::optional<fs::path> report;
    // Optional rather than 0 by default, because 0 is a seed the user may ask for.
    std::optional<unsigned> seed;
    std::optional<fs::path> dataDir;
    std::optional<fs::path> assetsDir;
    bool help = false;
    // Parse adds to this list instead of stopping, so several mistakes are shown in one go. A
    // single entry is enough for main to refuse the run.
    std::vector<std::string> errors;
};

// Accepts a text only if the number fills it completely. "12x" stops before the x and gives
// nothing, as do an empty text, a leading space or plus sign, and a value too large for T. For an
// unsigned T a minus sign is refused too, so "-1" does not wrap round to a huge seed.
template <class T> std::optional<T> ParseNumber(const std::string& text)
{
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Neither prints nor exits; main decides what to do with the help flag and the errors. When an
// option is repeated, the last valid value stays.
Options Parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Moves the loop's own index past the value, so that the value is not read as an option in
        // the next round. The next argument is taken whatever it looks like.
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
                // Text that is no number and a number below 1 get different messages: "abc" fails
                // here, "0" parses and fails in the next test. In both cases games keeps its
                // default, which is never played because the error ends the run.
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
        } else if (argument == "--rules") {
            if (const auto text = value()) {
                if (*text == "game")
                    options.rules = Rules::Game;
                else if (*text == "simulator")
                    options.rules = Rules::Simulator;
                else
                    options.errors.push_back("--rules takes game or simulator, not \"" + *text + "\"");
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

// The simulator loads the bank as the game does, from the assets folder. To measure another bank, the
// run reads a copy of the assets folder in which only the bank differs (links to everything else).
void MirrorAssetsWithBank(const fs::path& assets, const fs::path& bank, const fs::path& mirror)
{
    // The resources folder is made as a real directory, not linked like the others: through a
    // link, the bank copied in at the end would land in the shipped assets folder.
    fs::create_directories(mirror / "resources");
    // Link targets are made absolute because a relative one would be resolved from the mirror's
    // folder, not from the current directory.
    for (const auto& entry : fs::directory_iterator(assets))
        if (entry.path().filename() != "resources")
            fs::create_symlink(fs::absolute(entry.path()), mirror / entry.path().filename());
    // The shipped bank is left out under each of these names, so that no form of it lies beside
    // the copy being measured.
    const std::set<std::string> bankNames = {"state_questions.json", "state_questions.txt", "state_questions.xml",
                                             "state_questions.bytes"};
    if (fs::is_directory(assets / "resources"))
        for (const auto& entry : fs::directory_iterator(assets / "resources"))
            if (!bankNames.count(entry.path().filename().string()))
                fs::create_symlink(fs::absolute(entry.path()), mirror / "resources" / entry.path().filename());
    // The copy gets this name whatever the given file is called. copy_file throws if the target
    // exists, so the mirror must be a fresh folder.
    fs::copy_file(bank, mirror / "resources" / "state_questions.json");
}

// The start value the game gives its indicators, when all five share one.
std::optional<int> GameStartValue()
{
    // Nothing comes back in three cases: no settings text, settings that cannot be read, and
    // indicators that start at different values. With 20, 20 and 25 the third one ends the search;
    // with five times 20 the result is 20.
    const auto text = Engine::TextResources::Load("indicators");
    if (!text)
        return std::nullopt;
    // A missing key and a value of the wrong type throw as well as malformed JSON does, and all
    // derive from the exception caught below. They cost a warning and the shared start value, not
    // the run.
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

// If the file cannot be opened, the stream is already in a failed state, the output does nothing
// and the result is false. An existing file of that name is replaced.
bool WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    return static_cast<bool>(file);
}

// The report folder: the one given, else a new one under the temporary folder (kept), so a run never
// writes into the checkout it happens to be started from.
fs::path ReportFolder(const Options& options)
{
    // A given folder may exist already and may hold an earlier report, whose files of the same
    // names are then overwritten.
    if (options.report) {
        fs::create_directories(*options.report);
        return *options.report;
    }
    // mkdtemp writes the folder's final name over the six X's, so it needs a writable,
    // null-terminated buffer and not the string's c_str().
    std::string pattern = (fs::temp_directory_path() / "quorvane-balance-report-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("cannot make a report folder under " + fs::temp_directory_path().string());
    return fs::path(buffer.data());
}

// The number of decimals is passed through the star in the format: Fixed(12.34, 1) gives "12.3".
// Output longer than the buffer would be cut, not overrun.
std::string Fixed(double value, int decimals)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// SIGINT or SIGTERM: the games so far are dropped (a part of the runs would misstate the bank) and the
// run ends as a finished one does, store closed, with a line saying so.
int Stopped(long long gamesPlayed)
{
    std::printf("quorvane-balance: stopped by signal %d after %lld games; no report was written\n",
                Engine::StopRequest::Signal(), gamesPlayed);
    return 0;
}

// The results come in through events: each finished game is added to the report, and the
// statistics text arrives when the whole simulation is done. An empty statistics after the step
// therefore means it never got that far.
int RunSimulator(const Options& options, unsigned seed, const fs::path& reportFolder)
{
    BalanceReport report;
    std::optional<std::string> statistics;
    // Declared after the two locals its handlers capture by reference, so it is destroyed before
    // them.
    Engine::ScopedConnections results;
    results += AutoPlay::GameFinished().Subscribe([&report](const AutoPlayGame& game) { report.Add(game); });
    results += AutoPlay::Finished().Subscribe([&statistics](const std::string& text) { statistics = text; });

    Engine::World::Reset();
    // Registered before LoadScene, which asks for the scene by its name.
    AutoPlayScene::Register(options.games);
    Engine::SceneManager::LoadScene(AutoPlayScene::Name);
    Engine::HeadlessDriver driver;
    // This one step has to carry the whole simulation: nothing steps again before the results are
    // read.
    driver.Step();
    if (Engine::StopRequest::Requested()) {
        Engine::World::Reset();
        Engine::Preferences::ResetDefault();
        // A long long, because the counts are summed over 26 start values, 5 to 30: at 100 million
        // games each that makes 2.6 billion, more than a 32-bit int holds.
        long long games = 0;
        for (const auto& run : report.Runs())
            games += run.games;
        return Stopped(games);
    }
    const auto gameStartValue = GameStartValue();
    Engine::World::Reset();
    // The store has to be closed before this function returns, since the data directory may be the
    // temporary one that Run removes on its way out.
    Engine::Preferences::ResetDefault();

    // Games may already have been added to the report by now, but without the closing statistics
    // nothing is written.
    if (!statistics) {
        std::fprintf(stderr, "quorvane-balance: the simulation did not finish; see the log above\n");
        return 1;
    }
    std::printf("%s", statistics->c_str());
    std::printf("\nseed %u, %d games per start value (the simulator's rules, not the game's: run without "
                "--rules simulator for the verdict)\n\n%s",
                seed, options.games, report.Table(gameStartValue).c_str());

    // The Markdown text refers to the picture by its bare file name, so both files must stay in
    // one folder and the names must agree.
    const fs::path table = reportFolder / "balance-report.md";
    const fs::path picture = reportFolder / "balance-report.svg";
    const std::string markdown = "# Balance report: the simulator's rules\n\nseed " + std::to_string(seed) + ", " +
                                 std::to_string(options.games) + " games per start value" +
                                 (options.bank ? ", bank " + options.bank->string() : std::string()) +
                                 ". Crime is added, values are bounded only from above and every answered "
                                 "question counts, so these figures are not the game's.\n\n```\n" +
                                 *statistics + "```\n\n" + report.Table(gameStartValue) +
                                 "\n![Game lengths and ending indicators](balance-report.svg)\n";
    // The picture is not tried once the table has failed. If the picture fails, the table already
    // written stays.
    if (!WriteFile(table, markdown) || !WriteFile(picture, report.Svg(gameStartValue))) {
        std::fprintf(stderr, "quorvane-balance: cannot write the report into %s\n", reportFolder.string().c_str());
        return 1;
    }
    std::printf("\nReport: %s, %s\n", table.string().c_str(), picture.string().c_str());
    return 0;
}

// A maxValue of 0 or less stands for twice the start value: a start of 20 reads "20 of 40" with
// maxValue 0 and "20 of 50" with maxValue 50.
std::string RulesText(const std::vector<IndicatorRule>& rules)
{
    std::string text;
    for (const auto& rule : rules)
        text += (text.empty() ? "" : ", ") + ToString(rule.type) + " " + std::to_string(rule.startValue) + " of " +
                std::to_string(rule.maxValue > 0 ? rule.maxValue : 2 * rule.startValue);
    return text;
}

std::string GameRulesTable(const std::vector<const GameRulesReport*>& reports)
{
    // The cells below are added in the order of these 13 columns. The heading "15-30 days" is
    // plain text while the share under it is computed from BalanceGoal's band, so a change of the
    // band needs a new heading as well.
    std::string text = "| player | games | average days | 15-30 days | shortest | longest | Finance | Authority | "
                       "Crime | Military | Science | cut | median card risk |\n"
                       "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const auto* report : reports) {
        text += "| " + std::string(ToString(report->Model())) + " | " + std::to_string(report->Games()) + " | " +
                Fixed(report->AverageDays(), 1) + " | " +
                Fixed(report->PercentWithin(BalanceGoal::RandomBandFirst, BalanceGoal::RandomBandLast), 1) + "% | " +
                std::to_string(report->ShortestDays()) + " | " + std::to_string(report->LongestDays());
        // This order must match the five indicator columns of the heading. EndedPercent is printed
        // as it comes, whereas the median risk in the last column is a share and is multiplied by
        // 100: 0.012 becomes 1.2%.
        for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                                   IndicatorType::Military, IndicatorType::Science})
            text += " | " + Fixed(report->EndedPercent(type), 1) + "%";
        text += " | " + std::to_string(report->Cut()) + " | " + Fixed(100 * report->MedianRisk(), 1) + "% |\n";
    }
    return text;
}

// The riskiest cards with the bounds of their risk, and how many are over the goal's limit beyond
// sampling noise and only within it.
std::string RiskiestCards(const GameRulesReport& report, std::size_t count)
{
    // Sorted as a separate list, and stably, so cards of equal risk keep the report's order and
    // the same run gives the same table.
    auto cards = report.Cards();
    std::stable_sort(cards.begin(), cards.end(), [](const auto& a, const auto& b) { return a.Risk() > b.Risk(); });
    const auto risky = report.OverTheRiskLimit();
    const double z = BalanceGoal::RiskConfidenceZ;
    std::string text = "Limit " + Fixed(BalanceGoal::HighestRiskToMedian, 0) + " x the median " +
                       Fixed(100 * report.MedianRisk(), 2) + "% = " + Fixed(100 * risky.limit, 2) + "%. " +
                       std::to_string(risky.beyondNoise.size()) + " cards are above it beyond sampling noise, " +
                       std::to_string(risky.withinNoise.size()) +
                       " only within it (the lower end of their 90% interval, a one-sided 95% bound, is under the limit).\n\n"
                       "| card | appearances | game overs | risk | 90% interval | over the limit | text |\n"
                       "|---:|---:|---:|---:|---|---|---|\n";
    // A bank with fewer cards than asked for simply gives a shorter table.
    for (std::size_t i = 0; i < cards.size() && i < count; ++i) {
        const auto& card = cards[i];
        // A number the bank does not hold gives an empty text cell, so its row keeps its figures.
        const Question* question = QuestionsStorage::AllQuestions().Find(card.number);
        const std::string words = MarkdownCell::Of(question ? question->GetQuestionText() : "", 70);
        // Take a limit of 6%: a card at 6% gets no mark, one at 8% whose lower bound is 5% is
        // "within noise", and one at 8% with a lower bound of 6.5% is "beyond noise". The order of
        // the tests matters, as the plain risk is compared first.
        const char* over = card.Risk() <= risky.limit                 ? ""
                           : card.Lower(z) > risky.limit ? "**beyond noise**"
                                                                      : "within noise";
        text += "| " + std::to_string(card.number) + " | " + std::to_string(card.appearances) + " | " +
                std::to_string(card.gameOvers) + " | " + Fixed(100 * card.Risk(), 1) + "% | " +
                Fixed(100 * card.Lower(z), 1) + "-" + Fixed(100 * card.Upper(z), 1) + "% | " + over + " | " + words +
                " |\n";
    }
    return text;
}

// Every card's figures for both models, for a designer's own analysis.
std::string CardRiskCsv(const std::vector<const GameRulesReport*>& reports)
{
    // Risks are written as fractions with five decimals, not as percentages like in the Markdown
    // tables: 0.0123 appears as 0.01230.
    const double z = BalanceGoal::RiskConfidenceZ;
    std::string text = "player,card,appearances,game_overs,risk,lower,upper,finance,authority,crime,military,science\n";
    for (const auto* report : reports)
        for (const auto& card : report->Cards()) {
            text += std::string(ToString(report->Model())) + "," + std::to_string(card.number) + "," +
                    std::to_string(card.appearances) + "," + std::to_string(card.gameOvers) + "," +
                    Fixed(card.Risk(), 5) + "," + Fixed(card.Lower(z), 5) + "," + Fixed(card.Upper(z), 5);
            // One column for each entry of endedBy, in its own order, which has to agree with the
            // indicator names that close the heading line.
            for (int ended : card.endedBy)
                text += "," + std::to_string(ended);
            text += "\n";
        }
    return text;
}

// Both players go through the same number of games from the same seed, and each game is handed to
// the player's own report and to the two shared ones. Console, Markdown, CSV and charts are then
// filled from those reports, with nothing played again.
int RunGameRules(const Options& options, unsigned seed, const fs::path& reportFolder)
{
    // Comes before the rules are read and before the chain and ending reports are given the bank.
    Balance::InitData();
    const auto rules = GameRulesPlay::FromGame();
    GameRulesReport random(PlayerModel::Random);
    GameRulesReport thoughtful(PlayerModel::Thoughtful);
    ChainReport chains(QuestionsStorage::AllQuestions());
    EndingReport endings(QuestionsStorage::AllQuestions());
    for (GameRulesReport* report : {&random, &thoughtful}) {
        GameRulesPlay play(rules, report->Model(), seed);
        // Called for each player, so that the second does not start with what the first one's
        // games left behind.
        play.StartFreshInstallation();
        // The request is looked at between games, so a signal lets the current game finish. It
        // then ends the first player's loop and keeps the second from starting a game.
        for (int game = 0; game < options.games && !Engine::StopRequest::Requested(); ++game) {
            const auto played = play.PlayGame();
            report->Add(played);
            chains.Add(report->Model(), played);
            endings.Add(report->Model(), played);
        }
    }
    // Placed ahead of the stop test so that a stopped run closes the store as well, before Run
    // clears its temporary folder.
    Engine::Preferences::ResetDefault();
    // The cast makes the sum a long long: two players with 1.5 billion games each come to 3
    // billion, beyond a 32-bit int.
    if (Engine::StopRequest::Requested())
        return Stopped(static_cast<long long>(random.Games()) + thoughtful.Games());
    // Pointers to the two locals above, valid until this function ends. Their order is the order
    // of the rows and sections in the output.
    const std::vector<const GameRulesReport*> reports = {&random, &thoughtful};
    const auto verdict = BalanceVerdict::Judge(random, thoughtful);

    std::string verdictText;
    // The verdict changes the text and not the exit status: a bank that misses the goal still ends
    // with 0, so a script has to read the report.
    if (verdict.Meets()) {
        verdictText = "The bank meets the balance goal.\n";
    } else {
        verdictText = "The bank misses the balance goal:\n";
        for (const auto& miss : verdict.misses)
            verdictText += "- " + miss + "\n";
    }
    // Notes are added whether or not the goal is met.
    for (const auto& note : verdict.notes)
        verdictText += "Note: " + note + "\n";
    // Shared by the console and the Markdown report; the bank's path is added in the Markdown
    // alone.
    const std::string heading = "game rules, seed " + std::to_string(seed) + ", " + std::to_string(options.games) +
                                " games per player; start values and bounds: " + RulesText(rules);
    const std::string table = GameRulesTable(reports);
    std::printf("%s\n\n%s\n%s", heading.c_str(), table.c_str(), verdictText.c_str());

    std::string markdown = "# Balance report: the game's rules\n\n" + heading +
                           (options.bank ? ", bank " + options.bank->string() : std::string()) + ".\n\n" +
                           "Days are counted as the game counts them (the answer that ends a game is not a day "
                           "survived); crime lowers the Crime indicator; every value is kept within 0 and its "
                           "bound; the games count rises by one per game. The random player picks any answer; the "
                           "thoughtful one the answer that leaves the weakest indicator highest.\n\n" +
                           table + "\n" + verdictText + "\n![Survival curves](" + BalancePlots::SurvivalFile +
                           ")\n\n![Risk per card](" + BalancePlots::CardRiskFile + ")\n";
    for (const auto* report : reports)
        markdown += "\n## Riskiest cards, " + std::string(ToString(report->Model())) + " player\n\n" +
                    RiskiestCards(*report, 15);

    markdown += chains.Markdown(QuestionsStorage::AllQuestions());
    markdown += endings.Markdown();
    std::printf("%s", endings.Summary().c_str());
    if (!chains.Chains().empty())
        std::printf("%zu story chains: see the report's \"Story chains\"\n", chains.Chains().size());

    // Filled by the plots alone. If one of the two text files fails, the plots are never tried and
    // the message ends without a detail.
    std::string error;
    markdown += "\nEvery card's figures: [card-risk.csv](card-risk.csv) (game overs by indicator in the last five "
                "columns).\n";
    // Stops at the first file that cannot be written; those written before it stay in the folder.
    if (!WriteFile(reportFolder / "balance-report.md", markdown) ||
        !WriteFile(reportFolder / "card-risk.csv", CardRiskCsv(reports)) ||
        !BalancePlots::Write(reportFolder, reports, error)) {
        std::fprintf(stderr, "quorvane-balance: cannot write the report into %s %s\n", reportFolder.string().c_str(),
                     error.c_str());
        return 1;
    }
    std::printf("\nReport: %s (balance-report.md, %s, %s, card-risk.csv)\n", reportFolder.string().c_str(),
                BalancePlots::SurvivalFile, BalancePlots::CardRiskFile);
    return 0;
}

// Sets up the folders, the bank and the seed, in that order, before handing over to one of the two
// players' functions. The paths must be in place first because the games read their bank and keep
// their store through them.
int Run(const Options& options)
{
    if (options.assetsDir)
        Engine::Paths::SetAssetsDir(*options.assetsDir);
    // Kept in a local because the assets folder may be switched to the mirror below, and the
    // mirror must be built from this one.
    const fs::path assets = Engine::Paths::AssetsDir();

    // Lives until Run returns or throws, as the games play inside it. It is needed for the data,
    // for the mirror of another bank, or for both; with --data-dir and no --bank none is made.
    std::optional<TempDirectory> scratch;
    if (!options.dataDir || options.bank)
        scratch.emplace("quorvane-balance");
    if (options.dataDir) {
        fs::create_directories(*options.dataDir);
        Engine::Paths::SetDataDir(*options.dataDir);
        std::fprintf(stderr, "quorvane-balance: playing on %s; its list of asked questions changes\n",
                     options.dataDir->string().c_str());
    } else {
        // scratch is certain to hold a directory here, since a missing dataDir is one of the two
        // reasons for making it.
        fs::create_directories(scratch->Path() / "data");
        Engine::Paths::SetDataDir(scratch->Path() / "data");
    }
    if (options.bank) {
        const auto text = TextFile::Read(*options.bank);
        if (!text) {
            std::fprintf(stderr, "quorvane-balance: cannot read the bank %s\n", options.bank->string().c_str());
            return 1;
        }
        // Parsed for its exceptions alone, and the result is dropped. A faulty bank is refused
        // here with its file name, before the mirror is built or a game is played.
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

    // A drawn seed is printed like a given one, so the run can be repeated with --seed. The cast
    // to int keeps different seeds different: 4294967295 becomes -1, which no other seed does.
    const unsigned seed = options.seed ? *options.seed : std::random_device{}();
    Engine::Random::InitState(static_cast<int>(seed));
    // Made before the games, so a folder that cannot be created ends the run before the long part
    // and not after it.
    const fs::path reportFolder = ReportFolder(options);
    std::fprintf(stderr, "quorvane-balance: playing %d games %s, seed %u; Ctrl-C stops\n", options.games,
                 options.rules == Rules::Simulator ? "per start value by the simulator's rules"
                                                   : "per player model by the game's rules",
                 seed);
    const int status = options.rules == Rules::Simulator ? RunSimulator(options, seed, reportFolder)
                                                         : RunGameRules(options, seed, reportFolder);
    // A folder named with --report is left alone even when the run is stopped.
    if (Engine::StopRequest::Requested() && !options.report) {
        std::error_code error;
        // remove deletes a directory only when it is empty, so a signal that comes after the
        // report was written does not cost the report. With the error code it does not throw, and
        // the status from the run stands.
        fs::remove(reportFolder, error); // the folder made for a report that was not written (if still empty)
    }
    return status;
}

} // namespace

// Exit status 2 stands for bad arguments and 1 for a run that failed. 0 covers a finished run, a
// stopped one and the help text.
int main(int argc, char** argv)
{
    const Options options = Parse(argc, argv);
    // Tested before the errors, so --help is answered even beside a mistyped option.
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
    // Installed once the arguments are accepted and before any work, so that the loops in Run can
    // see a request and leave in order.
    Engine::StopRequest::Install();
    // Failures in making folders, links or copies arrive here as exceptions. Because they are
    // caught, Run's locals are destroyed on the way and its temporary directory goes with them.
    try {
        return Run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvane-balance: %s\n", error.what());
        return 1;
    }
}
