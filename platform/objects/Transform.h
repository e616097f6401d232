#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent, and the
// parent/child order. The hierarchy itself is kept by the objects; Transform is its view.

#include <cstddef>
#include <string_view>

#include "platform/objects/Component.h"
#include "platform/base/Math.h"

namespace Engine {

class RectTransform;

class Transform : public Component {
public:
    // This transform as a rectangle transform, or nullptr; cheaper than a dynamic_cast on hot paths.
    virtual RectTransform* AsRect() { return nullptr; }
    virtual const RectTransform* AsRect() const { return nullptr; }

    Vector3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(Vector3 value);
    Quaternion LocalRotation() const { return localRotation; }
    void SetLocalRotation(Quaternion value);
    Vector3 LocalEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    Vector3 LocalScale() const { return localScale; }
    void SetLocalScale(Vector3 value);

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 LossyScale() const;

    Matrix4x4 LocalMatrix() const;
    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint(local); }
    Vector3 InverseTransformPoint(Vector3 world) const { return WorldToLocalMatrix().MultiplyPoint(world); }
    Vector3 TransformVector(Vector3 local) const { return LocalToWorldMatrix().MultiplyVector(local); }
    Vector3 InverseTransformVector(Vector3 world) const { return WorldToLocalMatrix().MultiplyVector(world); }

    Transform* Parent() const;
    Transform& Root();
    // Moves this object under the parent (nullptr: to the scene root) as its last child. With
    // worldPositionStays the world placement is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const;
    Transform* GetChild(std::size_t index) const;
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& ancestor) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

protected:
    // For transforms that derive placement from layout (rectangle transforms).
    virtual void OnPlacementChanged() {}
    virtual void OnParentChanged() {}
    // Sets the local position without the change notification, for transforms that derive it.
    void StoreLocalPosition(Vector3 value) { localPosition = value; }

private:
    friend class GameObject;
    void CopyPlacementFrom(const Transform& other);

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();
};

} // namespace Engine
