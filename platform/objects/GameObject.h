#pragma once
// Scene objects: a name, an active flag, a transform in a hierarchy and a list of components.
// Objects are owned by the engine; game code keeps Handle<GameObject> across frames, never a pointer.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/Transform.h"

namespace Engine {

class GameObject;
void DontDestroyOnLoad(GameObject* object);

class GameObject final : public Object {
public:
    // A new active root object in the active scene.
    static GameObject* Create(std::string name = "GameObject");
    // A new active object placed under the parent, keeping its (zero) local placement.
    static GameObject* Create(std::string name, Transform& parent);

    ~GameObject() override;

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const;
    void SetActive(bool value);

    Transform& transform() const { return *transformComponent; }

    template <class T, class... Args> T* AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        static_assert(!std::is_base_of_v<Transform, T>, "an object has one transform; use UseTransform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* added = component.get();
        Attach(std::move(component));
        return added;
    }

    // Replaces the plain transform by a derived one (a rectangle transform), keeping the placement.
    template <class T> T* UseTransform()
    {
        static_assert(std::is_base_of_v<Transform, T>, "UseTransform needs a Transform type");
        if (auto* existing = dynamic_cast<T*>(transformComponent))
            return existing;
        auto replacement = std::make_unique<T>();
        T* added = replacement.get();
        ReplaceTransform(std::move(replacement));
        return added;
    }

    template <class T> T* GetComponent() const
    {
        for (const auto& component : components)
            if (auto* found = dynamic_cast<T*>(component.get()); found && !component->pendingDestroy)
                return found;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : components)
            if (auto* match = dynamic_cast<T*>(component.get()); match && !component->pendingDestroy)
                found.push_back(match);
        return found;
    }
    // This object first, then its descendants depth first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy())
            return nullptr;
        if (auto* found = GetComponent<T>())
            return found;
        for (GameObject* child : children)
            if (auto* found = child->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* object = this; object; object = object->parent)
            if (auto* found = object->GetComponent<T>())
                return found;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }
    GameObject* ParentObject() const { return parent; }
    const std::vector<GameObject*>& Children() const { return children; }
    bool IsPendingDestroy() const { return pendingDestroy; }
    // Whether the object (or the root it hangs under) is kept when another scene loads.
    bool SurvivesSceneLoads() const;
    // "DontDestroyOnLoad" for survivors, else the name of the scene the object belongs to.
    std::string SceneName() const;

    // The first object with this name that is active in the hierarchy, in creation order.
    static GameObject* Find(std::string_view name);

private:
    friend class Transform;
    friend class World;
    friend void DontDestroyOnLoad(GameObject*);
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> replacement);
    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy())
            return;
        for (const auto& component : components)
            if (auto* match = dynamic_cast<T*>(component.get()); match && !component->pendingDestroy)
                found.push_back(match);
        for (GameObject* child : children)
            child->CollectInChildren(found, includeInactive);
    }

    std::string name;
    bool activeSelf = true;
    bool pendingDestroy = false;
    bool destroyHooksRun = false;
    bool survivesSceneLoads = false;
    std::uint32_t scene = 0;
    GameObject* parent = nullptr;
    std::vector<GameObject*> children;
    std::vector<std::unique_ptr<Component>> components;
    Transform* transformComponent = nullptr;
};

// Destruction takes effect at the end of the frame: until then the object (and its children) still
// exists and is counted. Destroying an object destroys its children.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DontDestroyOnLoad(GameObject* object);

// The first component of the type on an object active in the hierarchy, in creation order, across
// the loaded scenes and the survivors. Objects already being destroyed are not found.
template <class T> T* FindObjectOfType();
template <class T> std::vector<T*> FindObjectsOfType();

namespace detail {
const std::vector<std::unique_ptr<GameObject>>& AllObjects();
}

template <class T> T* FindObjectOfType()
{
    for (const auto& object : detail::AllObjects())
        if (object && !object->IsPendingDestroy() && object->ActiveInHierarchy())
            if (auto* found = object->template GetComponent<T>())
                return found;
    return nullptr;
}

template <class T> std::vector<T*> FindObjectsOfType()
{
    std::vector<T*> found;
    for (const auto& object : detail::AllObjects())
        if (object && !object->IsPendingDestroy() && object->ActiveInHierarchy())
            for (T* match : object->template GetComponents<T>())
                found.push_back(match);
    return found;
}

} // namespace Engine
