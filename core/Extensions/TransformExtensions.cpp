/*
 * Edits transforms and carries boxes between spaces. The coordinate setters read the world
 * position, change one component and write the whole back. Both box functions share one helper and
 * differ only in the direction of the conversions they hand it.
 */
#include "core/Extensions/TransformExtensions.h"

#include <cmath>
#include <vector>

#include "platform/objects/GameObject.h"

namespace CORE::Extensions::TransformExtensions {
namespace {

// The centre goes through the point conversion, so translation applies to it, while the extents go
// through the vector conversion, which leaves translation out.
template <class Point, class Vector>
Engine::Bounds Carry(const Engine::Bounds& bounds, Point carryPoint, Vector carryVector)
{
    const Engine::Vector3 x = carryVector(Engine::Vector3(bounds.extents.x, 0, 0));
    const Engine::Vector3 y = carryVector(Engine::Vector3(0, bounds.extents.y, 0));
    const Engine::Vector3 z = carryVector(Engine::Vector3(0, 0, bounds.extents.z));
    Engine::Bounds carried;
    carried.center = carryPoint(bounds.center);
    // Absolute values keep opposite signs from cancelling: extents (2, 1, 0) turned 45 degrees
    // about z carry to (1.41, 1.41, 0) and (-0.71, 0.71, 0), which gives 2.12 in both x and y.
    carried.extents = {std::abs(x.x) + std::abs(y.x) + std::abs(z.x), std::abs(x.y) + std::abs(y.y) + std::abs(z.y),
                       std::abs(x.z) + std::abs(y.z) + std::abs(z.z)};
    return carried;
}

} // namespace

void SetX(Engine::Transform& transform, float x)
{
    Engine::Vector3 position = transform.Position();
    position.x = x;
    transform.SetPosition(position);
}

void SetY(Engine::Transform& transform, float y)
{
    Engine::Vector3 position = transform.Position();
    position.y = y;
    transform.SetPosition(position);
}

void SetZ(Engine::Transform& transform, float z)
{
    Engine::Vector3 position = transform.Position();
    position.z = z;
    transform.SetPosition(position);
}

Engine::Transform& ClearChilds(Engine::Transform& transform)
{
    // Pointers are gathered first, so no Destroy call runs while children are still being looked
    // up by index.
    std::vector<Engine::GameObject*> children;
    for (std::size_t i = 0; i < transform.ChildCount(); ++i)
        children.push_back(&transform.GetChild(i)->gameObject());
    for (Engine::GameObject* child : children)
        Engine::Destroy(child);
    return transform;
}

Engine::Bounds TransformBounds(const Engine::Transform& transform, const Engine::Bounds& localBounds)
{
    return Carry(
        localBounds, [&](Engine::Vector3 p) { return transform.TransformPoint(p); },
        [&](Engine::Vector3 v) { return transform.TransformVector(v); });
}

Engine::Bounds InverseTransformBounds(const Engine::Transform& transform, const Engine::Bounds& worldBounds)
{
    return Carry(
        worldBounds, [&](Engine::Vector3 p) { return transform.InverseTransformPoint(p); },
        [&](Engine::Vector3 v) { return transform.InverseTransformVector(v); });
}

} // namespace CORE::Extensions::TransformExtensions
