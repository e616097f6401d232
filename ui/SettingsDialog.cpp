/*
 * Handles the buttons of the settings dialog. A toggle reports the click, flips its setting in
 * PlayerData and redraws its label from the stored value; other buttons open a dialog, restart the
 * game, open the developer page or share a message with the store link. The labels hold no state
 * of their own and are all redrawn at each opening. After a share that was copied, a routine shows
 * a note for a short time.
 */
#include "ui/SettingsDialog.h"

#include "services/LocalizationController.h"
#include "services/ShareAndroid.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/QuestionPanel.h" // GameController.h reads its card through a handle
#include "platform/net/WebRequest.h"
#include "platform/objects/GameObject.h"
#include "platform/services/AndroidBridge.h"
#include "platform/services/Application.h"
#include "platform/text/Localization.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"

namespace {

void MenuClick(const char* name) { ActionController::MenuClick(name, PlayerData::DaysPerGameCount()); }

// The label reads as two translations joined by a space, the setting's name and then "on" or
// "off". A missing label is skipped, so the dialog works without it.
void ShowState(Engine::RichText* label, const char* term, bool isOn)
{
    if (!label)
        return;
    label->SetText(Engine::Localization::Translate(term) + " " + Engine::Localization::Translate(isOn ? "on" : "off"));
}

// "{0}" and "{1}" are replaced, "{{" and "}}" stand for braces. The text is localization content: any
// other placeholder is kept as written and logged, so a broken translation still shares the link.
std::string FormatText(const std::string& format, const std::string& first, const std::string& second)
{
    std::string text;
    bool logged = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // Doubled braces are tested before placeholders, so "{{0}}" gives the text "{0}" and
        // inserts nothing. Inserted values are not scanned again, so braces in a product name stay
        // as they are.
        if ((c == '{' || c == '}') && i + 1 < format.size() && format[i + 1] == c) {
            text.push_back(c);
            ++i;
        } else if (c == '{' && i + 2 < format.size() && format[i + 2] == '}' && (format[i + 1] == '0' || format[i + 1] == '1')) {
            text += format[i + 1] == '0' ? first : second;
            i += 2;
        } else {
            // One warning per text, however many stray braces it has.
            if ((c == '{' || c == '}') && !logged) {
                Engine::Log::Warning("SettingsDialog: the share text has a brace that is not a placeholder {0} or {1}");
                logged = true;
            }
            text.push_back(c);
        }
    }
    return text;
}

} // namespace

void SettingsDialog::OpenDialog()
{
    // The base opening runs first. The note is hidden each time, whether or not an earlier
    // showShareNote got as far as hiding it.
    ComeOutDialog::OpenDialog();
    SetSoundState();
    SetMusicState();
    SetVibroState();
    SetNumbersState();
    SetHintsState();
    if (Engine::RichText* note = m_ShareNoteText.Get())
        note->gameObject().SetActive(false);
}

void SettingsDialog::SetSoundState() { ShowState(m_SoundStateText.Get(), "sounds", PlayerData::IsSoundsOn()); }
void SettingsDialog::SetMusicState() { ShowState(m_MusicStateText.Get(), "music", PlayerData::IsMusicOn()); }
void SettingsDialog::SetVibroState() { ShowState(m_VibroStateText.Get(), "vibro", PlayerData::IsVibrationOn()); }
void SettingsDialog::SetNumbersState() { ShowState(m_NumbersStateText.Get(), "numbers", PlayerData::IsIndicatorNumbersOn()); }

void SettingsDialog::SetHintsState() { ShowState(m_HintsStateText.Get(), "hints", PlayerData::IsAnswerPreviewOn()); }

void SettingsDialog::NewGame()
{
    // Reported before the restart, so the count sent with the click is read while the old game is
    // still in place.
    MenuClick("NewGame");
    CloseDialog();
    GameController::Instance().RestartGame();
    ActionController::OpenStartDialog(true);
}

