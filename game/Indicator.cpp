/*
 * Separates the value from its display. ChangeValue settles and stores the new value, then starts
 * changeValue, which flashes the icon, moves the bar and fades the icon back to white; game logic
 * can read CurrentValue without waiting for that. SetValue takes the same path without the
 * flashes. Create must come first, since the settings supply the type to store under and the
 * bound.
 */
#include "game/Indicator.h"

#include "core/UI/PopUpText.h"
#include "data/PlayerData.h"
#include "game/ProgressBar.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/tweens/Tween.h"

using namespace Engine;

namespace {
constexpr float FlashSeconds = 0.1f;
} // namespace

// Ended tweens are dropped first, so the list does not grow with each change. The tween works
// through a handle because the icon may be destroyed while it runs.
Tween Indicator::Flash(Image& icon, Color endValue)
{
    std::erase_if(flashes, [](const Tween& flash) { return !flash.IsActive(); });
    const Handle<Image> target(&icon);
    Tween flash = Tween::To([target] { return target ? target->GetColor() : Color::White(); },
                            [target](Color colour) {
                                if (target)
                                    target->SetColor(colour);
                            },
                            endValue, FlashSeconds)
                      .SetTarget(&icon);
    flashes.push_back(flash);
    return flash;
}

IndicatorType Indicator::Type() const { return settings ? settings->Type() : IndicatorType::Finance; }

void Indicator::Start()
{
    if (RichText* label = m_Value.Get())
        Destroy(&label->gameObject());
}

void Indicator::Create(IndicatorSettingsRef value)
{
    settings = std::move(value);
    if (!settings) {
        Log::Warning("Indicator on '" + Name() + "': created without settings");
        return;
    }
    if (settings->MaxValue() <= 0)
        Log::Warning("Indicator " + ToString(settings->Type()) + ": the bound " + std::to_string(settings->MaxValue()) +
                     " is not above 0; its bar stays empty");
    if (Image* icon = m_IndicatorIcon.Get()) {
        icon->SetSprite(settings->Icon());
        icon->SetPreserveAspect(true);
    }
    if (ProgressBar* bar = m_ProgressBar.Get()) {
        bar->Create(settings->Icon());
        bar->SetEmptyPicture(settings->GrayIcon());
    }
    currentValue = 0;
}

void Indicator::Clear()
{
    // Stopped before the flashes are killed, so no routine is left to start another one. The bar's
    // movement also runs on this component and would otherwise go on changing the fill after the
    // reset.
    StopAllRoutines();
    // A flash left running would colour the icon again after it was made white.
    for (Tween& flash : flashes)
        flash.Kill();
    flashes.clear();
    if (Image* icon = m_IndicatorIcon.Get())
        icon->SetColor(Color::White());
    currentValue = 0;
    if (ProgressBar* bar = m_ProgressBar.Get())
        bar->Clear();
}

// The value is added to currentValue, so Clear must have run: a start value of 50 on a leftover 30
// would give 80. A stored 0 makes ChangeValue return early, and the 0 from Clear stands.
void Indicator::SetValue(bool restore)
{
    if (!settings) {
        Log::Warning("Indicator on '" + Name() + "': SetValue before Create");
        return;
    }
    ChangeValue(restore ? PlayerData::GetIndicatorValue(settings->Type()) : settings->StartValue(), true);
}

void Indicator::ChangeValue(int value, bool isInitialValue)
{
    if (value == 0)
        return;
    if (!settings) {
        Log::Warning("Indicator on '" + Name() + "': ChangeValue before Create");
        return;
    }
    Log::Info("Change Value " + ToString(settings->Type()) + "; current value = " + std::to_string(currentValue) +
              "; value =" + std::to_string(value));
    // In a wider type: a bank delta or a stored value may be anything an int holds.
    const long long changed = static_cast<long long>(currentValue) + value;
    // With a bound of 100, 90 + 25 gives 100 and 90 - 120 gives 0.
    currentValue = changed < 0 ? 0 : changed > settings->MaxValue() ? settings->MaxValue() : static_cast<int>(changed);
    PlayerData::SetIndicatorValue(settings->Type(), currentValue);
    // The delta is passed on unclamped, so the icon flashes for its sign even when the value
    // already stood at the bound.
    StartRoutine(changeValue(value, isInitialValue), "ChangeValue");
}

Routine Indicator::changeValue(int value, bool isInitialValue)
{
    Image* icon = m_IndicatorIcon.Get();
    if (!isInitialValue && icon)
        co_await WaitForCompletion(Flash(*icon, value > 0 ? m_ValueIncreasedColor : m_ValueDecreasedColor));

    // The bar is given the empty share: 30 of 100 gives 0.7. currentValue is read after the flash,
    // so a change made meanwhile is already included.
    const int bound = settings ? settings->MaxValue() : 0;
    // A bound of 0 would divide by zero; such an indicator shows an empty bar.
    const float empty = bound > 0 ? 1.0f - static_cast<float>(currentValue) / static_cast<float>(bound) : 1.0f;
    if (ProgressBar* bar = m_ProgressBar.Get())
        co_await StartRoutine(bar->ChangeProgress(empty), "ChangeProgress");

    if (isInitialValue)
        co_return;
    // Fetched again, since the icon may have gone during the waits.
    if ((icon = m_IndicatorIcon.Get()))
        co_await WaitForCompletion(Flash(*icon, Color::White()));
}

void Indicator::ShowIndicatorName()
{
    CORE::UI::PopUpText* service = CORE::UI::PopUpText::Instance.Get();
    if (!service) {
        Log::Warning("Indicator on '" + Name() + "': no pop-up text service to show the name on");
        return;
    }
    service->Show(settings ? settings->GetName() : std::string(), 100, 0, true, 0.0f);
}
