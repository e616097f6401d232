/*
 * Keeps the day counter and the ruler's title current by listening to DaysChanged from Awake until
 * destruction. Start fills both labels from the stored count, so they do not wait for the first
 * event.
 */
#include "game/UIController.h"

#include <string>

#include "core/UI/Dialog.h"
#include "data/PlayerData.h"
#include "data/Ruler.h"
#include "hub/ActionController.h"

void UIController::Awake() { days = ActionController::DaysChanged.Subscribe(this, &UIController::SetDaysPassed); }

void UIController::Start() { SetDaysPassed(PlayerData::DaysPerGameCount()); }

void UIController::OnDestroy() { days.Disconnect(); }

void UIController::SetDaysPassed(int days)
{
    if (Engine::RichText* label = m_DaysPassed.Get())
        label->SetText(std::to_string(days));
    // The title is read again with each day count, so no separate event is needed for a new ruler.
    if (Engine::RichText* ruler = m_RulerName.Get())
        ruler->SetText(Ruler::OnThrone().Title());
}

void UIController::Pause()
{
    ActionController::OpenMenuDialog(PlayerData::DaysPerGameCount());
    CORE::UI::Dialog::OpenDialog("SettingsDialog");
}