void SettingsDialog::Language()
{
    MenuClick("Language");
    // The qualified name is needed: inside this class a plain OpenDialog finds the member without
    // parameters. This dialog is not closed here, unlike in Highscore and RateUs.
    CORE::UI::Dialog::OpenDialog(std::string("LocalizationDialog"));
}

void SettingsDialog::Highscore()
{
    MenuClick("Highscore");
    CloseDialog();
    CORE::UI::Dialog::OpenDialog(std::string("EnterNameDialog"));
}

void SettingsDialog::Sounds()
{
    MenuClick("ChangeSoundState");
    // The setting is stored before the label is redrawn, since SetSoundState reads it back from
    // PlayerData; in the other order the label would show the old state. The other toggles follow
    // the same order.
    PlayerData::SetIsSoundsOn(!PlayerData::IsSoundsOn());
    SetSoundState();
}

void SettingsDialog::Vibro()
{
    MenuClick("ChangeVibroState");
    PlayerData::SetIsVibrationOn(!PlayerData::IsVibrationOn());
    SetVibroState();
}

void SettingsDialog::Music()
{
    MenuClick("ChangeMusicState");
    PlayerData::SetIsMusicOn(!PlayerData::IsMusicOn());
    SetMusicState();
}

void SettingsDialog::Numbers()
{
    MenuClick("ChangeNumbersState");
    PlayerData::SetIsIndicatorNumbersOn(!PlayerData::IsIndicatorNumbersOn());
    SetNumbersState();
}

void SettingsDialog::Hints()
{
    MenuClick("ChangeHintsState");
    PlayerData::SetIsAnswerPreviewOn(!PlayerData::IsAnswerPreviewOn());
    SetHintsState();
}

void SettingsDialog::RateUs()
{
    CloseDialog();
    CORE::UI::Dialog::OpenDialog(std::string("RateUsDialog"));
    MenuClick("Rate");
}

void SettingsDialog::ShareUs()
{
    MenuClick("Share");
    ShareAndroid::Share(Engine::Application::ProductName(), ShareMessage());
    // A second share restarts the note's time. Without the stop, a share 2 seconds after the first
    // would lose its note after half a second, when the first routine's 2.5 seconds ran out.
    if (Engine::AndroidBridge::LastShareCopied() && m_ShareNoteText) {
        StopRoutine("showShareNote");
        StartRoutine(showShareNote(), "showShareNote");
    }
}

Engine::Routine SettingsDialog::showShareNote()
{
    constexpr float NoteSeconds = 2.5f;
    if (Engine::RichText* note = m_ShareNoteText.Get()) {
        note->SetText(Engine::Localization::Translate("copied"));
        note->gameObject().SetActive(true);
    }
    co_await Engine::WaitForSecondsRealtime(NoteSeconds);
    // The label is looked up again because it may have gone during the wait.
    if (Engine::RichText* note = m_ShareNoteText.Get())
        note->gameObject().SetActive(false);
}

void SettingsDialog::MoreGames() { Engine::Application::OpenURL(DeveloperPageLink()); }

std::string SettingsDialog::StorePageLink()
{
    // The identifiers are settings a studio edits; escaped, they cannot add query keys or a fragment.
    return Engine::Settings::Get("StoreWebAddress") + "/store/apps/details?id=" +
           Engine::WebRequest::EscapeURL(Engine::Application::Identifier());
}

std::string SettingsDialog::DeveloperPageLink()
{
    // The page id comes from the settings and is escaped like the application's identifier: an "&"
    // in it is sent as %26 and does not start another query key.
    return Engine::Settings::Get("StoreWebAddress") + "/store/apps/dev?id=" +
           Engine::WebRequest::EscapeURL(Engine::Settings::Get("DeveloperPageId"));
}

std::string SettingsDialog::ShareMessage()
{
    // The product name fills {0} and the store link {1}, so a translation may put them in either
    // order or repeat them.
    return FormatText(Engine::Localization::Translate("sharemessage_android"), Engine::Application::ProductName(),
                      StorePageLink());
}
