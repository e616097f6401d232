#pragma once
// A multicast event. Subscribe appends a handler and returns its connection (see Connection.h), which
// removes exactly that handler; Unsubscribe removes the most recently added occurrence of the same
// handler (the same object and member operation, or the same token) and ignores one that is absent;
// Raise calls every handler in list order, synchronously. An exception thrown by a handler stops the
// handlers after it and reaches the raiser.
//
// A raise works on the list as it was when the raise began: handlers added during it are first called
// by the next raise, handlers removed during it are still called this once. Member handlers on engine
// objects are skipped once their object is gone, so a forgotten unsubscription cannot call freed memory;
// any other owner keeps a ScopedConnection for that.
//
// An event made with its default handler is a process-wide one (the event hub's and the other static
// events): it registers with ProcessState, whose reset takes it back to that one handler.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/events/Connection.h"
#include "platform/base/Object.h"
#include "platform/services/ProcessState.h"

namespace Engine {

// Passed to an Event's constructor to install a do-nothing handler that is never removed, so a raise
// never finds the list empty.
struct WithDefaultHandler {};

template <class... Args> class Event {
public:
    using Function = std::function<void(Args...)>;

    Event() = default;
    explicit Event(WithDefaultHandler)
        : processWide(std::make_unique<ProcessState::Registration>("an event with a default handler",
                                                                    [this] { DisconnectAll(); }))
    {
        Append(Handler{Identity::Default(), [](Args...) {}, {}});
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    template <class T> Connection Subscribe(T* object, void (T::*method)(Args...))
    {
        Handler handler{Identity::Member(object, method), [object, method](Args... args) {
                            (object->*method)(std::forward<Args>(args)...);
                        }, {}};
        if constexpr (std::is_base_of_v<Object, T>)
            handler.liveness = Handle<Object>(static_cast<Object*>(object));
        return Append(std::move(handler));
    }

    template <class T> void Unsubscribe(T* object, void (T::*method)(Args...))
    {
        RemoveLast(Identity::Member(object, method));
    }

    // A free callable, named by a token (any address the subscriber owns) for its removal.
    Connection Subscribe(const void* token, Function function)
    {
        return Append(Handler{Identity::Token(token), std::move(function), {}});
    }
    // A free callable that only its connection removes.
    Connection Subscribe(Function function) { return Append(Handler{Identity::Anonymous(), std::move(function), {}}); }
    void Unsubscribe(const void* token) { RemoveLast(Identity::Token(token)); }

    void Raise(Args... args) const
    {
        const auto snapshot = list->handlers; // keeps this list alive even if a handler changes the event
        if (!snapshot)
            return;
        for (const Handler& handler : *snapshot) {
            if (handler.liveness.Id().generation != 0 && !handler.liveness)
                continue;
            handler.call(args...);
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    // Removes every handler but the do-nothing first one; their connections find nothing to remove.
    void DisconnectAll()
    {
        if (!list->handlers)
            return;
        auto kept = std::make_shared<std::vector<Handler>>();
        for (const Handler& handler : *list->handlers)
            if (handler.identity.kind == Identity::Kind::Default)
                kept->push_back(handler);
        list->handlers = kept->empty() ? nullptr : std::move(kept);
    }

    std::size_t HandlerCount() const { return list->handlers ? list->handlers->size() : 0; }
    bool HasHandlers() const { return HandlerCount() > 0; }

private:
    struct Identity {
        enum class Kind { Default, Anonymous, Member, Token } kind = Kind::Default;
        const void* object = nullptr;
        std::type_index methodType = typeid(void);
        std::array<unsigned char, 32> methodBytes{};

        static Identity Default() { return {}; }
        static Identity Anonymous() { return {Kind::Anonymous, nullptr, typeid(void), {}}; }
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
            return kind != Kind::Default && kind != Kind::Anonymous && kind == o.kind && object == o.object && methodType == o.methodType &&
                   methodBytes == o.methodBytes;
        }
    };

    struct Handler {
        Identity identity;
        Function call;
        Handle<Object> liveness;
        std::uint64_t id = 0;
    };

    // The handlers, copied on every change so a raise keeps the list it began with. Connections point
    // here weakly: a connection that outlives its event finds nothing to remove.
    struct List final : ConnectionTarget {
        std::shared_ptr<const std::vector<Handler>> handlers;
        std::uint64_t nextId = 1;

        template <class Match> void RemoveLastWhere(Match match)
        {
            if (!handlers)
                return;
            for (auto it = handlers->rbegin(); it != handlers->rend(); ++it) {
                if (match(*it)) {
                    auto next = std::make_shared<std::vector<Handler>>(*handlers);
                    next->erase(next->begin() + (std::distance(it, handlers->rend()) - 1));
                    handlers = std::move(next);
                    return;
                }
            }
        }
        void Disconnect(std::uint64_t id) override
        {
            RemoveLastWhere([id](const Handler& handler) { return handler.id == id; });
        }
        bool Holds(std::uint64_t id) const override
        {
            return handlers && std::any_of(handlers->begin(), handlers->end(),
                                           [id](const Handler& handler) { return handler.id == id; });
        }
    };

    Connection Append(Handler handler)
    {
        handler.id = list->nextId++;
        const std::uint64_t id = handler.id;
        auto next = list->handlers ? std::make_shared<std::vector<Handler>>(*list->handlers)
                                   : std::make_shared<std::vector<Handler>>();
        next->push_back(std::move(handler));
        list->handlers = std::move(next);
        return Connection(list, id);
    }

    void RemoveLast(const Identity& identity)
    {
        list->RemoveLastWhere([&identity](const Handler& handler) { return handler.identity == identity; });
    }

    std::shared_ptr<List> list = std::make_shared<List>();
    std::unique_ptr<ProcessState::Registration> processWide;
};

} // namespace Engine
