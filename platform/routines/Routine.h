#pragma once
// Timed routines: C++20 coroutines that run across frames on a component.
//
//   Routine Fader::FadeOut()                    // on a component of your own
//   {
//       co_await WaitForSeconds(1.0f);          // frame (scaled) time
//       co_await WaitForSecondsRealtime(0.1f);  // real time
//       co_await WaitUntil([this] { return done; });
//       co_await Blink();                       // a nested routine, started on the same component
//   }
//   component.StartRoutine(FadeOut(), "FadeOut");
//
// A started routine runs at once up to its first wait. Every wait lasts at least until the next frame;
// routines resume once per frame, after the per-frame hooks, in the order in which they were started.
// Stopping a routine (by handle, by name, all of a component's, or by destroying or deactivating the
// component) frees its frame; a routine waiting for a stopped routine never resumes.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {

class RoutineOwner;
using RoutineId = std::uint64_t;

struct RoutineWait {
    enum class Kind { None, NextFrame, ScaledTime, RealTime, Until, Routine };
    Kind kind = Kind::None;
    std::uint64_t sinceFrame = 0;
    double until = 0;
    std::function<bool()> condition;
    RoutineId routine = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        RoutineId id = 0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using CoroutineHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : coroutine(std::exchange(other.coroutine, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (coroutine)
                coroutine.destroy();
            coroutine = std::exchange(other.coroutine, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (coroutine)
            coroutine.destroy();
    }

    bool Valid() const { return static_cast<bool>(coroutine); }
    // Hands the coroutine frame over to the scheduler, which then owns and frees it.
    CoroutineHandle Release() { return std::exchange(coroutine, {}); }

    // Awaiting a routine starts it on the awaiting routine's component and waits for its end.
    struct NestedAwaiter;
    NestedAwaiter operator co_await() &&;

private:
    explicit Routine(CoroutineHandle handle) : coroutine(handle) {}
    CoroutineHandle coroutine;
};

// Names one started routine. Reads as not running once it ended or was stopped. Awaitable.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(RoutineId id_) : id(id_) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    RoutineId Id() const { return id; }
    bool operator==(const RoutineHandle&) const = default;

    struct Awaiter {
        RoutineId target;
        bool await_ready() const noexcept;
        void await_suspend(Routine::CoroutineHandle awaiting) const noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{id}; }

private:
    RoutineId id = 0;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::CoroutineHandle awaiting) noexcept;
    void await_resume() const noexcept {}
};
} // namespace detail

struct Routine::NestedAwaiter {
    Routine routine;
    RoutineId started = 0;
    bool await_ready() const noexcept { return !routine.Valid(); }
    bool await_suspend(Routine::CoroutineHandle awaiting);
    void await_resume() const noexcept {}
};

detail::WaitAwaiter WaitForNextFrame();
detail::WaitAwaiter WaitForSeconds(float seconds);
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);

namespace detail::Routines {
RoutineHandle Start(RoutineOwner& owner, Routine routine, std::string name);
void Stop(RoutineId id);
void StopNamed(const RoutineOwner& owner, std::string_view name);
void StopAll(const RoutineOwner& owner);
void ResumeAll();
void Clear();
std::size_t Count();
} // namespace detail::Routines

} // namespace Engine
