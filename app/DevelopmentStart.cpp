/*
 * Gets the game going and keeps it going without a player. One component starts a game on its
 * first frame, and two routines poll on real time: play() answers the current card or starts the
 * next game, and accept() clicks through the policy dialog until the terms are accepted. Both go
 * through ClickCentreOf(), so a press takes the same way as a pointer click.
 */
#include "app/DevelopmentStart.h"

#include <vector>

#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace {

void ClickCentreOf(Engine::GameObject& object)
{
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 260) give (200, 230).
    const auto corners = Engine::RectOf(object).GetWorldCorners();
    Engine::EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
}

} // namespace

void DevelopmentStart::Start() { GameController::Instance().StartGame(); }

void AutoPlayer::Start() { StartRoutine(play(), "play"); }

Engine::Routine AutoPlayer::play()
{
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(pause);
        // Without the game-over dialog nobody else starts the next game.
        if (PlayerData::CurrentQuestionID() < 0) {
            Engine::Log::Info("AutoPlayer: the game is over; a new one starts");
            GameController::Instance().StartGame();
            // The new game's card is looked for only after another full pause.
            continue;
        }
        // The card and its buttons are fetched anew each round and never kept across the wait,
        // during which they may be destroyed.
        QuestionPanel* card = GameController::Instance().CurrentQuestion();
        if (!card)
            continue;
        std::vector<OptionButton*> ready;
        for (const auto& option : card->Options())
            if (OptionButton* button = option.Get(); button && button->Button() && button->Button()->IsInteractable())
                ready.push_back(button);
        if (ready.empty())
            continue;
        OptionButton* chosen = ready[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(ready.size())))];
        ClickCentreOf(chosen->gameObject());
    }
}

void PolicyAutoAccept::Start() { StartRoutine(accept(), "accept"); }

Engine::Routine PolicyAutoAccept::accept()
{
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(0.5f);
        // Acceptance is read from the player data, not assumed from the click, so a click without
        // effect is repeated half a second later.
        if (PlayerData::AcceptNewTerms())
            co_return;
        for (CORE::UI::Dialog* dialog : CORE::UI::Dialog::ActiveDialogs()) {
            if (dialog->DialogName() != "PolicyDialog" || !dialog->IsOpened())
                continue;
            Engine::Transform* panel = dialog->transform().Find("Panel");
            Engine::Transform* button = panel ? panel->Find("Accept") : nullptr;
            if (!button)
                continue;
            // Clicking can take several rounds, but the message is logged once.
            if (!logged)
                Engine::Log::Info("AutoPlayer: the privacy policy is accepted, as a player would, to play on a "
                                  "fresh data directory");
            logged = true;
            ClickCentreOf(button->gameObject());
        }
    }
}
