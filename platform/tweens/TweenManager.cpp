/*
 * Keeps tween states in creation order beside an id index and plays them forward. Update gives
 * each unpaused top-level tween its clock's delta and renders it; Render recurses through a
 * sequence's items, so nested tweens take their time from the parent. Completing or killing a
 * tween only marks it ended, and the memory is released when the outermost PassScope closes,
 * because callbacks may kill or create tweens while references to states are still on the stack.
 */
#include "platform/tweens/TweenManager.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/objects/World.h"
#include "platform/services/ProcessState.h"

namespace Engine::detail {
namespace {

// Frame times that add up to a duration (30 × 1/60 s) end the tween in that frame.
constexpr double TimeSlack = 1e-7;

struct Registry {
    std::vector<std::unique_ptr<TweenState>> states; // creation order
    std::unordered_map<TweenId, TweenState*> byId;
    // Starts at 1 because 0 stands for no tween; Clear leaves it alone, so an old handle cannot
    // match a newer tween.
    TweenId nextId = 1;
    int passDepth = 0;
    bool freeWhenDone = false;
    ScopedConnection frameCallback;
    double lastRealtime = 0;
    Ease defaultEase = Ease::OutQuad;
};

Registry& State()
{
    static Registry registry;
    static const ProcessState::Registration registration{"TweenManager", ProcessState::Scope::World,
                                                         [] { TweenManager::Clear(); }};
    return registry;
}

// Slides the survivors forward in order: with A, ended B and C, slot 1 takes C, which frees B, and
// the resize drops the emptied slot 2.
void Compact()
{
    auto& registry = State();
    std::size_t next = 0;
    for (auto& state : registry.states) {
        if (state->ended)
            registry.byId.erase(state->id);
        else
            registry.states[next++] = std::move(state);
    }
    registry.states.resize(next);
}

// Keeps tween state allocated while renders and callbacks are on the stack; frees ended tweens after.
class PassScope {
public:
    PassScope() { ++State().passDepth; }
    ~PassScope()
    {
        auto& registry = State();
        // A Kill from a callback inside Update takes the depth from 2 to 1 and frees nothing;
        // Update's own scope does it at 0.
        if (--registry.passDepth == 0 && registry.freeWhenDone) {
            registry.freeWhenDone = false;
            Compact();
        }
    }
    PassScope(const PassScope&) = delete;
    PassScope& operator=(const PassScope&) = delete;
};

void EnsureRunning()
{
    auto& registry = State();
    if (!registry.frameCallback) {
        registry.frameCallback = World::AddFrameCallback(FrameStage::AfterRoutines, [] { TweenManager::Update(); });
        registry.lastRealtime = Time::RealtimeSinceStartup();
    }
}

// Generation 0 means no target was ever bound, which must not count as a destroyed one.
bool TargetGone(const TweenState& state) { return state.target.Id().generation != 0 && !state.target; }

// Ends the tween without its completion callback, with everything nested in it.
void EndQuietly(TweenState& state)
{
    state.ended = true;
    state.onComplete = nullptr;
    State().freeWhenDone = true;
    for (const SequenceItem& item : state.items)
        if (item.tween != 0)
            if (TweenState* child = TweenManager::Find(item.tween); child && !child->ended)
                EndQuietly(*child);
}

TweenState& Root(TweenState& state)
{
    TweenState* current = &state;
    while (current->parent != 0) {
        TweenState* parent = TweenManager::Find(current->parent);
        if (!parent)
            break;
        current = parent;
    }
    return *current;
}

// A throwing callback is logged and playback goes on, whereas a throw from a getter or setter
// reaches RenderGuarded and ends the whole sequence.
void Call(const std::function<void()>& callback)
{
    try {
        callback();
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in a tween callback: ") + error.what());
    } catch (...) {
        Log::Error("Exception in a tween callback");
    }
}

void Complete(TweenState& state)
{
    if (state.ended)
        return;
    state.ended = true;
    State().freeWhenDone = true;
    // Taken out before the call, with ended already set, so a callback that kills or completes
    // this tween again finds nothing left to run.
    auto callback = std::move(state.onComplete);
    state.onComplete = nullptr;
    if (callback)
        Call(callback);
}

// Shows the tween as it is `time` seconds after its start; the first render reads the start values.
void Render(TweenState& state, double time)
{
    if (!state.begun) {
        state.begun = true;
        if (state.body)
            state.body->Begin();
        else
            std::stable_sort(state.items.begin(), state.items.end(),
                             [](const SequenceItem& a, const SequenceItem& b) { return a.start < b.start; });
    }
    // A zero duration is done at time 0, so the division below is not reached with it.
    const bool done = time + TimeSlack >= state.duration;
    state.elapsed = done ? state.duration : time;
    const float eased = done ? 1.0f : EaseValue(state.ease, static_cast<float>(time / state.duration));

    if (state.body) {
        if (done)
            state.body->Finish();
        else
            state.body->Apply(eased);
    } else {
        // The ease bends the timeline itself: an eased fraction of 0.25 in a 2 s sequence puts the
        // items at 0.5 s. Linear keeps the double and skips the float rounding.
        const double local = done ? state.duration : state.ease == Ease::Linear ? time : eased * state.duration;
        // Nothing adds items to a sequence once it has begun, so indexes stay valid across callbacks.
        for (std::size_t i = 0; i < state.items.size(); ++i) {
            if (state.ended)
                return;
            SequenceItem& item = state.items[i];
            if (local + TimeSlack < item.start)
                continue;
            if (item.tween == 0) {
                if (!item.called) {
                    // Set before the call, since a callback that completes its own sequence
                    // renders these items again.
                    item.called = true;
                    Call(item.callback);
                }
                continue;
            }
            TweenState* child = TweenManager::Find(item.tween);
            // A finished child is skipped, so its end value is not written over a later tween of
            // the same property.
            if (!child || child->ended)
                continue;
            if (TargetGone(*child)) {
                EndQuietly(Root(state));
                return;
            }
            // A child starting at 1 s is drawn at 0.25 s when the timeline stands at 1.25 s;
            // overshoot is clamped by its own duration.
            Render(*child, local - item.start);
        }
        if (state.ended)
            return;
    }
    if (done)
        Complete(state);
}

void RenderGuarded(TweenState& state, double time)
{
    try {
        Render(state, time);
    } catch (const std::exception& error) {
        Log::Error(std::string("Exception in a tween, which is killed: ") + error.what());
        EndQuietly(Root(state));
    } catch (...) {
        Log::Error("Exception in a tween, which is killed");
        EndQuietly(Root(state));
    }
}

} // namespace

TweenState& TweenManager::Create(std::unique_ptr<TweenBody> body, float seconds, bool isSequence)
{
    EnsureRunning();
    auto& registry = State();
    auto state = std::make_unique<TweenState>();
    state->id = registry.nextId++;
    state->isSequence = isSequence;
    state->duration = seconds > 0 ? seconds : 0;
    state->ease = isSequence ? Ease::Linear : registry.defaultEase;
    state->createdFrame = Time::FrameCount();
    state->body = std::move(body);
    TweenState& created = *state;
    registry.byId.emplace(created.id, &created);
    registry.states.push_back(std::move(state));
    return created;
}

TweenState* TweenManager::Find(TweenId id)
{
    auto& byId = State().byId;
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

void TweenManager::Kill(TweenState& state, bool complete)
{
    if (state.ended)
        return;
    // Outside a pass this scope frees the state on return, so the caller must not use the
    // reference afterwards.
    PassScope scope;
    if (complete && !TargetGone(Root(state)))
        RenderGuarded(state, state.duration);
    if (!state.ended)
        EndQuietly(state);
}

std::size_t TweenManager::ActiveCount()
{
    const auto& states = State().states;
    return static_cast<std::size_t>(
        std::count_if(states.begin(), states.end(), [](const auto& state) { return !state->ended; }));
}

Ease TweenManager::DefaultEase() { return State().defaultEase; }
void TweenManager::SetDefaultEase(Ease ease) { State().defaultEase = ease; }

void TweenManager::Update()
{
    auto& registry = State();
    const double now = Time::RealtimeSinceStartup();
    const double realDelta = std::max(0.0, now - registry.lastRealtime);
    registry.lastRealtime = now;
    const double frameDelta = Time::DeltaTime();
    const auto frame = Time::FrameCount();

    PassScope scope;
    registry.freeWhenDone = true;
    // Tweens made by callbacks during the pass are first updated in the next frame.
    const std::size_t count = registry.states.size();
    // Indexes, because a callback that creates a tween can reallocate the vector; states are not
    // removed while the scope is open.
    for (std::size_t i = 0; i < count; ++i) {
        TweenState& state = *registry.states[i];
        if (state.ended || state.parent != 0)
            continue;
        if (TargetGone(state)) {
            EndQuietly(state);
            continue;
        }
        // Checked after the target, so a paused tween still ends when its object is destroyed.
        if (state.paused)
            continue;
        // A tween made during this frame starts counting with the next one, like a routine's wait.
        const double delta = state.createdFrame == frame ? 0 : state.realTime ? realDelta : frameDelta;
        // A delta of 0 still renders, so a tween made earlier in this frame reads its start value
        // now.
        state.elapsed += delta;
        RenderGuarded(state, state.elapsed);
    }
}

void TweenManager::Clear()
{
    auto& registry = State();
    if (registry.passDepth > 0) {
        // Callers up the stack still hold references, so states are only marked here and the
        // outermost scope frees them.
        for (auto& state : registry.states) {
            state->ended = true;
            state->onComplete = nullptr;
        }
        registry.freeWhenDone = true;
    } else {
        registry.states.clear();
        registry.byId.clear();
    }
    registry.defaultEase = Ease::OutQuad;
    // The clocks restart after a reset; the stage is registered again, and the real clock read again,
    // with the next tween.
    registry.frameCallback.Disconnect();
}

} // namespace Engine::detail
