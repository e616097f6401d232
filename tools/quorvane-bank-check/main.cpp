// quorvane-bank-check: checks the question bank and the localization table that ship with the game
// (or the given files) and lists every problem; exits 1 when there is one.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/services/Paths.h"
#include "tools/BankCheck.h"
#include "tools/TextFile.h"

namespace fs = std::filesystem;

namespace {

// Goes to stdout with exit code 0 when help is asked for, and to stderr after the error line with
// exit code 2 when an argument is not accepted.
constexpr const char* Usage = "Usage: quorvane-bank-check [--bank FILE] [--table FILE] [--assets DIR] [--notes] [--chains]\n"
                              "Checks the question bank and the localization table (by default the shipped\n"
                              "resources/state_questions.json and resources/localization.json), the story layer\n"
                              "included, and the cast's portraits in sprites/.\n"
                              "  --notes   also list terms that nothing uses\n"
                              "  --chains  also list the story: each follow-up with its setup, and each mark\n";

} // namespace

int main(int argc, char** argv)
{
    // Left empty unless the option is given, so the default paths can be worked out after the
    // loop, once the assets folder is settled.
    std::optional<fs::path> bank;
    std::optional<fs::path> table;
    bool notes = false;
    bool chains = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // Guards the argv[++i] reads below: a trailing "--bank" with nothing after it fails its
        // branch and ends in the error branch.
        const bool hasValue = i + 1 < argc;
        if (argument == "--help" || argument == "-h") {
            std::fputs(Usage, stdout);
            return 0;
        } else if (argument == "--notes") {
            notes = true;
        } else if (argument == "--chains") {
            chains = true;
        } else if (argument == "--bank" && hasValue) {
            // The increment consumes the value, so the loop doesn't parse it as an option: "--bank
            // --notes" takes "--notes" as the file name.
            bank = argv[++i];
        } else if (argument == "--table" && hasValue) {
            table = argv[++i];
        } else if (argument == "--assets" && hasValue) {
            // Changes the folder behind AssetsDir(), which the default paths and the portrait
            // check both use.
            Engine::Paths::SetAssetsDir(argv[++i]);
        } else {
            std::fprintf(stderr, "quorvane-bank-check: unknown option or missing value: %s\n%s", argument.c_str(), Usage);
            return 2;
        }
    }
    // Has to follow the loop, so that --assets counts wherever it stands on the command line. A
    // path from --bank or --table is used as given, not looked up under this folder.
    const fs::path resources = Engine::Paths::AssetsDir() / "resources";
    const fs::path bankPath = bank.value_or(resources / "state_questions.json");
    const fs::path tablePath = table.value_or(resources / "localization.json");
    const auto bankText = TextFile::Read(bankPath);
    const auto tableText = TextFile::Read(tablePath);
    // When both files are unreadable, only the bank is named.
    if (!bankText || !tableText) {
        std::fprintf(stderr, "quorvane-bank-check: cannot read %s\n", (!bankText ? bankPath : tablePath).string().c_str());
        return 2;
    }

    auto result = BankCheck::Check(*bankText, *tableText);
    // Adds to result.problems, so it must run before the problems are listed and counted below.
    for (const auto& portrait : result.portraits)
        if (!fs::is_regular_file(Engine::Paths::AssetsDir() / "sprites" / (portrait + ".png")))
            result.problems.push_back("cast: the portrait sprite " + portrait + ".png is not in " +
                                      (Engine::Paths::AssetsDir() / "sprites").string() + " (quorvane-art paints it)");
    if (chains)
        for (const auto& line : result.chains)
            std::printf("chain: %s\n", line.c_str());
    for (const auto& problem : result.problems)
        std::printf("problem: %s\n", problem.c_str());
    // Without --notes the summary still gives the number of notes.
    if (notes)
        for (const auto& note : result.notes)
            std::printf("note: %s\n", note.c_str());
    // Printed whatever the options, and not added to the problems here.
    for (const auto& [language, count] : result.pending)
        std::printf("pending: %d questions have no \"%s\" text yet and show the English one\n", count, language.c_str());
    std::printf("%s: %d questions, %d answers, %d answer terms; %zu problems, %zu notes\n",
                result.Passed() ? "passed" : "FAILED", result.questions, result.answers, result.answerTerms,
                result.problems.size(), result.notes.size());
    return result.Passed() ? 0 : 1;
}
