#pragma once
// A pool of reusable scene objects made from one template. Handed-out objects are woken and active;
// returned ones are parked, asleep and inactive under the pool's own object. The pool never shrinks:
// every wrapper it made stays in `pool`, and the free one with the lowest index is handed out first.
//
//   class StarPool : public CORE::ObjectPool<StarPool, StarPoolObject> {};
//   ObjectPool<TPool, TObject, TInfo> adds Pop(info), which wakes the object with data.

#include <memory>
#include <string>
#include <vector>

#include "core/PoolObject.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/scenes/Template.h"

namespace CORE {

template <class TPool, class TObject, class TInfo = void> class ObjectPool;

template <class TPool, class TObject> class ObjectPool<TPool, TObject, void> : public Engine::Component {
public:
    // `template` in the scene; a C++ keyword, hence the underscore.
    Engine::TemplateRef template_;
    int initialPoolCount = 10;
    std::vector<std::unique_ptr<TObject>> pool;

    virtual TObject* Pop()
    {
        Engine::Log::Info("Pool = " + gameObject().Name() + "  " + std::to_string(pool.size()));
        TObject* object = TakeFree();
        if (object)
            static_cast<PoolObject<TPool, TObject, void>*>(object)->WakeUp(); // past the WakeUp(info) that hides it
        return object;
    }

    virtual void Push(TObject& poolObject)
    {
        poolObject.inPool = true;
        poolObject.Sleep();
    }

    void PushAll()
    {
        for (std::size_t i = 0; i < pool.size(); ++i)
            if (!pool[i]->inPool)
                Push(*pool[i]);
    }

protected:
    void Start() override
    {
        for (int i = 0; i < initialPoolCount; ++i)
            if (auto made = CreateNewPoolObject())
                pool.push_back(std::move(made));
    }

    std::unique_ptr<TObject> CreateNewPoolObject()
    {
        if (!template_) {
            Engine::Log::Error("The pool '" + gameObject().Name() + "' has no template to make objects from");
            return nullptr;
        }
        auto made = std::make_unique<TObject>();
        Engine::GameObject* object = template_->Instantiate(&transform(), false);
        made->instance = object;
        made->inPool = true;
        made->PoolObject<TPool, TObject, void>::SetReferences(static_cast<TPool&>(*this));
        made->Sleep();
        return made;
    }

    // The free wrapper with the lowest index, or a new one; taken out of the pool. A wrapper whose
    // object someone else destroyed stays in the list but is never handed out again: it would hand
    // out nothing (a card without its buttons).
    TObject* TakeFree()
    {
        for (auto& wrapper : pool)
            if (wrapper->inPool && wrapper->instance) {
                wrapper->inPool = false;
                return wrapper.get();
            }
        auto made = CreateNewPoolObject();
        if (!made)
            return nullptr;
        made->inPool = false;
        pool.push_back(std::move(made));
        return pool.back().get();
    }
};

template <class TPool, class TObject, class TInfo>
class ObjectPool : public ObjectPool<TPool, TObject, void> {
public:
    using ObjectPool<TPool, TObject, void>::Pop;
    virtual TObject* Pop(const TInfo& info)
    {
        TObject* object = this->TakeFree();
        if (object)
            object->WakeUp(info);
        return object;
    }
};

} // namespace CORE
