/*
 * Shows progress as the fill amount of an image, where 1 means an empty indicator. Create sets the
 * icon and resets the bar; ChangeProgress then moves the fill frame by frame from wherever it
 * stands.
 */
#include "game/ProgressBar.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"

using namespace Engine;

void ProgressBar::Awake() { mask = gameObject().GetComponent<Image>(); }

void ProgressBar::SetSpeed(float value)
{
    // Written as a negation so that NaN is refused too. With a speed of 0, ChangeProgress would
    // never finish.
    if (!(value > 0)) {
        Log::Warning("ProgressBar on '" + Name() + "': refused the speed " + std::to_string(value) +
                     "; it stays " + std::to_string(speed));
        return;
    }
    speed = value;
}

void ProgressBar::Create(const SpriteRef& icon)
{
    if (Image* image = mask.Get()) {
        image->SetSprite(icon);
        image->SetPreserveAspect(true);
    } else {
        Log::Warning("ProgressBar on '" + Name() + "': no image on the bar's object to show the icon");
    }
    Clear();
}

void ProgressBar::SetEmptyPicture(const SpriteRef& picture)
{
    // Without a picture the fill keeps the sprite it has.
    if (!picture)
        return;
    if (Image* fill = m_Progress.Get()) {
        fill->SetSprite(picture);
        fill->SetPreserveAspect(true);
    }
}

void ProgressBar::Clear()
{
    if (Image* fill = m_Progress.Get())
        fill->SetFillAmount(1);
    StopAllRoutines();
}

Routine ProgressBar::ChangeProgress(float progress)
{
    // Usually run by another component (the indicator): the bar may be gone at any step.
    const Handle<ProgressBar> self(this);
    float t = 0;
    // Starting from the present fill avoids a jump: from 1.0 towards 0.4, the fill is 0.7 at t =
    // 0.5.
    currentProgress = m_Progress ? m_Progress->FillAmount() : 0.0f;
    do {
        if (!self)
            co_return;
        if (Image* fill = m_Progress.Get())
            fill->SetFillAmount(currentProgress + std::clamp(t, 0.0f, 1.0f) * (progress - currentProgress));
        // A speed of 2 takes about half a second, whatever the distance.
        t += Time::DeltaTime() * speed;
        co_await WaitForNextFrame();
    } while (t < 1);
}
