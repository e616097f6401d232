// The game's screens in a language as a player sees them: this test program runs itself again under a
// virtual X display, where the game scene is drawn into a real window and the last frame is written as a
// PNG. The parent test compares where the records rows put their names in English and in Arabic.
//
// QUORVANE_LANGUAGE_SHOTS=DIR QUORVANE_LANGUAGE_SHOT_LANGUAGES="IT PL AR JA" runs the parent for every
// screen (a long card, the game over dialog, the settings, the language choice, the records table) and
// keeps the pictures in DIR.

#include <SDL.h>
#include <SDL_image.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>

#include "services/LocalRecordsServer.h"
#include "app/scenes/GameScene.h"
#include "app/scenes/GameSceneDialogs.h"
#include "core/UI/Dialog.h"
#include "data/Balance.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "online/ServerController.h"
#include "platform/desktop/DesktopDriver.h"
#include "platform/objects/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/services/Settings.h"
#include "platform/text/Localization.h"
#include "platform/time/Time.h"
#include "support/DataStoreTest.h"
#include "support/LocalRecordsTest.h"
#include "support/ScopedEnvironment.h"
#include "support/Screenshot.h"
#include "support/TempDataDir.h"
#include "ui/LocalizationDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/SettingsDialog.h"

namespace {

using TestSupport::FindOnPath;
using TestSupport::Orange;
using TestSupport::Picture;

// These three variables carry the picture's path, the screen and the language from Draw to the
// child process. Both sides use the constants, so a renamed variable stays in step.
constexpr const char* ShotVariable = "QUORVANE_LANGUAGE_SHOT";
constexpr const char* ModeVariable = "QUORVANE_LANGUAGE_SHOT_MODE";
constexpr const char* LanguageVariable = "QUORVANE_LANGUAGE_SHOT_LANGUAGE";

// One long card with a name and a number inside each sentence, written in every language.
constexpr const char* LongCard = R"([{"1": {"question": {
  "en": "Treasurer Mott bows low: \"Your Majesty, the treasury echoes like a cave. Merchant Bob Varga offers 25 chests of silver if the salt tax falls by half before winter; the guilds say he only wants the harbour.\"",
  "ru": "Казначей Мотт низко кланяется: «Ваше Величество, в казне эхо, как в пещере. Купец Bob Varga даёт 25 сундуков серебра, если налог на соль к зиме упадёт вдвое; гильдии говорят, что ему нужен лишь порт».",
  "de": "Schatzmeister Mott verneigt sich: „Majestät, die Kammer hallt wie eine Höhle. Kaufmann Bob Varga bietet 25 Truhen Silber, wenn die Salzsteuer bis zum Winter halbiert wird; die Zünfte sagen, er will nur den Hafen.“",
  "es": "El tesorero Mott se inclina: «Majestad, el tesoro resuena como una cueva. El mercader Bob Varga ofrece 25 cofres de plata si el impuesto a la sal baja a la mitad antes del invierno; los gremios dicen que solo quiere el puerto».",
  "fr": "Le trésorier Mott s’incline : « Majesté, le trésor résonne comme une grotte. Le marchand Bob Varga offre 25 coffres d’argent si la taxe sur le sel baisse de moitié avant l’hiver ; les guildes disent qu’il ne veut que le port. »",
  "pt_BR": "O tesoureiro Mott se curva: \"Majestade, o tesouro ecoa como uma caverna. O mercador Bob Varga oferece 25 baús de prata se o imposto do sal cair pela metade antes do inverno; as guildas dizem que ele só quer o porto.\"",
  "it": "Il tesoriere Mott s’inchina: «Maestà, il tesoro rimbomba come una grotta. Il mercante Bob Varga offre 25 forzieri d’argento se la tassa sul sale si dimezza entro l’inverno; le gilde dicono che vuole solo il porto.»",
  "pl": "Skarbnik Mott kłania się nisko: „Wasza Wysokość, w skarbcu echo jak w jaskini. Kupiec Bob Varga daje 25 skrzyń srebra, jeśli podatek od soli spadnie o połowę przed zimą; cechy mówią, że chodzi mu tylko o port”.",
  "ar": "ينحني أمين الخزانة موت قائلًا: «يا صاحب الجلالة، الخزينة يتردد فيها الصدى كالكهف. يعرض التاجر Bob Varga ‏25 صندوقًا من الفضة إن خُفّضت ضريبة الملح إلى النصف قبل الشتاء؛ وتقول النقابات إنه لا يريد إلا الميناء».",
  "ja": "財務官モットが深々と頭を下げる。「陛下、国庫は洞窟のように空っぽです。商人Bob Vargaが、冬までに塩税を半分にすれば銀貨の箱を25箱出すと申しております。組合は、彼の狙いは港だけだと言っています」"},
  "answers": {"raise_taxes": {"finance": 3, "authority": -1, "crime": 1}, "keep_taxes": {"authority": 1, "military": -1},
              "bargain": {"finance": 1, "crime": 1, "science": -1}}}}])";

