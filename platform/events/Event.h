#pragma once
// A multicast event. Subscribe appends a handler; Unsubscribe removes the most recently added
// occurrence of the same handler (the same object and member operation, or the same token) and ignores
// one that is absent; Raise calls every handler in list order, synchronously. An exception thrown by a
// handler stops the handlers after it and reaches the raiser.
//
// A raise works on the list as it was when the raise began: handlers added during it are first called
// by the next raise, handlers removed during it are still called this once. Member handlers on engine
// objects are skipped once their object is gone, so a forgotten unsubscription cannot call freed memory.

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/objects/Object.h"

namespace Engine {

// Passed to an Event's constructor to install a do-nothing handler that is never removed, so a raise
// never finds the list empty.
struct WithDefaultHandler {};

template <class... Args> class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    explicit Event(WithDefaultHandler) { Append(Handler{Identity::Default(), [](Args...) {}, {}}); }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T> void Subscribe(T* object, void (T::*method)(Args...))
    {
        Handler handler{Identity::Member(object, method), [object, method](Args... args) {
                            (object->*method)(std::forward<Args>(args)...);
                        }, {}};
        if constexpr (std::is_base_of_v<Object, T>)
            handler.liveness = Handle<Object>(static_cast<Object*>(object));
        Append(std::move(handler));
    }

    template <class T> void Unsubscribe(T* object, void (T::*method)(Args...))
    {
        RemoveLast(Identity::Member(object, method));
    }

    // A free callable, named by a token (any address the subscriber owns) for its removal.
    void Subscribe(const void* token, Function function)
    {
        Append(Handler{Identity::Token(token), std::move(function), {}});
    }
    void Unsubscribe(const void* token) { RemoveLast(Identity::Token(token)); }

    void Raise(Args... args) const
    {
        const auto snapshot = handlers; // keeps this list alive even if a handler changes the event
        if (!snapshot)
            return;
        for (const Handler& handler : *snapshot) {
            if (handler.liveness.Id().generation != 0 && !handler.liveness)
                continue;
            handler.call(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    std::size_t HandlerCount() const { return handlers ? handlers->size() : 0; }
    bool HasHandlers() const { return HandlerCount() > 0; }

private:
    struct Identity {
        enum class Kind { Default, Member, Token } kind = Kind::Default;
        const void* object = nullptr;
        std::type_index methodType = typeid(void);
        std::array<unsigned char, 32> methodBytes{};

        static Identity Default() { return {}; }
        static Identity Token(const void* token) { return {Kind::Token, token, typeid(void), {}}; }
        template <class T, class M> static Identity Member(T* object, M method)
        {
            static_assert(sizeof(M) <= 32, "member operation pointer too large for an event identity");
            Identity identity{Kind::Member, static_cast<const void*>(object), typeid(M), {}};
            std::memcpy(identity.methodBytes.data(), &method, sizeof(M));
            return identity;
        }
        bool operator==(const Identity& o) const
        {
            return kind != Kind::Default && kind == o.kind && object == o.object && methodType == o.methodType &&
                   methodBytes == o.methodBytes;
        }
    };

    struct Handler {
        Identity identity;
        Function call;
        Handle<Object> liveness;
    };

    void Append(Handler handler)
    {
        auto next = handlers ? std::make_shared<std::vector<Handler>>(*handlers)
                             : std::make_shared<std::vector<Handler>>();
        next->push_back(std::move(handler));
        handlers = std::move(next);
    }

    void RemoveLast(const Identity& identity)
    {
        if (!handlers)
            return;
        for (auto it = handlers->rbegin(); it != handlers->rend(); ++it) {
            if (it->identity == identity) {
                auto next = std::make_shared<std::vector<Handler>>(*handlers);
                next->erase(next->begin() + (std::distance(it, handlers->rend()) - 1));
                handlers = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<const std::vector<Handler>> handlers;
};

} // namespace Engine
