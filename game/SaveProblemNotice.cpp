/*
 * Polls the preferences each frame for a save problem to report, shows the line on the label and
 * counts down until it is cleared.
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
    // The label is tested first, so without one the notice is not taken from the preferences.
    if (!label || !preferences.TakeSaveProblemNotice())
        return;
    label->SetText(Engine::Localization::Translate("progress_not_saved"));
    remaining = ShowSeconds;
    Engine::Log::Warning("The player is told that progress will not be saved: " + preferences.SaveProblem());
}
