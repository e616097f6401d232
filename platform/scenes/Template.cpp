/*
 * Builds a root object and lets the stored builder fill it in. Both placing overloads open their
 * construction scope before Build, so parenting and placement are done before the scope closes.
 */
#include "platform/scenes/Template.h"

#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/objects/World.h"

namespace Engine {

Template::Template(std::string name_, Builder build_) : name(std::move(name_)), build(std::move(build_)) {}

GameObject* Template::Build() const
{
    GameObject* root = GameObject::Create(name);
    // An empty builder is allowed and yields a bare root.
    if (build) {
        try {
            build(*root);
        } catch (const std::exception& error) {
            // The error stops here, so callers still receive the root with whatever the builder
            // had added.
            Log::Error("Exception while instantiating template '" + name + "': " + error.what());
        }
    }
    return root;
}

GameObject* Template::Instantiate() const
{
    World::ConstructionScope scope;
    return Build();
}

GameObject* Template::Instantiate(Transform* parent, bool worldPositionStays) const
{
    World::ConstructionScope scope;
    GameObject* root = Build();
    if (parent)
        root->transform().SetParent(parent, worldPositionStays);
    return root;
}

GameObject* Template::Instantiate(Vector3 position, Quaternion rotation, Transform* parent) const
{
    World::ConstructionScope scope;
    GameObject* root = Build();
    if (parent)
        root->transform().SetParent(parent, false);
    // Set last, so they replace the placement the builder gave the root.
    root->transform().SetPosition(position);
    root->transform().SetRotation(rotation);
    return root;
}

} // namespace Engine
