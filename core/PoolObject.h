#pragma once
// The wrapper a pool keeps for each scene object it made. PoolObject<TPool, TObject> is woken with no
// data; PoolObject<TPool, TObject, TInfo> also with the data that initialises a handed-out object.
// TObject is the concrete wrapper class (it needs a parameterless constructor).

#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"

namespace CORE {

template <class TPool, class TObject, class TInfo = void> class PoolObject;

template <class TPool, class TObject> class PoolObject<TPool, TObject, void> {
public:
    virtual ~PoolObject() = default;

    bool inPool = false;
    Engine::Handle<Engine::GameObject> instance;
    Engine::Handle<TPool> objectPool;

    void SetReferences(TPool& pool)
    {
        objectPool = &pool;
        SetReferences();
    }
    virtual void WakeUp() {}
    virtual void Sleep() {}
    virtual void ReturnToPool()
    {
        if (TPool* pool = objectPool.Get())
            pool->Push(static_cast<TObject&>(*this));
    }

protected:
    // A concrete wrapper looks up the component of `instance` it works with.
    virtual void SetReferences() {}
};

template <class TPool, class TObject, class TInfo>
class PoolObject : public PoolObject<TPool, TObject, void> {
public:
    using PoolObject<TPool, TObject, void>::WakeUp;
    virtual void WakeUp(const TInfo& info) { (void)info; }
};

} // namespace CORE
