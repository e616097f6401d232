#include "app/DevelopmentStart.h"

#include <vector>

#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/QuestionPanel.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

void DevelopmentStart::Start() { GameController::Instance().StartGame(); }

void AutoPlayer::Start() { StartRoutine(play(), "play"); }

Engine::Routine AutoPlayer::play()
{
    for (;;) {
        co_await Engine::WaitForSecondsRealtime(pause);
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
        const auto corners = Engine::RectOf(chosen->gameObject()).GetWorldCorners();
        Engine::EventSystem::Click({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
    }
}