// Fetches the child's output for the failure message. A file that cannot be opened gives an empty
// string.
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A suite of its own, so that the parent's filter can pick out exactly the drawing test.
class LanguageScreenshotChild : public TestSupport::LocalRecordsTest {};

// Runs in the child process only: the DISABLED_ prefix keeps it out of an ordinary run, and Draw
// passes the flag that allows it. It fills the player's data, opens the wanted screen from a frame
// callback and lets the window write its last frame.
TEST_F(LanguageScreenshotChild, DISABLED_Draw)
{
    const char* shot = std::getenv(ShotVariable);
    const char* modeText = std::getenv(ModeVariable);
    const char* language = std::getenv(LanguageVariable);
    // Has to come before the mode is turned into a std::string, which must not be built from a
    // null pointer.
    ASSERT_TRUE(shot && modeText && language) << "run by LanguageScreenshot.RecordsRowsReadFromTheRightInArabic";
    const std::string mode = modeText;

    ASSERT_TRUE(Engine::Localization::SetLanguage(language));
    // The stored setting has to name the same language as the active one. The cast takes the
    // position in LanguageCodes as the enum value, so both must keep the same order.
    for (std::size_t k = 0; k < Engine::Localization::LanguageCodes.size(); ++k)
        if (Engine::Localization::LanguageCodes[k] == language)
            PlayerData::SetLocalization(static_cast<LocalizationType>(k));
    // The rivals are stored first and the player's id is set after them, so the player's own
    // record goes under player-7. By score the player's 25 falls between 30 and 21. The names mix
    // scripts to show how a row copes with both directions.
    if (mode == "records") {
        StoreAs("rival-1", "محمد Smith", 30);
        StoreAs("rival-2", "Ana 2", 21);
        StoreAs("rival-3", "ナナ", 7);
        Store().SetString("UserId", "player-7");
        PlayerData::SetName("Zoë Abdallah");
    }
    // Three games with 66 days in all and a best of 25 fit the 22 days that the game-over screen
    // is opened with below: 22 is under the best.
    PlayerData::SetGamesCount(3);
    PlayerData::SetAllDaysCount(66);
    PlayerData::SetMaxDaysPerGameCount(25);
    PlayerData::SetAcceptNewTerms(true);
    // The deck is replaced before the scene is registered and loaded, so the long card is the only
    // one the game can draw.
    Balance::InitData([] { return std::optional<std::string>(LongCard); });

    // Only the card screen starts a game at once; the other modes need just a dialog over the
    // scene.
    GameSceneDialogs::RegisterGameSceneWithDialogs({.startAtOnce = mode == "card"});
    Engine::SceneManager::LoadScene(GameScene::Name);
    Engine::Time::SetTargetFrameRate(60);
    long frame = 0;
    // The connection has to stay in a variable, as it ends with its owner. It is declared after
    // frame, which the callback holds by reference, and so is released before it.
    const Engine::ScopedConnection script = Engine::World::AddFrameCallback(Engine::FrameStage::EndOfFrame, [&frame, mode] {
        // Acts once, on the 20th frame, when the scene has had 19 frames to come up. Later frames
        // pass through untouched.
        if (++frame != 20)
            return;
        // The card is wanted without anything on top, so this mode closes dialogs where the others
        // open one.
        if (mode == "card")
            CORE::UI::Dialog::CloseAllDialogs();
        else if (mode == "records")
            CORE::UI::Dialog::OpenDialog(RecordsDialog::Name);
        else if (mode == "settings")
            CORE::UI::Dialog::OpenDialog(SettingsDialog::Name);
        else if (mode == "languages")
            CORE::UI::Dialog::OpenDialog(LocalizationDialog::Name);
        else if (mode == "gameover")
            ActionController::OpenGameOverDialog(22, false);
    });
    // At 60 frames a second, 1500 frames take about 25 seconds and 200 a little over 3, both well
    // within the 120 seconds that Draw allows. A dialog opened on frame 20 has 180 frames to
    // settle before the picture.
    Engine::DesktopDriver window({.frames = mode == "card" ? 1500 : 200, .screenshot = std::filesystem::path(shot)});
    ASSERT_TRUE(window.Open());
    EXPECT_TRUE(window.Run());
}

