/*
 * Keeps a scene object's components and active flag, and answers questions that depend on its
 * place in the hierarchy by walking the parent links. Changes that may affect hooks or lifetime go
 * to World after the local state is updated.
 */
#include "platform/objects/GameObject.h"

#include "platform/services/Log.h"
#include "platform/objects/World.h"

namespace Engine {

GameObject::GameObject(std::string name_) : name(std::move(name_)) {}

GameObject::~GameObject()
{
    // Components go first, while their object still exists for anything they look at.
    while (!components.empty())
        components.pop_back();
}

GameObject* GameObject::Create(std::string name) { return World::NewObject(std::move(name)); }

GameObject* GameObject::Create(std::string name, Transform& parent)
{
    GameObject* created = World::NewObject(std::move(name));
    created->transform().SetParent(&parent, false);
    return created;
}

bool GameObject::ActiveInHierarchy() const
{
    // One inactive ancestor is enough to make the object inactive, whatever its own flag says.
    for (const GameObject* object = this; object; object = object->parent)
        if (!object->activeSelf)
            return false;
    return true;
}

void GameObject::SetActive(bool value)
{
    if (activeSelf == value)
        return;
    activeSelf = value;
    World::RefreshSubtree(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    // The owner is set and the component stored before World sees it, because a component reaches
    // its object and transform through the owner pointer.
    component->owner = this;
    Component& added = *component;
    components.push_back(std::move(component));
    World::RefreshComponent(added);
}

void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement)
{
    replacement->owner = this;
    // The order matters: the placement is copied while the old transform still exists, and the
    // pointer moves to the new one before the assignment to the front slot destroys the old. The
    // transform is always expected in that first slot.
    replacement->CopyPlacementFrom(*transformComponent);
    transformComponent = replacement.get();
    components.front() = std::move(replacement);
    transformComponent->OnParentChanged();
}

bool GameObject::SurvivesSceneLoads() const
{
    const GameObject* root = this;
    while (root->parent)
        root = root->parent;
    // Only the root's flag counts, so a child moved under another root follows that root.
    return root->survivesSceneLoads;
}

std::string GameObject::SceneName() const
{
    if (SurvivesSceneLoads())
        return "DontDestroyOnLoad";
    const GameObject* root = this;
    while (root->parent)
        root = root->parent;
    return World::SceneNameOf(root->scene);
}

GameObject* GameObject::Find(std::string_view name)
{
    // Slots in the list can be null, hence the test before the name is read.
    for (const auto& object : detail::AllObjects())
        if (object && object->name == name && !object->pendingDestroy && object->ActiveInHierarchy())
            return object.get();
    return nullptr;
}

void Destroy(GameObject* object)
{
    if (object)
        World::QueueDestroy(*object);
}

void Destroy(Component* component)
{
    if (component)
        World::QueueDestroy(*component);
}

void DontDestroyOnLoad(GameObject* object)
{
    if (!object)
        return;
    // A flag set on a child would have no effect, since SurvivesSceneLoads reads the root's.
    if (object->parent) {
        Log::Warning("DontDestroyOnLoad works on root objects only: '" + object->name + "' has a parent");
        return;
    }
    object->survivesSceneLoads = true;
}

} // namespace Engine
