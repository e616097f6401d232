/*
 * Gives the hub's static events their storage. Raisers and subscribers share these objects, so a
 * new event needs a definition here as well as its declaration in the class, with the same
 * argument types. Static objects in other translation units have no guaranteed order relative to
 * these, so their constructors should not subscribe or raise.
 */
#include "hub/ActionController.h"

// Defined together in one translation unit so they are constructed in this order, before main.
Engine::Event<bool> ActionController::Start{Engine::WithDefaultHandler{}};
Engine::Event<> ActionController::End{Engine::WithDefaultHandler{}};
Engine::Event<> ActionController::OpenPolicyDialog{Engine::WithDefaultHandler{}};
Engine::Event<> ActionController::UpdateTermsDialogAcceptClicked{Engine::WithDefaultHandler{}};
Engine::Event<int> ActionController::OpenMenuDialog{Engine::WithDefaultHandler{}};
// Has the same argument types as GameStart, but here the flag means a record and there a restart;
// the compiler cannot tell a mix-up.
Engine::Event<int, bool> ActionController::OpenGameOverDialog{Engine::WithDefaultHandler{}};
Engine::Event<bool> ActionController::OpenStartDialog{Engine::WithDefaultHandler{}};
Engine::Event<int> ActionController::HighscoreSubmit{Engine::WithDefaultHandler{}};
Engine::Event<std::string, int> ActionController::MenuClick{Engine::WithDefaultHandler{}};
Engine::Event<bool> ActionController::ChangeSoundsState{Engine::WithDefaultHandler{}};
Engine::Event<bool> ActionController::ChangeMusicState{Engine::WithDefaultHandler{}};
Engine::Event<bool> ActionController::ChangeIndicatorNumbersState{Engine::WithDefaultHandler{}};
Engine::Event<> ActionController::BannerIsReadyToShow{Engine::WithDefaultHandler{}};
Engine::Event<int> ActionController::OnAdShownEvent{Engine::WithDefaultHandler{}};
Engine::Event<int> ActionController::OnAdClickEvent{Engine::WithDefaultHandler{}};
// Both arguments have one type, so swapping target and source still compiles.
Engine::Event<LocalizationType, LocalizationType> ActionController::LanguageChanged{Engine::WithDefaultHandler{}};
Engine::Event<IndicatorsValues, Direction> ActionController::AnswerButtonPressed{Engine::WithDefaultHandler{}};
Engine::Event<IndicatorsValues> ActionController::AnswerPreviewShown{Engine::WithDefaultHandler{}};
Engine::Event<> ActionController::AnswerPreviewHidden{Engine::WithDefaultHandler{}};
Engine::Event<int> ActionController::DaysChanged{Engine::WithDefaultHandler{}};
Engine::Event<int, bool> ActionController::GameStart{Engine::WithDefaultHandler{}};
Engine::Event<int, std::string> ActionController::GameOver{Engine::WithDefaultHandler{}};
// Raised before GameOver although defined after it: the order here governs construction only.
Engine::Event<std::string, bool> ActionController::ReignEnded{Engine::WithDefaultHandler{}};
Engine::Event<std::string> ActionController::AchievementUnlocked{Engine::WithDefaultHandler{}};
