/*
 * Polls the indicator's value each frame and, while it is low, feeds a wave between 0 and 1 into
 * Show, which scales the widget and blends the empty part's colour by the same amount.
 */
#include "game/IndicatorWarning.h"

#include <cmath>
#include <numbers>

#include "game/Indicator.h"
#include "platform/objects/GameObject.h"
#include "platform/time/Time.h"

namespace {
constexpr float Swell = 0.12f;
} // namespace

void IndicatorWarning::Start() { Show(0); }

void IndicatorWarning::Update()
{
    const Indicator* indicator = m_Indicator.Get();
    const int value = indicator ? indicator->CurrentValue() : 0;
    const bool low = value > 0 && value <= Threshold;
    // At rest nothing is written. The frame that ends a warning still gets past this test, so
    // Show(0) restores scale and colour once.
    if (!low && !warning)
        return;
    warning = low;
    if (!low) {
        Show(0);
        return;
    }
    const auto phase = static_cast<float>(std::fmod(Engine::Time::TimeSinceStart(), static_cast<double>(BeatSeconds))) / BeatSeconds;
    // Runs from 0 up to 1 at half a beat (0.45 s, scale 1.12) and back to 0, so the phase wraps
    // without a jump.
    Show(0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * phase));
}

void IndicatorWarning::Show(float beat)
{
    const float scale = 1 + Swell * beat;
    transform().SetLocalScale({scale, scale, 1});
    if (Engine::Image* empty = m_Empty.Get())
        empty->SetColor({m_EmptyColor.r + (m_WarningColor.r - m_EmptyColor.r) * beat,
                         m_EmptyColor.g + (m_WarningColor.g - m_EmptyColor.g) * beat,
                         m_EmptyColor.b + (m_WarningColor.b - m_EmptyColor.b) * beat,
                         m_EmptyColor.a + (m_WarningColor.a - m_EmptyColor.a) * beat});
}
