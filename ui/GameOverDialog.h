#pragma once
// The dialog at the end of a game, opened through ActionController::OpenGameOverDialog after the
// game's statistics have been stored. It types four lines — header, this game's days, the best
// result (coloured and marked after a new best) and the average — with a line under the header that
// names the indicator that ended the reign (from ActionController::GameOver), and the reign's ruler and
// ending (from ActionController::ReignEnded: its picture, title, text and whether it is newly found),
// then fades in its buttons: restart, which goes back to the start dialog with an ad allowed, and records.

#include <string>

#include "core/UI/PopUpDialog.h"
#include "platform/events/Connection.h"
#include "platform/base/Math.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/tweens/Tween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RichText.h"
#include "ui/ButtonsReveal.h"

class TypeWriter;
struct SceneSetup;

class GameOverDialog : public CORE::UI::PopUpDialog {
public:
    // The four lines for a game of `days` days, from the stored statistics; `isRecord` marks a new best.
    struct Lines {
        std::string header;
        std::string days;
        std::string best;
        std::string average;
    };
    static Lines BuildLines(int days, bool isRecord);
    // The line that names what ended the reign: the translation of "gameover_" + the indicator's name
    // in lower case ("gameover_finance"); "" for no name or a term the table lacks.
    static std::string CauseLine(const std::string& indicatorName);

    // Bound to the restart button.
    void Restart();
    // Bound to the records button: the name entry opens above this dialog.
    void Highscores();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;

    void open(int days, bool isRecord);
    void OnGameOver(int days, std::string indicatorName);
    void OnReignEnded(std::string ending, bool isNew);
    // Shows the ending's picture and whether it is new, and fills its two lines.
    void ShowEnding();
    Engine::Routine typeText(Lines lines);

    Engine::Handle<TypeWriter> m_HeaderText;
    Engine::Handle<TypeWriter> m_DaysPassedText;
    Engine::Handle<TypeWriter> m_RecordsText;
    Engine::Handle<TypeWriter> m_AverageText;
    Engine::Color m_RecordColor{1, 0.8f, 0.2f, 1};
    Engine::Handle<Engine::CanvasGroup> m_ButtonsGroup;
    Engine::Handle<Engine::RichText> m_HighscoresButtonText;
    // Typed after the header: which indicator ended the reign, heard from ActionController::GameOver.
    Engine::Handle<TypeWriter> m_CauseText;

    Engine::ScopedConnection opening;
    Engine::ScopedConnection ended;
    // The reign's ruler, the ending's title and text, its picture and the "new ending" mark.
    Engine::Handle<TypeWriter> m_RulerText;
    Engine::Handle<TypeWriter> m_EndingTitle;
    Engine::Handle<TypeWriter> m_EndingText;
    Engine::Handle<Engine::Image> m_EndingPicture;
    Engine::Handle<Engine::RichText> m_NewEnding;

    Engine::ScopedConnection reignEnded;
    std::string cause;     // the cause line of the game that has just ended, until the dialog opens
    std::string causeLine; // the one this opening types
    std::string ending;    // the ending of the game that has just ended, until the dialog opens
    bool endingIsNew = false;
    std::string rulerLine, endingTitle, endingText; // what this opening types
    ButtonsReveal buttons;
};
