/*
 * Moves one edge at a time by writing one component of a corner offset and passing the other back
 * as read.
 */
#include "core/Extensions/RectTransformExtensions.h"

namespace CORE::Extensions::RectTransformExtensions {

void SetLeft(Engine::RectTransform& rt, float left) { rt.SetOffsetMin({left, rt.OffsetMin().y}); }

// Insets count inwards, hence the sign: right = 20 stores an x of -20.
void SetRight(Engine::RectTransform& rt, float right) { rt.SetOffsetMax({-right, rt.OffsetMax().y}); }

void SetTop(Engine::RectTransform& rt, float top) { rt.SetOffsetMax({rt.OffsetMax().x, -top}); }

void SetBottom(Engine::RectTransform& rt, float bottom) { rt.SetOffsetMin({rt.OffsetMin().x, bottom}); }

void FitParentSize(Engine::RectTransform& rt)
{
    SetLeft(rt, 0);
    SetRight(rt, 0);
    SetBottom(rt, 0);
    SetTop(rt, 0);
}

} // namespace CORE::Extensions::RectTransformExtensions
