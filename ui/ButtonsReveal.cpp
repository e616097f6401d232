/*
 * Drives a button row's opacity and input through one shared fade, killing the old one before the
 * row changes.
 */
#include "ui/ButtonsReveal.h"

void ButtonsReveal::Hide(Engine::CanvasGroup* row)
{
    fade.Kill();
    if (!row)
        return;
    row->SetInteractable(false);
    row->SetAlpha(0);
}

void ButtonsReveal::Show(Engine::CanvasGroup* row)
{
    if (!row)
        return;
    fade.Kill();
    fade = row->Fade(1, FadeSeconds).SetUpdate(true);
    row->SetInteractable(true);
}
