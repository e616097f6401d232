/*
 * Schedules coroutines that belong to owners and resumes them once per frame when their wait is
 * over. Start runs a routine at once up to its first wait, the awaiters record in the promise what
 * it waits for, and ResumeAll tests that record through Ready and continues the routine with
 * Resume. Waiting for another routine isn't polled: the awaited one keeps a list of waiters and
 * resumes them when it ends. Ended entries stay in the shared list until the outermost pass
 * compacts it, so routines may start and stop others while it is walked.
 */
#include "platform/routines/Routine.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/routines/RoutineOwner.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"

namespace Engine {

namespace detail {
struct RoutineAccess {
    static std::size_t& Count(RoutineOwner& owner) { return owner.routineCount; }
    static bool Accepts(const RoutineOwner& owner) { return owner.AcceptsRoutines(); }
    static const std::string& Name(const RoutineOwner& owner) { return owner.RoutineOwnerName(); }
};
} // namespace detail

namespace {

// Small slack so that frame times that add up to the wait (60 × 1/60 s) end it in that frame.
constexpr double TimeSlack = 1e-7;

// Outlives its coroutine frame: after End the frame may be gone while the entry stays until
// Compact.
struct Entry {
    RoutineId id = 0;
    Handle<RoutineOwner> owner;
    ObjectId ownerId;
    std::string name;
    Routine::CoroutineHandle coroutine;
    // True only while the coroutine's code is on the call stack, when its frame must not be
    // destroyed.
    bool running = false;
    bool ended = false; // finished, failed or stopped
    bool stopped = false;
    std::vector<RoutineId> waiters;
};

struct Scheduler {
    std::vector<std::unique_ptr<Entry>> entries; // start order
    // These pointers stay valid as entries grows, since each entry is allocated on its own.
    std::unordered_map<RoutineId, Entry*> byId;
    RoutineId nextId = 1;
    int passDepth = 0;
};

Scheduler& State()
{
    static Scheduler scheduler;
    return scheduler;
}

Entry* Find(RoutineId id)
{
    auto& byId = State().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

std::string Describe(const Entry& entry)
{
    std::string text = "routine";
    if (!entry.name.empty())
        text += " '" + entry.name + "'";
    if (RoutineOwner* owner = entry.owner.Get())
        text += " of " + TypeName(typeid(*owner)) + " on '" + detail::RoutineAccess::Name(*owner) + "'";
    return text;
}

// Destroying a coroutine is only allowed while it is suspended, hence the check. The locals of its
// body are destructed here.
void FreeFrame(Entry& entry)
{
    if (entry.coroutine && !entry.running) {
        entry.coroutine.destroy();
        entry.coroutine = {};
    }
}

// Setting ended first keeps the owner's count from dropping twice. For a routine that is running,
// the frame stays and Resume frees it later.
void End(Entry& entry)
{
    if (entry.ended)
        return;
    entry.ended = true;
    if (RoutineOwner* owner = entry.owner.Get()) {
        auto& count = detail::RoutineAccess::Count(*owner);
        if (count > 0)
            --count;
    }
    FreeFrame(entry);
}

// Timed and polled waits need a later frame than the one they began in. A routine that starts
// waiting in frame 10 is not ready in that frame's pass, even for zero seconds, and is tested from
// frame 11.
bool Ready(const RoutineWait& wait)
{
    const auto frame = Time::FrameCount();
    switch (wait.kind) {
    case RoutineWait::Kind::None: return true;
    case RoutineWait::Kind::NextFrame: return frame > wait.sinceFrame;
    case RoutineWait::Kind::ScaledTime:
        return frame > wait.sinceFrame && Time::TimeSinceStart() + TimeSlack >= wait.until;
    case RoutineWait::Kind::RealTime:
        return frame > wait.sinceFrame && Time::RealtimeSinceStartup() + TimeSlack >= wait.until;
    case RoutineWait::Kind::Until: return frame > wait.sinceFrame && wait.condition && wait.condition();
    case RoutineWait::Kind::Routine: return false; // resumed by the awaited routine's end
    }
    return false;
}

void Resume(Entry& entry)
{
    if (entry.ended || entry.running || !entry.coroutine)
        return;
    entry.running = true;
    entry.coroutine.resume();
    entry.running = false;

    auto& promise = entry.coroutine.promise();
    // The error lives in the coroutine frame, so it has to be logged before End destroys that
    // frame.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& error) {
            Log::Error("Exception in " + Describe(entry) + ": " + error.what());
        } catch (...) {
            Log::Error("Exception in " + Describe(entry));
        }
    }
    if (entry.stopped) {
        FreeFrame(entry); // stopped from inside itself: free now that it has suspended
        return;
    }
    // A routine that failed has also reached its end, so its waiters go on as after a normal
    // finish.
    if (entry.coroutine.done()) {
        End(entry);
        // Waiters continue within this call, so when C ends, B awaiting it and A awaiting B can
        // finish without losing a frame. The checks skip a waiter that has ended or now waits for
        // something else.
        auto waiters = std::move(entry.waiters);
        for (RoutineId waiterId : waiters)
            if (Entry* waiter = Find(waiterId);
                waiter && !waiter->ended && waiter->coroutine &&
                waiter->coroutine.promise().wait.kind == RoutineWait::Kind::Routine &&
                waiter->coroutine.promise().wait.routine == entry.id)
                Resume(*waiter);
        return;
    }
    // Registration happens after the coroutine has suspended, so the target can't resume it while
    // it is still running.
    const RoutineWait& wait = promise.wait;
    if (wait.kind == RoutineWait::Kind::Routine)
        if (Entry* target = Find(wait.routine); target && !target->ended)
            target->waiters.push_back(entry.id);
}

// Keeps start order: A, ended B, C becomes A, C. An entry with nothing removed before it is moved
// onto itself, which unique_ptr leaves intact.
void Compact()
{
    auto& state = State();
    std::size_t next = 0;
    for (auto& entry : state.entries) {
        if (entry->ended && !entry->running) {
            FreeFrame(*entry);
            state.byId.erase(entry->id);
            entry.reset();
        } else {
            state.entries[next++] = std::move(entry);
        }
    }
    state.entries.resize(next);
}

} // namespace

