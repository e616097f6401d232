#pragma once
// The event hub through which the game's parts talk without holding references to each other. Every
// event holds a do-nothing handler from the start, so raisers call it directly. Subscribers append
// (days = ActionController::DaysChanged.Subscribe(this, &UIController::SetDaysPassed)) and keep the
// connection, which removes exactly what they added; scene components let it go on destruction. The
// events live for the whole process.

#include <string>

#include "hub/Direction.h"
#include "hub/IndicatorsValues.h"
#include "hub/LocalizationType.h"
#include "platform/events/Event.h"

class ActionController {
public:
    ActionController() = delete;

    static Engine::Event<bool> Start;                        // firstStart
    static Engine::Event<> End;
    static Engine::Event<> OpenPolicyDialog;
    static Engine::Event<> UpdateTermsDialogAcceptClicked;
    static Engine::Event<int> OpenMenuDialog;                // daysCount
    static Engine::Event<int, bool> OpenGameOverDialog;      // days, isRecord
    static Engine::Event<bool> OpenStartDialog;              // showInterstitial
    static Engine::Event<int> HighscoreSubmit;               // days
    static Engine::Event<std::string, int> MenuClick;        // menuButton, days
    static Engine::Event<bool> ChangeSoundsState;            // isOn
    static Engine::Event<bool> ChangeMusicState;             // isOn
    static Engine::Event<bool> ChangeIndicatorNumbersState;  // shown
    static Engine::Event<> BannerIsReadyToShow;
    static Engine::Event<int> OnAdShownEvent;                // count
    static Engine::Event<int> OnAdClickEvent;                // count
    static Engine::Event<LocalizationType, LocalizationType> LanguageChanged; // target, source
    static Engine::Event<IndicatorsValues, Direction> AnswerButtonPressed;    // values, direction
    // An answer held, hovered or picked by key, before it is chosen; and no answer any more.
    static Engine::Event<IndicatorsValues> AnswerPreviewShown;              // values
    static Engine::Event<> AnswerPreviewHidden;
    static Engine::Event<int> DaysChanged;                   // days
    static Engine::Event<int, bool> GameStart;               // gamesCount, restart
    static Engine::Event<int, std::string> GameOver;         // days, indicatorType
    // Raised just before GameOver, once the reign is in the chronicle.
    static Engine::Event<std::string, bool> ReignEnded;      // ending id, whether it is newly found
    static Engine::Event<std::string> AchievementUnlocked;   // achievement id, once per installation
};
