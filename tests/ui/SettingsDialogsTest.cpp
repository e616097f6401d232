/*
 * Presses the buttons of the settings, language, policy and rating dialogs and checks what
 * follows: labels, values kept in PlayerData, events sent through ActionController, calls to
 * AndroidBridge and addresses opened. The fixture sets English, builds the dialogs on its canvas
 * and gathers menu clicks and policy acceptances from then on. A test opens a dialog by name, lets
 * its opening settle, clicks at a screen point and reads the results, so a dialog has to be open
 * before it is pressed.
 */
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/Palette.h"
#include "app/scenes/SettingsDialogs.h"
#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Application.h"
#include "platform/services/Clipboard.h"
#include "platform/text/Localization.h"
#include "platform/services/Settings.h"
#include "support/GameDialogsTest.h"
#include "support/RecordingUrlOpener.h"
#include "ui/PolicyDialog.h"
#include "ui/RateUsDialog.h"
#include "ui/SettingsDialog.h"

using namespace Engine;
using CORE::UI::Dialog;

namespace {

class SettingsDialogsTest : public TestSupport::GameDialogsTest {
protected:
    SettingsDialogsTest()
    {
        // The language comes before the building, because labels are translated and the current
        // language is marked when the dialogs are built.
        Localization::SetLanguage("EN");
        SettingsDialogs::BuildSettingsDialogs(*canvas);
        connections += ActionController::MenuClick.Subscribe([this](std::string name, int) { clicks.push_back(std::move(name)); });
        connections += ActionController::UpdateTermsDialogAcceptClicked.Subscribe([this] { ++acceptances; });
        // The call list is static, so calls made up to here are dropped and a test sees just its
        // own.
        AndroidBridge::ClearCalls();
    }

    GameObject& Root(const char* name) { return At(*canvas, name); }
    SettingsDialog& Settings() { return *Root(SettingsDialog::Name).GetComponent<SettingsDialog>(); }
    PolicyDialog& Policy() { return *Root(PolicyDialog::Name).GetComponent<PolicyDialog>(); }
    std::string StateLabel(const char* button) { return Label(Root(SettingsDialog::Name), std::string("Panel/") + button + "/Label").GetText(); }
    static std::string State(const char* term, bool on) { return T(term) + " " + T(on ? "on" : "off"); }

    bool IsOpen(const char* name) { return Root(name).GetComponent<Dialog>()->IsOpened(); }

    // Presses a button of an open dialog as the player would, once its opening has settled.
    void Press(const char* dialog, const char* button)
    {
        driver.Steps(40);
        ClickAt(At(Root(dialog), std::string("Panel/") + button));
    }

    // A screen point over the policy text where the link test gives `wanted` (-1: no link).
    Vector2 PolicyPoint(int wanted)
    {
        // Scans the text's rectangle from its upper left corner in steps of 4, starting 2 inside
        // the edges, and returns the first point that fits. With none, the test is marked failed
        // but goes on with an empty point.
        RichText& text = Label(Root(PolicyDialog::Name), "Panel/PrivacyText");
        const auto corners = RectOf(text.gameObject()).GetWorldCorners();
        for (float y = corners[2].y - 2; y > corners[0].y; y -= 4)
            for (float x = corners[0].x + 2; x < corners[2].x; x += 4)
                if (text.FindIntersectingLink({x, y}) == wanted)
                    return {x, y};
        ADD_FAILURE() << "no point over the policy text has link " << wanted;
        return {};
    }

