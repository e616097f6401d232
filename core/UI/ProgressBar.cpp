/*
 * Scales a fill rectangle between nothing and the size it had when the component awoke.
 */
#include "core/UI/ProgressBar.h"

#include <algorithm>

#include "platform/services/Log.h"

namespace CORE::UI {

void ProgressBar::Awake()
{
    Engine::RectTransform* fill = m_Progress.Get();
    if (!fill) {
        Engine::Log::Warning("ProgressBar on '" + Name() + "': no fill rectangle; the bar shows nothing");
        return;
    }
    // The full size must be read before the first progress change, because that overwrites the
    // rectangle it comes from.
    const Engine::Rect rect = fill->GetRect();
    width = rect.width;
    height = rect.height;
}

void ProgressBar::ChangeProgress(float progress)
{
    Engine::RectTransform* fill = m_Progress.Get();
    if (!fill)
        return;
    // std::clamp would pass NaN through; a NaN progress shows an empty bar.
    const float part = progress > 0 ? std::min(progress, 1.0f) : 0.0f;
    // With a full width of 200, progress 0.25 gives 50 and progress 3 gives 200.
    fill->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Horizontal, part * width);
    fill->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
}

} // namespace CORE::UI
