#include "control/AutoPlayer.h"

#include <vector>

#include "control/KeyboardShortcuts.h"
#include "core/UI/Dialog.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RichText.h"
#include "data/PlayerData.h"
#include "ui/PolicyDialog.h"
#include "ui/StartDialog.h"
#include "game/TypeWriter.h"

namespace {

bool GameSceneHasDialogs()
{
    for (CORE::UI::Dialog* dialog : CORE::UI::Dialog::Dialogs())
        if (dialog && !dialog->DialogName().empty() && dynamic_cast<StartDialog*>(dialog))
            return true;
    return false;
}

} // namespace

void AutoPlayer::Awake() { gameOvers = ActionController::GameOver.Subscribe(this, &AutoPlayer::OnGameOver); }

void AutoPlayer::OnDestroy() { gameOvers.Disconnect(); }

void AutoPlayer::Start()
{
    KeyboardShortcuts::Instance(); // the keys pressed below need their handler
    StartRoutine(play(), "play");
}

void AutoPlayer::OnGameOver(int days, std::string indicatorName)
{
    ++gamesPlayed;
    Engine::Log::Info("AutoPlayer: game " + std::to_string(gamesPlayed) + " over after " + std::to_string(days) +
                      " days (" + indicatorName + ")");
}

Engine::Routine AutoPlayer::play()
{
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(pause);
        Step();
    }
}

void AutoPlayer::Step()
{
    if (Engine::FindObjectOfType<Engine::AdSdk::HouseAdCard>()) {
        Engine::EventSystem::Back();
        return;
    }
    for (CORE::UI::Dialog* dialog : CORE::UI::Dialog::ActiveDialogs())
        if (dialog && dialog->IsOpened()) {
            if (dialog->DialogName() == PolicyDialog::Name && !policyLogged) {
                Engine::Log::Info("AutoPlayer: the privacy policy is accepted, as a player would, to play on a "
                                  "fresh data directory");
                policyLogged = true;
            }
            Engine::EventSystem::Submit();
            return;
        }
    GameController* controller = Engine::FindObjectOfType<GameController>();
    // A game scene built without its dialogs has nobody to start the next game once one is over.
    if (controller && PlayerData::CurrentQuestionID() < 0 && !GameSceneHasDialogs()) {
        Engine::Log::Info("AutoPlayer: the game is over; a new one starts");
        controller->StartGame();
        return;
    }
    QuestionPanel* card = controller ? controller->CurrentQuestion() : nullptr;
    if (!card)
        return;
    // Read the card first: its question is typed when the typewriter is done and the label holds it.
    const TypeWriter* writer = card->gameObject().GetComponentInChildren<TypeWriter>();
    const Engine::RichText* label = writer ? writer->gameObject().GetComponent<Engine::RichText>() : nullptr;
    if (writer && (writer->IsTyping() || !label || label->GetText().empty())) {
        if (completeTyping && writer->IsTyping())
            Engine::EventSystem::Submit(); // a tap on the card shows the question whole
        return;
    }
    std::vector<int> ready;
    const auto& options = card->Options();
    for (std::size_t i = 0; i < options.size() && i < 9; ++i)
        if (OptionButton* button = options[i].Get(); button && button->Button() && button->Button()->IsInteractable())
            ready.push_back(static_cast<int>(i) + 1);
    if (ready.empty())
        return;
    // The answer's digit picks it, and Enter takes it, as a player at the keyboard answers.
    Engine::EventSystem::Digit(ready[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(ready.size())))]);
    Engine::EventSystem::Submit();
}
