#pragma once
// A singleton whose first instance survives scene loads; a copy that a later scene brings along
// destroys itself when it is created.

#include "core/SingletonGameObject.h"

namespace CORE {

template <class T> class MultiSceneSingletonGameObject : public SingletonGameObject<T> {
protected:
    void Awake() override
    {
        Engine::DontDestroyOnLoad(&this->gameObject());
        SingletonGameObject<T>::Awake();
    }
};

} // namespace CORE
