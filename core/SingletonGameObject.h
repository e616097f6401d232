#pragma once
// A component class with one registered instance, reached through T::Instance(): the registered one
// while it lives, else the first active one found in the loaded scenes, else a new one on a new object
// named after the class ("DataStore"). A second instance that is created while one is registered
// destroys its whole object. Derive as `class DataStore : public CORE::SingletonGameObject<DataStore>`;
// a derived Awake calls the base first and skips its own work when IsRegisteredInstance() is false.

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"
#include "platform/services/ProcessState.h"

namespace CORE {

template <class T> class SingletonGameObject : public Engine::Component {
public:
    static T& Instance()
    {
        if (T* registered = instance.Get())
            return *registered;
        Track();
        instance = Engine::FindObjectOfType<T>();
        if (T* found = instance.Get())
            return *found;
        T* created = Engine::GameObject::Create(Engine::TypeName<T>())->template AddComponent<T>();
        instance = created;
        return *created;
    }

protected:
    void Awake() override
    {
        // The registered instance may be this very component: Instance() registers what it finds or
        // creates before a deferred creation hook runs (an object built inside a construction scope).
        T* registered = instance.Get();
        if (registered && registered != this) {
            Engine::Destroy(&gameObject());
            return;
        }
        Track();
        instance = static_cast<T*>(this);
    }

    bool IsRegisteredInstance() const { return instance.Get() == this; }

private:
    // The registered instance goes with its world.
    static void Track()
    {
        static const Engine::ProcessState::Registration registration{
            Engine::TypeName<T>() + " instance", [] { instance = {}; }};
    }

    static inline Engine::Handle<T> instance;
};

} // namespace CORE