    TestSupport::RecordingUrlOpener opener{dataDir.Path()};
    std::vector<std::string> clicks;
    int acceptances = 0;
    // Declared last so that it is destroyed first: the subscribed functions write to clicks and
    // acceptances, which must outlive them.
    Engine::ScopedConnections connections;
};

TEST_F(SettingsDialogsTest, AFirstStartShowsSoundsMusicAndVibrationOn)
{
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    EXPECT_EQ(StateLabel("Sounds"), State("sounds", true));
    EXPECT_EQ(StateLabel("Music"), State("music", true));
    EXPECT_EQ(StateLabel("Vibro"), State("vibro", true));
    // The lines above compare two results built from T; this one fixes the English wording, so a
    // missing translation of sounds would show.
    EXPECT_EQ(StateLabel("Sounds"), "Sounds on");
}

TEST_F(SettingsDialogsTest, EachToggleInvertsItsValueAndLabelAndTwicePutsThemBack)
{
    struct Case {
        const char* button;
        const char* click;
        const char* term;
        bool (*read)();
    };
    const Case cases[] = {
        {"Sounds", "ChangeSoundState", "sounds", &PlayerData::IsSoundsOn},
        {"Music", "ChangeMusicState", "music", &PlayerData::IsMusicOn},
        {"Vibro", "ChangeVibroState", "vibro", &PlayerData::IsVibrationOn},
    };
    std::vector<bool> soundEvents;
    // Listens through all three cases, so the final {false, true} also shows that the music and
    // vibration buttons send no sound event.
    Engine::ScopedConnection soundsState = ActionController::ChangeSoundsState.Subscribe([&](bool on) { soundEvents.push_back(on); });
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared per case, so the comparison below sees the two reports of this button alone. The
        // values begin on, so the first press gives off.
        clicks.clear();
        Press(SettingsDialog::Name, c.button);
        EXPECT_FALSE(c.read());
        EXPECT_EQ(StateLabel(c.button), State(c.term, false));
        Press(SettingsDialog::Name, c.button);
        EXPECT_TRUE(c.read());
        EXPECT_EQ(StateLabel(c.button), State(c.term, true));
        EXPECT_EQ(clicks, (std::vector<std::string>{c.click, c.click}));
    }
    soundsState.Disconnect();
    EXPECT_EQ(soundEvents, (std::vector<bool>{false, true}));
}

TEST_F(SettingsDialogsTest, LabelsShowWhatIsStoredEachTimeTheMenuOpens)
{
    // The value is changed in the store and not by the button, so the label can be right only if
    // opening the dialog reads it again.
    PlayerData::SetIsMusicOn(false);
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    EXPECT_EQ(StateLabel("Music"), State("music", false));
    Settings().CloseDialog();
    PlayerData::SetIsMusicOn(true);
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    EXPECT_EQ(StateLabel("Music"), State("music", true));
}

TEST_F(SettingsDialogsTest, MenuButtonsReportThemselvesAndLeadToTheirDialogs)
{
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    Press(SettingsDialog::Name, "Language");
    EXPECT_TRUE(IsOpen("LocalizationDialog"));
    EXPECT_TRUE(IsOpen(SettingsDialog::Name)); // stays open beneath

    // The language dialog lies over the settings dialog, so it is left first. Its Back button adds
    // nothing to clicks, as the list of two below shows.
    Press("LocalizationDialog", "Back");
    Press(SettingsDialog::Name, "RateUs");
    EXPECT_FALSE(IsOpen(SettingsDialog::Name));
    EXPECT_TRUE(IsOpen(RateUsDialog::Name));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Language", "Rate"}));

    Press(RateUsDialog::Name, "Rate");
    EXPECT_FALSE(IsOpen(RateUsDialog::Name));
    // The rate link is the store app's; a desktop opens the store's web page for it.
    EXPECT_EQ(RateUsDialog::StoreAppLink(), "market://details?id=" + Application::Identifier());
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{Engine::Settings::Get("StoreWebAddress") +
                                                         "/store/apps/details?id=" + Application::Identifier()});

    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    Press(SettingsDialog::Name, "MoreGames");
    // Still the two from before: the Rate button of the rating dialog added none either.
    EXPECT_EQ(clicks.size(), 2u); // more games reports nothing
    EXPECT_EQ(opener.Opened(2).back(), Engine::Settings::Get("StoreWebAddress") + "/store/apps/dev?id=" +
                                           Engine::Settings::Get("DeveloperPageId"));

    Press(SettingsDialog::Name, "Highscore");
    EXPECT_FALSE(IsOpen(SettingsDialog::Name));
    EXPECT_EQ(clicks.back(), "Highscore");
}

TEST_F(SettingsDialogsTest, ShareSendsTheTranslatedMessageWithTheProductNameAndStorePage)
{
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    Press(SettingsDialog::Name, "ShareUs");
    EXPECT_EQ(clicks, std::vector<std::string>{"Share"});
    const std::string page = Engine::Settings::Get("StoreWebAddress") + "/store/apps/details?id=" + Application::Identifier();
    EXPECT_EQ(AndroidBridge::LastSharedText(), "Quorvane: rule a state and see how long you last! " + page);
    bool titled = false;
    // Looks for the extra that carries the subject: front is the extra's key and back its value.
    // titled stays false when no such call was made.
    for (const AndroidCall& call : AndroidBridge::Calls())
        if (call.member == "putExtra" && call.arguments.front() == "android.intent.extra.SUBJECT")
            titled = call.arguments.back() == "Quorvane";
    EXPECT_TRUE(titled);
}

