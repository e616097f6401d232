#pragma once
// The record of a physical collision, as a physics stage reports it to a component. This engine has
// no physics simulation: nothing raises collisions by itself. The record is opaque to the code it is
// handed to, which passes it on untouched; it names the other object taking part.

#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"

namespace Engine {

class Collision {
public:
    Collision() = default;
    explicit Collision(GameObject* other) : other(other) {}
    // The other object of the collision, or nullptr once it is gone.
    GameObject* OtherObject() const { return other.Get(); }

private:
    Handle<GameObject> other;
};

} // namespace Engine
