#pragma once
// The settings menu, opened by the pause button: sounds, music and vibration toggles with labels that
// show the stored state, a new game, the language choice, the records, the rate dialog, sharing and the
// maker's other games. Every button but MoreGames reports itself through ActionController::MenuClick
// before it acts.

#include <string>

#include "core/UI/ComeOutDialog.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/ui/RichText.h"

struct SceneSetup;

class SettingsDialog : public CORE::UI::ComeOutDialog {
public:
    static constexpr const char* Name = "SettingsDialog";

    // Opens, then shows the three stored states.
    void OpenDialog() override;

    void NewGame();
    void Language();
    void Highscore();
    void Sounds();
    void Vibro();
    void Music();
    // Shows or hides the indicators' numbers.
    void Numbers();
    // Turns the marks of an answer's indicators, while it is weighed, on or off.
    void Hints();
    void RateUs();
    void ShareUs();
    void MoreGames();

    void SetSoundState();
    void SetMusicState();
    void SetVibroState();
    void SetNumbersState();
    void SetHintsState();

    // The address of the game's page in the store, and of the maker's page: build settings.
    static std::string StorePageLink();
    static std::string DeveloperPageLink();
    // The share text: the term's translation with {0} the product name and {1} the store page.
    static std::string ShareMessage();

private:
    friend struct SceneSetup;
    Engine::Routine showShareNote();

    Engine::Handle<Engine::RichText> m_SoundStateText;
    Engine::Handle<Engine::RichText> m_MusicStateText;
    Engine::Handle<Engine::RichText> m_VibroStateText;
    Engine::Handle<Engine::RichText> m_NumbersStateText;
    Engine::Handle<Engine::RichText> m_HintsStateText;
    // A short note after Share put the message on the clipboard (a desktop has no share sheet).
    Engine::Handle<Engine::RichText> m_ShareNoteText;
};
