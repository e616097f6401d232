/*
 * Polls the preferences every frame for a save or restore problem and shows one localized line at
 * a time on the label beside it. A countdown set when a line appears holds back further polling
 * until the line is cleared.
 */
#include "game/SaveProblemNotice.h"

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/text/Localization.h"
#include "platform/time/Time.h"
#include "platform/ui/RichText.h"

void SaveProblemNotice::Start()
{
    if (Engine::RichText* label = gameObject().GetComponent<Engine::RichText>())
        label->SetText("");
    else
        Engine::Log::Warning("SaveProblemNotice on '" + gameObject().Name() + "': no label to show the notice on");
}

void SaveProblemNotice::Update()
{
    Engine::RichText* label = gameObject().GetComponent<Engine::RichText>();
    if (remaining > 0) {
        // Unscaled time keeps the countdown running when game time is slowed or stopped.
        remaining -= Engine::Time::UnscaledDeltaTime();
        if (remaining <= 0 && label)
            label->SetText("");
        return;
    }
    auto& preferences = Engine::Preferences::Default();
    // Leaving before the Take calls keeps a notice from being used up with no label to show it.
    if (!label)
        return;
    if (preferences.TakeSaveProblemNotice()) {
        label->SetText(Engine::Localization::Translate("progress_not_saved"));
        Engine::Log::Warning("The player is told that progress will not be saved: " + preferences.SaveProblem());
    } else if (preferences.TakeRestoreProblemNotice()) {
        label->SetText(Engine::Localization::Translate("progress_restored_earlier"));
        Engine::Log::Warning("The player is told that the game goes on from an earlier save: " +
                             preferences.RestoreProblem());
    } else {
        return;
    }
    remaining = ShowSeconds;
}