TEST_F(SettingsDialogsTest, TheIndicatorNumbersStartHiddenAndTheirToggleIsStoredAndAnnounced)
{
    std::vector<bool> events;
    Engine::ScopedConnection numbersState =
        ActionController::ChangeIndicatorNumbersState.Subscribe([&](bool shown) { events.push_back(shown); });
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    // Unlike sounds, music and vibration, this value begins off, so the first press turns it on
    // and the events run true, then false.
    EXPECT_EQ(StateLabel("Numbers"), State("numbers", false));
    Press(SettingsDialog::Name, "Numbers");
    EXPECT_TRUE(PlayerData::IsIndicatorNumbersOn());
    EXPECT_EQ(StateLabel("Numbers"), State("numbers", true));
    Press(SettingsDialog::Name, "Numbers");
    EXPECT_FALSE(PlayerData::IsIndicatorNumbersOn());
    EXPECT_EQ(StateLabel("Numbers"), State("numbers", false));
    numbersState.Disconnect();
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"ChangeNumbersState", "ChangeNumbersState"}));
}

TEST_F(SettingsDialogsTest, ShareTellsThePlayerForAMomentWhenTheMessageWentToTheClipboard)
{
    GameObject& note = At(Root(SettingsDialog::Name), "Panel/ShareNote");
    Dialog::OpenDialog(std::string(SettingsDialog::Name));
    Press(SettingsDialog::Name, "ShareUs"); // headless: no clipboard, so nothing to tell
    EXPECT_FALSE(note.ActiveSelf());

    std::string copied;
    // Plays a clipboard that accepts the text. It writes to a local string, so it is taken out
    // right after the press, before that string goes out of scope.
    Clipboard::SetCopier([&copied](const std::string& text, std::string&) {
        copied = text;
        return Clipboard::Result::Copied;
    });
    Press(SettingsDialog::Name, "ShareUs");
    Clipboard::SetCopier(nullptr);
    EXPECT_EQ(copied, AndroidBridge::LastSharedText());
    EXPECT_TRUE(note.ActiveSelf());
    EXPECT_EQ(note.GetComponent<RichText>()->GetText(), T("copied"));
    driver.RunFor(3);
    EXPECT_FALSE(note.ActiveSelf());
}

// Identifiers come from settings files and the environment: what they hold stays one query value.
TEST_F(SettingsDialogsTest, StoreLinksEscapeTheIdentifiersTheyCarry)
{
    const std::string appVariable = Settings::EnvironmentName("ApplicationIdentifier");
    const std::string developerVariable = Settings::EnvironmentName("DeveloperPageId");
    // Unescaped, the ampersand would start a second id parameter and the # a fragment. The links
    // must hold %26 for &, %3d for = and %23 for #; in the developer id the space becomes a plus.
    setenv(appVariable.c_str(), "com.q&id=evil#x", 1);
    setenv(developerVariable.c_str(), "Our Studio/?x=1", 1);
    const std::string store = Engine::Settings::Get("StoreWebAddress");
    EXPECT_EQ(SettingsDialog::StorePageLink(), store + "/store/apps/details?id=com.q%26id%3devil%23x");
    EXPECT_EQ(SettingsDialog::DeveloperPageLink(), store + "/store/apps/dev?id=Our+Studio%2f%3fx%3d1");
    EXPECT_EQ(RateUsDialog::StoreAppLink(), Engine::Settings::Get("StoreAppLink") + "?id=com.q%26id%3devil%23x");
    // Environment variables belong to the whole process and would reach later tests. The last
    // check shows that the link follows the identifier as it is now.
    unsetenv(appVariable.c_str());
    unsetenv(developerVariable.c_str());
    EXPECT_EQ(SettingsDialog::StorePageLink(), store + "/store/apps/details?id=" + Application::Identifier());
}

TEST_F(SettingsDialogsTest, PolicyLinksOpenExactlyTheClickedAddressAndClicksBesideThemNothing)
{
    Dialog::OpenDialog(std::string(PolicyDialog::Name));
    driver.Steps(40);
    // The click beside the links comes first: had it opened something, the list after the next
    // click would hold more than one address. Link 1 is clicked before link 0, so the order opened
    // must follow the clicks.
    EventSystem::Click(PolicyPoint(-1));
    EventSystem::Click(PolicyPoint(1));
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{"https://quorvane.example/terms"});
    EventSystem::Click(PolicyPoint(0));
    EXPECT_EQ(opener.Opened(2), (std::vector<std::string>{"https://quorvane.example/terms", "https://quorvane.example/privacy"}));
}