bool RoutineHandle::IsRunning() const
{
    const Entry* entry = Find(id);
    return entry && !entry->ended;
}

bool RoutineHandle::Awaiter::await_ready() const noexcept { return !RoutineHandle(target).IsRunning(); }

void RoutineHandle::Awaiter::await_suspend(Routine::CoroutineHandle awaiting) const noexcept
{
    auto& wait = awaiting.promise().wait;
    // Resets the whole record, so a condition or deadline from an earlier wait doesn't linger.
    wait = RoutineWait{};
    wait.kind = RoutineWait::Kind::Routine;
    wait.routine = target;
    wait.sinceFrame = Time::FrameCount();
}

Routine::NestedAwaiter Routine::operator co_await() && { return NestedAwaiter{std::move(*this)}; }

// Runs the inner routine under the outer one's owner, so StopAll reaches both. Returning false
// continues the outer routine at once, which happens when the owner is gone, the inner couldn't
// start, or it finished without waiting.
bool Routine::NestedAwaiter::await_suspend(Routine::CoroutineHandle awaiting)
{
    Entry* outer = Find(awaiting.promise().id);
    RoutineOwner* owner = outer ? outer->owner.Get() : nullptr;
    if (!owner)
        return false;
    RoutineHandle inner = detail::Routines::Start(*owner, std::move(routine), {});
    if (!inner.IsRunning())
        return false;
    started = inner.Id();
    RoutineHandle::Awaiter{started}.await_suspend(awaiting);
    return true;
}

// Turns the duration in until into a deadline, counted from the co_await: 2 seconds awaited at
// time 5 gives 7.
void detail::WaitAwaiter::await_suspend(Routine::CoroutineHandle awaiting) noexcept
{
    wait.sinceFrame = Time::FrameCount();
    if (wait.kind == RoutineWait::Kind::ScaledTime)
        wait.until += Time::TimeSinceStart();
    else if (wait.kind == RoutineWait::Kind::RealTime)
        wait.until += Time::RealtimeSinceStartup();
    awaiting.promise().wait = std::move(wait);
}

detail::WaitAwaiter WaitForNextFrame()
{
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::NextFrame;
    return {std::move(wait)};
}

detail::WaitAwaiter WaitForSeconds(float seconds)
{
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::ScaledTime;
    wait.until = seconds;
    return {std::move(wait)};
}

