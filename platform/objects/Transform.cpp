/*
 * Computes world placement from local values and edits the parent and sibling links. Nothing is
 * cached: world queries walk up through Parent() to the root, so their cost grows with depth. The
 * world setters convert into the parent's space and go through the local setters, which store
 * first and then call OnPlacementChanged(). The links live in GameObject and World, whose lists
 * are edited here in place.
 */
#include "platform/objects/Transform.h"

#include <algorithm>

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/objects/World.h"

namespace Engine {
namespace {

// Returns the live list itself, chosen by the object's current parent, so edits to it reorder the
// scene.
std::vector<GameObject*>& SiblingsOf(GameObject& object)
{
    return object.ParentObject() ? const_cast<std::vector<GameObject*>&>(object.ParentObject()->Children())
                                 : World::Roots();
}

// An axis the parent squashes to 0 can't be undone, so it gives 0 rather than infinity or NaN.
float SafeDivide(float value, float by) { return by == 0 ? 0 : value / by; }

} // namespace

void Transform::SetLocalPosition(Vector3 value)
{
    localPosition = value;
    OnPlacementChanged();
}

void Transform::SetLocalRotation(Quaternion value)
{
    localRotation = value;
    OnPlacementChanged();
}

void Transform::SetLocalScale(Vector3 value)
{
    localScale = value;
    OnPlacementChanged();
}

Matrix4x4 Transform::LocalMatrix() const { return Matrix4x4::TRS(localPosition, localRotation, localScale); }

Matrix4x4 Transform::LocalToWorldMatrix() const
{
    const Transform* parent = Parent();
    // With the parent at x = 10 and scale 2, a child at local x = 3 lands at 10 + 2 * 3 = 16.
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::Position() const { return LocalToWorldMatrix().MultiplyPoint(Vector3::Zero()); }

void Transform::SetPosition(Vector3 world)
{
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const
{
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world)
{
    const Transform* parent = Parent();
    // World is parent * local, so the parent's inverse on the left leaves local.
    SetLocalRotation(parent ? parent->Rotation().Inverse() * world : world);
}

Vector3 Transform::LossyScale() const
{
    const Transform* parent = Parent();
    // Ignores rotation between levels: under a parent scaled (2, 1, 1), an unscaled child turned
    // 90 degrees about z reports (2, 1, 1) though its own y axis is the stretched one.
    return parent ? Vector3::Scale(parent->LossyScale(), localScale) : localScale;
}

Transform* Transform::Parent() const
{
    GameObject* parent = gameObject().ParentObject();
    return parent ? &parent->transform() : nullptr;
}

Transform& Transform::Root()
{
    Transform* root = this;
    while (Transform* parent = root->Parent())
        root = parent;
    return *root;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    GameObject& self = gameObject();
    GameObject* target = newParent ? &newParent->gameObject() : nullptr;
    // Starts at the target itself, so an object can't become its own parent; a cycle would make
    // the walks up to the root endless.
    for (GameObject* ancestor = target; ancestor; ancestor = ancestor->ParentObject())
        if (ancestor == &self) {
            Log::Error("Cannot place '" + self.Name() + "' under itself or one of its children");
            return;
        }

    // Read before the links change, since these values depend on the old parent.
    const Vector3 worldPosition = Position();
    const Quaternion worldRotation = Rotation();
    const Vector3 worldScale = LossyScale();

    auto& oldSiblings = SiblingsOf(self);
    oldSiblings.erase(std::remove(oldSiblings.begin(), oldSiblings.end(), &self), oldSiblings.end());
    // Must sit between the two list edits, because SiblingsOf() picks the list by this field.
    self.parent = target;
    SiblingsOf(self).push_back(&self);

    if (worldPositionStays) {
        // Writes the fields directly, so the hooks below run once, after links and placement
        // agree.
        if (newParent) {
            const Vector3 parentScale = newParent->LossyScale();
            localPosition = newParent->InverseTransformPoint(worldPosition);
            localRotation = newParent->Rotation().Inverse() * worldRotation;
            localScale = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                          SafeDivide(worldScale.z, parentScale.z)};
        } else {
            localPosition = worldPosition;
            localRotation = worldRotation;
            localScale = worldScale;
        }
    }
    OnParentChanged();
    OnPlacementChanged();
    World::RefreshSubtree(self);
}

std::size_t Transform::ChildCount() const { return gameObject().Children().size(); }

Transform* Transform::GetChild(std::size_t index) const
{
    const auto& children = gameObject().Children();
    return index < children.size() ? &children[index]->transform() : nullptr;
}

// Looks at direct children only; among duplicate names the first sibling wins.
Transform* Transform::Find(std::string_view childName) const
{
    for (GameObject* child : gameObject().Children())
        if (child->Name() == childName)
            return &child->transform();
    return nullptr;
}

// The walk starts at this transform, so it counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const
{
    for (const Transform* t = this; t; t = t->Parent())
        if (t == &ancestor)
            return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const
{
    GameObject& self = gameObject();
    const auto& siblings = SiblingsOf(self);
    return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &self) - siblings.begin());
}

void Transform::SetSiblingIndex(std::size_t index)
{
    GameObject& self = gameObject();
    auto& siblings = SiblingsOf(self);
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &self), siblings.end());
    // The index counts after the removal: moving A to 1 in [A, B, C] gives [B, A, C]. Larger
    // values, such as the one from SetAsLastSibling(), are cut to the end.
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(std::min(index, siblings.size())), &self);
    OnParentChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<std::size_t>(-1)); }

// Calls no hooks, unlike the setters.
void Transform::CopyPlacementFrom(const Transform& other)
{
    localPosition = other.localPosition;
    localRotation = other.localRotation;
    localScale = other.localScale;
}

} // namespace Engine
