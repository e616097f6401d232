#pragma once
// Small operations on transforms: one world coordinate at a time, clearing a node's children, and
// boxes carried between local and world space.

#include "platform/base/Bounds.h"
#include "platform/objects/Transform.h"

namespace CORE::Extensions::TransformExtensions {

// Set one coordinate of the world position, keeping the other two.
void SetX(Engine::Transform& transform, float x);
void SetY(Engine::Transform& transform, float y);
void SetZ(Engine::Transform& transform, float z);

// Destroys the object of every direct child. Destruction takes effect at the end of the frame, so the
// children are still counted until then.
Engine::Transform& ClearChilds(Engine::Transform& transform);

// The world-space axis-aligned box around a local box (and the reverse): the centre is carried as a
// point, each extent is the sum of the absolute components of the carried axis extents.
Engine::Bounds TransformBounds(const Engine::Transform& transform, const Engine::Bounds& localBounds);
Engine::Bounds InverseTransformBounds(const Engine::Transform& transform, const Engine::Bounds& worldBounds);

} // namespace CORE::Extensions::TransformExtensions
