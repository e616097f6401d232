/*
 * Plays the game unattended by pressing keys instead of calling game code. Start() makes sure the
 * key handler exists, then play() waits pause seconds of real time and calls Step(), round after
 * round. Step() looks at the screen afresh and sends at most one key: Back for an ad, Enter for an
 * open dialog or a digit for a card. When nothing is ready it does nothing and the next round
 * tries again.
 */
#include "app/AutoPlayer.h"

#include <vector>

#include "app/KeyboardShortcuts.h"
#include "core/UI/Dialog.h"
#include "game/ActionController.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/ads/HouseAdCard.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RichText.h"
#include "ui/TypeWriter.h"

void AutoPlayer::Awake()
{
    Engine::DontDestroyOnLoad(&gameObject());
    ActionController::GameOver.Subscribe(this, &AutoPlayer::OnGameOver);
}

void AutoPlayer::OnDestroy() { ActionController::GameOver.Unsubscribe(this, &AutoPlayer::OnGameOver); }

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
    // The order matters: while an ad or an open dialog is up, the early return keeps a digit from
    // being sent for the card behind it.
    if (Engine::FindObjectOfType<Engine::AdSdk::HouseAdCard>()) {
        Engine::EventSystem::Back();
        return;
    }
    for (CORE::UI::Dialog* dialog : CORE::UI::Dialog::ActiveDialogs())
        if (dialog && dialog->IsOpened()) {
            Engine::EventSystem::Submit();
            return;
        }
    GameController* controller = Engine::FindObjectOfType<GameController>();
    QuestionPanel* card = controller ? controller->CurrentQuestion() : nullptr;
    if (!card)
        return;
    // Read the card first: its question is typed when the typewriter is done and the label holds it.
    const TypeWriter* writer = card->gameObject().GetComponentInChildren<TypeWriter>();
    const Engine::RichText* label = writer ? writer->gameObject().GetComponent<Engine::RichText>() : nullptr;
    if (writer && (writer->IsTyping() || !label || label->GetText().empty()))
        return;
    std::vector<int> ready;
    const auto& options = card->Options();
    // Button i answers to key i + 1, and the digits 1 to 9 allow nine at most. With only the first
    // and third button interactable, ready becomes {1, 3}.
    for (std::size_t i = 0; i < options.size() && i < 9; ++i)
        if (OptionButton* button = options[i].Get(); button && button->Button() && button->Button()->IsInteractable())
            ready.push_back(static_cast<int>(i) + 1);
    if (ready.empty())
        return;
    // The index must stay below the size, so the upper bound counts as excluded: for {1, 3}, index
    // 1 presses key 3.
    Engine::EventSystem::Digit(ready[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(ready.size())))]);
}