// Draws one screen in one language and returns the picture's path.
std::filesystem::path Draw(const TestSupport::TempDataDir& folder, const std::string& language, const std::string& mode)
{
    const std::filesystem::path xvfbRun = FindOnPath("xvfb-run");
    // On Linux this link points to the running program, so the child is the same binary however
    // the test was started.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    // Screen and language are both in the name, as in records-AR.png, so pictures drawn into one
    // folder do not overwrite each other.
    const std::filesystem::path shot = folder.Path() / (mode + "-" + language + ".png");
    const std::filesystem::path output = folder.Path() / (mode + "-" + language + ".txt");
    // The path is quoted for the shell, while mode and language go in bare and so must be plain
    // words.
    std::string environment = std::string(ShotVariable) + "='" + shot.string() + "' " + ModeVariable + "=" + mode + " " +
                              LanguageVariable + "=" + language;
#if defined(__SANITIZE_ADDRESS__)
    // Leak detection is turned off for the child alone. The option is appended after those already
    // set because the last one wins.
    const char* options = std::getenv("ASAN_OPTIONS");
    environment += std::string(" ASAN_OPTIONS=") + (options ? options : "") + ":detect_leaks=0";
#endif
    // timeout ends a child that hangs, -a lets xvfb-run look for a free display number, and -s
    // gives the virtual screen its size and colour depth. Both output streams go to the text file,
    // which is read back on failure.
    const std::string command = "env " + environment + " timeout 120 " + xvfbRun.string() +
                                " -a -s '-screen 0 1280x1024x24' '" + self.string() +
                                "' --gtest_also_run_disabled_tests --gtest_filter=LanguageScreenshotChild.DISABLED_Draw > '" +
                                output.string() + "' 2>&1";
    // std::system returns a wait status, not an exit code, so it is decoded first. A child stopped
    // by timeout exits with a nonzero code and fails here too. The check is an EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << ReadFile(output);
    // Overwriting is allowed so that a repeated run can refresh the pictures; the copy would throw
    // on an existing file otherwise.
    if (const char* keep = std::getenv("QUORVANE_LANGUAGE_SHOTS"))
        std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
    return shot;
}

TEST(LanguageScreenshot, RecordsRowsReadFromTheRightInArabic)
{
    if (FindOnPath("xvfb-run").empty())
        GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb), so the window cannot be opened here";
    TestSupport::TempDataDir folder;
    // Optional pictures for a person to look at: "IT PL AR JA" gives four languages times five
    // screens, 20 files. Nothing in them is measured; the test only notices if a drawing run
    // fails.
    if (const char* languages = std::getenv("QUORVANE_LANGUAGE_SHOT_LANGUAGES")) {
        std::istringstream list(languages);
        for (std::string language; list >> language;)
            for (const char* mode : {"card", "gameover", "settings", "languages", "records"})
                Draw(folder, language, mode);
    }
    // The player's own row is orange: "Zoë Abdallah" then the score. In English the name fills the left
    // part of the row and nothing orange lies right of its middle but the score; in Arabic the row is
    // mirrored.
    for (const char* language : {"EN", "AR"}) {
        SCOPED_TRACE(language);
        const Picture picture(Draw(folder, language, "records"));
        // Stops here because colour counts from a picture that did not load would mean nothing.
        ASSERT_TRUE(picture.Loaded()) << IMG_GetError();
        // The two bands mirror each other about the middle of the picture: 0.30 to 0.45 on the
        // left becomes 0.55 to 0.70 on the right, over the same heights. One pair of limits
        // therefore serves both reading directions.
        const int leftMiddle = picture.Count(0.30f, 0.45f, 0.15f, 0.6f, Orange);
        const int rightMiddle = picture.Count(0.55f, 0.70f, 0.15f, 0.6f, Orange);
        const bool arabic = std::string(language) == "AR";
        // The two checks swap sides for Arabic, so an Arabic row left unmirrored fails both: too
        // little orange on the right and some on the left.
        EXPECT_GT(arabic ? rightMiddle : leftMiddle, 100) << "the name starts at the reading side";
        EXPECT_EQ(arabic ? leftMiddle : rightMiddle, 0) << "the other middle holds nothing of the row";
    }
}

} // namespace
