#pragma once
// The dialog before every game. Opened through ActionController::OpenStartDialog: the first time in a
// launch it types its introduction, presents the indicators one by one, types a warning (a tap shows
// them whole), later times it shows them whole at once; then it fades in its buttons —
// start (or continue, while a saved game is in progress) and, once a game has been finished, the
// records button. Opened with showInterstitial and an interstitial ready, it first shows the ad and
// offers the buttons only once the ad has closed.

#include <string>
#include <vector>

#include "core/UI/PopUpDialog.h"
#include "platform/events/Connection.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tweens/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RichText.h"
#include "ui/ButtonsReveal.h"

class IndicatorStartInfo;
class TypeWriter;
struct SceneSetup;

class StartDialog : public CORE::UI::PopUpDialog {
public:
    // Bound to the start button: closes the dialog and starts (or continues) the game.
    void StartGame();
    // Bound to the records button: the name entry opens above this dialog.
    void Highscores();
    // Bound to the settings button: the settings (the language among them) open above this dialog,
    // so a newcomer can change them before the first game.
    void Settings();
    // Bound to the chronicle button: the chronicle opens above this dialog.
    void Chronicle();
    // Fades the buttons in (0.2 s of real time) and makes them pressable at once.
    void ShowButtons();
    // Shows the introduction whole at once, with the buttons right after it (a player's tap, and
    // every opening after the first of a launch).
    void CompleteIntroduction();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;

    void open(bool showInterstitial);
    Engine::Routine typeText(std::string header, std::string warning, bool showInterstitial);
    bool IntroductionCompleted() const;

    Engine::Handle<TypeWriter> m_HeaderText;
    std::vector<Engine::Handle<IndicatorStartInfo>> m_IndicatorsInfo;
    Engine::Handle<TypeWriter> m_WarningText;
    Engine::Handle<Engine::RichText> m_StartButtonText;
    Engine::Handle<Engine::CanvasGroup> m_ButtonsGroup;
    Engine::Handle<Engine::Button> m_Highscores;
    Engine::Handle<Engine::Button> m_Settings;
    Engine::Handle<Engine::Button> m_Chronicle;
    // Who is on the throne: the ruler of the game in progress, or of the next one.
    Engine::Handle<Engine::RichText> m_RulerText;

    Engine::ScopedConnection opening;
    // ShowButtons on the interstitial's close, while one is showing.
    Engine::ScopedConnection adClosed;
    ButtonsReveal buttons;
};
