/*
 * Queues the ids of unlocked achievements and fades one notice at a time in and out. OnUnlocked
 * fills the queue, ShowNext takes its front, and Update times the notice and calls ShowNext when
 * its time is up. An empty `showing` means idle, and both OnUnlocked and Update decide by it.
 */
#include "ui/AchievementNotice.h"

#include <algorithm>

#include "data/Achievement.h"
#include "hub/ActionController.h"
#include "platform/text/Localization.h"
#include "platform/time/Time.h"

void AchievementNotice::Awake()
{
    unlocked = ActionController::AchievementUnlocked.Subscribe(this, &AchievementNotice::OnUnlocked);
    if (Engine::CanvasGroup* group = m_Group.Get()) {
        group->SetAlpha(0);
        group->SetBlocksRaycasts(false);
    }
}

void AchievementNotice::OnDestroy() { unlocked.Disconnect(); }

void AchievementNotice::OnUnlocked(std::string achievement)
{
    // Ids that Find does not know are dropped here, which is what lets ShowNext use the result of
    // Find without a null check.
    if (!Achievement::Find(achievement))
        return;
    waiting.push_back(std::move(achievement));
    if (showing.empty())
        ShowNext();
}

void AchievementNotice::ShowNext()
{
    showing.clear();
    elapsed = 0;
    if (waiting.empty()) {
        if (Engine::CanvasGroup* group = m_Group.Get())
            group->SetAlpha(0);
        return;
    }
    showing = std::move(waiting.front());
    waiting.pop_front();
    const Achievement* achievement = Achievement::Find(showing);
    if (Engine::RichText* title = m_Title.Get())
        title->SetText(Engine::Localization::Translate("achievement_unlocked"));
    if (Engine::RichText* name = m_Name.Get())
        name->SetText(Engine::Localization::Translate(achievement->NameTerm()));
}

void AchievementNotice::Update()
{
    if (showing.empty())
        return;
    elapsed += Engine::Time::UnscaledDeltaTime();
    if (elapsed >= ShowSeconds) {
        ShowNext();
        return;
    }
    // In, held, out.
    const float alpha = std::min({1.0f, elapsed / FadeSeconds, (ShowSeconds - elapsed) / FadeSeconds});
    // At 0.125 s alpha is 0.5, from 0.25 s to 2.75 s it is 1, and at 2.875 s it is 0.5 again.
    if (Engine::CanvasGroup* group = m_Group.Get())
        group->SetAlpha(std::max(alpha, 0.0f));
}