TEST_F(SettingsDialogsTest, PolicyLinksOtherThanWebAddressesAreLoggedAndNotOpened)
{
    RichText& text = Label(Root(PolicyDialog::Name), "Panel/PrivacyText");
    // Links are numbered from 0 in the order they stand, so 0 is the file address, 1 the market
    // one and 2 the web one. Opening the dialog leaves this text in place.
    text.SetText(R"(<link="file:///etc/passwd">one</link> <link="market://details?id=x">two</link> <link="https://ok.example/">three</link>)");
    Dialog::OpenDialog(std::string(PolicyDialog::Name));
    driver.Steps(40);
    EventSystem::Click(PolicyPoint(0));
    EventSystem::Click(PolicyPoint(1));
    EventSystem::Click(PolicyPoint(2));
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{"https://ok.example/"});
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>(2, "PolicyDialog: a link of the policy text is not an http or https address; it is not opened"));
}

TEST_F(SettingsDialogsTest, AcceptingThePolicyIsAnnouncedAndStoredOnlyTheFirstTime)
{
    // In the second round the terms are already accepted: the dialog still closes and the stored
    // value stays true, but no second event is sent.
    for (int round = 0; round < 2; ++round) {
        Dialog::OpenDialog(std::string(PolicyDialog::Name));
        Press(PolicyDialog::Name, "Accept");
        EXPECT_FALSE(Policy().IsOpened());
        EXPECT_TRUE(PlayerData::AcceptNewTerms());
    }
    EXPECT_EQ(acceptances, 1);
}

TEST_F(SettingsDialogsTest, DialogsAreBuiltOncePerCanvasAndTranslatedAsBuilt)
{
    // The constructor has already built the dialogs on this canvas, so building again must leave
    // one of each in the list.
    SettingsDialogs::BuildSettingsDialogs(*canvas);
    SettingsDialogs::BuildPolicyDialog(*canvas);
    int settings = 0;
    int policies = 0;
    for (const Dialog* dialog : Dialog::Dialogs()) {
        settings += dialog->DialogName() == SettingsDialog::Name;
        policies += dialog->DialogName() == PolicyDialog::Name;
    }
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(policies, 1);
    EXPECT_EQ(Label(Root("LocalizationDialog"), "Panel/German/Label").GetText(), "Deutsch");
    EXPECT_EQ(Label(Root(PolicyDialog::Name), "Panel/Accept/Label").GetText(), T("accept"));
}

TEST_F(SettingsDialogsTest, ThePolicyDialogIsTitledAndItsTextFitsInEveryLanguage)
{
    EXPECT_EQ(Label(Root(PolicyDialog::Name), "Panel/Header").GetText(), T("policytitle"));
    RichText& text = Label(Root(PolicyDialog::Name), "Panel/PrivacyText");
    // The text is set anew for each language, as the dialog was built in English. The last
    // language stays set until the constructor for the next test of this fixture chooses English.
    for (const char* language : {"EN", "RU", "DE", "ES", "PT_BR", "FR"}) {
        Localization::SetLanguage(language);
        text.SetText(T("policy"));
        EXPECT_LE(text.PreferredHeight(), RectOf(text.gameObject()).GetRect().height) << language;
    }
}

TEST_F(SettingsDialogsTest, TheLanguageDialogMarksTheLanguageItIsBuiltIn)
{
    // Returns the buttons whose label is gold, so the comparison fails both when the right
    // language is unmarked and when a second one is marked.
    const auto marked = [](GameObject& root) {
        std::vector<std::string> gold;
        for (const char* name : {"English", "Russian", "German", "Spanish", "Portuguese", "French"})
            if (Label(root, std::string("Panel/") + name + "/Label").GetColor() == Palette::Gold)
                gold.push_back(name);
        return gold;
    };
    EXPECT_EQ(marked(Root("LocalizationDialog")), std::vector<std::string>{"English"});

    ASSERT_TRUE(Localization::SetLanguage("DE"));
    // The dialogs of the first canvas were built in English and are not built twice there, so
    // German is tried on a second canvas.
    GameObject* other = GameObject::Create("OtherCanvas");
    other->AddComponent<Canvas>();
    SettingsDialogs::BuildSettingsDialogs(*other);
    EXPECT_EQ(marked(At(*other, "LocalizationDialog")), std::vector<std::string>{"German"});
    ASSERT_TRUE(Localization::SetLanguage("EN"));
}

} // namespace