detail::WaitAwaiter WaitForSecondsRealtime(float seconds)
{
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::RealTime;
    wait.until = seconds;
    return {std::move(wait)};
}

detail::WaitAwaiter WaitUntil(std::function<bool()> condition)
{
    RoutineWait wait;
    wait.kind = RoutineWait::Kind::Until;
    wait.condition = std::move(condition);
    return {std::move(wait)};
}

detail::WaitAwaiter WaitWhile(std::function<bool()> condition)
{
    return WaitUntil([condition = std::move(condition)] { return !condition(); });
}

// An invalid routine or an owner that doesn't accept routines gives an empty handle, and the body
// never runs.
RoutineHandle detail::Routines::Start(RoutineOwner& owner, Routine routine, std::string name)
{
    if (!routine.Valid())
        return {};
    if (!detail::RoutineAccess::Accepts(owner)) {
        Log::Warning("Routine" + (name.empty() ? std::string() : " '" + name + "'") +
                     " couldn't be started because the object '" + detail::RoutineAccess::Name(owner) +
                     "' is inactive");
        return {};
    }
    auto& state = State();
    auto entry = std::make_unique<Entry>();
    entry->id = state.nextId++;
    entry->owner = Handle<RoutineOwner>(&owner);
    entry->ownerId = owner.Id();
    entry->name = std::move(name);
    entry->coroutine = routine.Release();
    entry->coroutine.promise().id = entry->id;
    Entry& started = *entry;
    // Everything is registered before the first Resume, because the body may look itself up by id,
    // as awaiting a nested routine does, or may stop itself.
    state.byId.emplace(started.id, &started);
    state.entries.push_back(std::move(entry));
    ++detail::RoutineAccess::Count(owner);
    Resume(started);
    return RoutineHandle(started.id);
}

// An unknown or ended id does nothing. A routine stopping itself runs on to its next suspension,
// where Resume sees the stopped flag and frees it.
void detail::Routines::Stop(RoutineId id)
{
    if (Entry* entry = Find(id); entry && !entry->ended) {
        entry->stopped = true;
        End(*entry);
    }
}

void detail::Routines::StopNamed(const RoutineOwner& owner, std::string_view name)
{
    const ObjectId ownerId = owner.Id();
    for (auto& entry : State().entries)
        if (entry && !entry->ended && entry->ownerId == ownerId && entry->name == name) {
            entry->stopped = true;
            End(*entry);
        }
}

void detail::Routines::StopAll(const RoutineOwner& owner)
{
    const ObjectId ownerId = owner.Id();
    for (auto& entry : State().entries)
        if (entry && !entry->ended && entry->ownerId == ownerId) {
            entry->stopped = true;
            End(*entry);
        }
}

void detail::Routines::ResumeAll()
{
    auto& state = State();
    ++state.passDepth;
    // Routines started during the pass lie beyond this count; Start has already run them to their
    // first wait.
    const std::size_t count = state.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry* entry = state.entries[i].get();
        if (!entry || entry->ended || entry->running || !entry->coroutine)
            continue;
        bool ready = false;
        try {
            // The condition is user code; if it throws a standard exception, only this routine
            // ends and the pass goes on.
            ready = Ready(entry->coroutine.promise().wait);
        } catch (const std::exception& error) {
            Log::Error("Exception in the wait condition of " + Describe(*entry) + ": " + error.what());
            entry->stopped = true;
            End(*entry);
            continue;
        }
        if (ready)
            Resume(*entry);
    }
    // A pass begun from inside a routine must not shift entries under the outer loop's index, so
    // only the outermost compacts.
    if (--state.passDepth == 0)
        Compact();
}

// The id counter is kept, so a handle from before the clear can't match a routine started later.
void detail::Routines::Clear()
{
    auto& state = State();
    for (auto& entry : state.entries)
        if (entry->coroutine && !entry->running) {
            entry->coroutine.destroy();
            entry->coroutine = {};
        }
    state.entries.clear();
    state.byId.clear();
}

// Ended entries may still await compaction, so the size of the list would be too high.
std::size_t detail::Routines::Count()
{
    std::size_t running = 0;
    for (auto& entry : State().entries)
        if (entry && !entry->ended)
            ++running;
    return running;
}

} // namespace Engine
