#pragma once
// A configuration asset: data authored once and shared by whoever uses it. Users that change what
// they were given work on their own copy, made by Clone, and leave the asset as it was.

#include <memory>

namespace Engine {

class ScriptableObject {
public:
    virtual ~ScriptableObject() = default;
    // A copy of the asset with its most derived type.
    virtual std::unique_ptr<ScriptableObject> Clone() const = 0;

protected:
    ScriptableObject() = default;
    ScriptableObject(const ScriptableObject&) = default;
    ScriptableObject& operator=(const ScriptableObject&) = default;
};

} // namespace Engine
