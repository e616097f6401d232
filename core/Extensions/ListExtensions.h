#pragma once
// Operations on lists. A list that may be absent is a std::optional<std::vector<T>>; each operation
// takes that form and the plain vector, and an absent list gives an absent result or T's default.

#include <algorithm>
#include <concepts>
#include <optional>
#include <vector>

#include "core/Pseudorandom.h"
#include "platform/services/Random.h"

namespace CORE::Extensions::ListExtensions {

// An element chosen by the engine's random numbers; T{} for an empty list.
template <class T> T GetRandomOrDefault(const std::vector<T>& list)
{
    if (list.empty())
        return T{};
    return list[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
}
template <class T> T GetRandomOrDefault(const std::optional<std::vector<T>>& list)
{
    return list ? GetRandomOrDefault(*list) : T{};
}

// The element that the counted one-key hash of `key` picks; T{} for an empty list.
template <class T> T GetPseudorandomOrDefault(const std::vector<T>& list, int key)
{
    if (list.empty())
        return T{};
    return list[static_cast<std::size_t>(Pseudorandom::NextPseudoRandomFor(static_cast<int>(list.size()), key))];
}
template <class T> T GetPseudorandomOrDefault(const std::optional<std::vector<T>>& list, int key)
{
    return list ? GetPseudorandomOrDefault(*list, key) : T{};
}

// Each element's own Clone() where the type offers one, else its copy.
template <class T> std::vector<T> Clone(const std::vector<T>& list)
{
    std::vector<T> copy;
    copy.reserve(list.size());
    for (const T& item : list) {
        if constexpr (requires { { item.Clone() } -> std::convertible_to<T>; })
            copy.push_back(item.Clone());
        else
            copy.push_back(item);
    }
    return copy;
}
template <class T> std::optional<std::vector<T>> Clone(const std::optional<std::vector<T>>& list)
{
    if (!list)
        return std::nullopt;
    return Clone(*list);
}

// Value types copy deeply already; a type that shares state must give its copy constructor the deep
// semantics.
template <class T> T DeepCopy(const T& item) { return T(item); }

// The last n elements in order; all of them when there are fewer, none for n <= 0.
template <class T> std::vector<T> TakeLast(const std::vector<T>& list, int n)
{
    const auto count = static_cast<std::size_t>(std::max(n, 0));
    const auto skip = list.size() > count ? list.size() - count : 0;
    return std::vector<T>(list.begin() + static_cast<std::ptrdiff_t>(skip), list.end());
}
template <class T> std::optional<std::vector<T>> TakeLast(const std::optional<std::vector<T>>& list, int n)
{
    if (!list)
        return std::nullopt;
    return TakeLast(*list, n);
}

} // namespace CORE::Extensions::ListExtensions
