#pragma once
// Every scene object and component is an Engine::Object with a slot in a process-wide table. A
// Handle<T> names an object by slot and generation: once the object is freed the slot's generation
// moves on, so the handle reads as null for good, even when the slot is reused.

#include <cassert>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace Engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0; // 0 never names a live object
    bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }

private:
    ObjectId id;
};

namespace detail {
Object* Resolve(ObjectId id);
}

// The readable name of a class, for logs ("GameController").
std::string TypeName(const std::type_info& type);
template <class T> std::string TypeName() { return TypeName(typeid(T)); }
// The same with its namespaces and template arguments ("CORE::FSM::State<Guard, GuardState>").
std::string FullTypeName(const std::type_info& type);

template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* object)
    {
        static_assert(std::is_base_of_v<Object, T>, "Handle<T> needs T derived from Engine::Object");
        if (object)
            id = static_cast<const Object*>(object)->Id();
    }
    Handle(T& object) : Handle(&object) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.Get()))
    {
    }

    // The object, or nullptr once it has been destroyed.
    T* Get() const
    {
        Object* object = detail::Resolve(id);
        return object ? static_cast<T*>(object) : nullptr;
    }
    T* operator->() const
    {
        T* object = Get();
        assert(object && "used a handle whose object was destroyed; test it against null first");
        return object;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Handle& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    // A handle of another type when the object is one, else a null handle.
    template <class U> Handle<U> As() const { return Handle<U>(dynamic_cast<U*>(Get())); }

    ObjectId Id() const { return id; }

private:
    ObjectId id;
};

} // namespace Engine
