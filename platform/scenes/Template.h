#pragma once
// A template (prefab): a named builder that makes a fresh object tree each time it is instantiated.
// The builder receives the new root (active, named after the template) and fills it in; hooks run
// once the whole tree is built.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Math.h"

namespace Engine {

class GameObject;
class Transform;

class Template {
public:
    using Builder = std::function<void(GameObject& root)>;

    Template(std::string name, Builder build);

    const std::string& Name() const { return name; }

    // A root object of the active scene at the placement the builder gave it.
    GameObject* Instantiate() const;
    // Under the parent as its last child, keeping the local placement the builder gave the root, or
    // (worldPositionStays) keeping that placement as the world placement.
    GameObject* Instantiate(Transform* parent, bool worldPositionStays = false) const;
    GameObject* Instantiate(Vector3 position, Quaternion rotation, Transform* parent = nullptr) const;

private:
    GameObject* Build() const;

    std::string name;
    Builder build;
};

using TemplateRef = std::shared_ptr<const Template>;

inline TemplateRef MakeTemplate(std::string name, Template::Builder build)
{
    return std::make_shared<const Template>(std::move(name), std::move(build));
}

} // namespace Engine
