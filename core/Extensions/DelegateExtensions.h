#pragma once
// Raising an event that may have no handlers. The game's own events hold a default handler and are
// raised directly; these are for events that start empty.

#include <type_traits>

#include "platform/events/Event.h"

namespace CORE::Extensions::DelegateExtensions {

inline void SafeInvoke(const Engine::Event<>& event)
{
    if (event.HasHandlers())
        event.Raise();
}

template <class A> void SafeInvoke(const Engine::Event<A>& event, std::type_identity_t<A> a)
{
    if (event.HasHandlers())
        event.Raise(a);
}

template <class A, class B>
void SafeInvoke(const Engine::Event<A, B>& event, std::type_identity_t<A> a, std::type_identity_t<B> b)
{
    if (event.HasHandlers())
        event.Raise(a, b);
}

template <class A, class B, class C>
void SafeInvoke(const Engine::Event<A, B, C>& event, std::type_identity_t<A> a, std::type_identity_t<B> b,
                std::type_identity_t<C> c)
{
    if (event.HasHandlers())
        event.Raise(a, b, c);
}

} // namespace CORE::Extensions::DelegateExtensions
