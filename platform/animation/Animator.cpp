/*
 * Drives the enabled animators once per frame from one shared callback and turns a step of time
 * into transitions, a pose and events. OnEnable enters an animator in a shared list, UpdateAll
 * walks that list and calls Update, and Update alternates between taking transitions and
 * PlayStretch, which samples the clip before it delivers the events between two times. Event
 * handlers may jump, disable or destroy the animator, so the jump counter and a handle to the
 * animator are checked after each delivery. Parameter values are held by the controller's
 * parameter indexes, so they are refilled on every reset.
 */
#include "platform/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "platform/animation/AnimationEventReceiver.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"
#include "platform/time/Time.h"
#include "platform/objects/World.h"
#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

// Frame times that add up to an event's time (30 × 1/60 s) reach it in that frame.
constexpr double TimeSlack = 1e-6;
// A ring of transitions that are always ready would otherwise never let an update end.
constexpr int MaxTransitionsPerUpdate = 32;
// A tiny looping clip and a huge step: the events of the last cycles are enough.
constexpr double MaxLoopCycles = 10000;
// The largest size_t, so the range test in OnDisable fails for an animator that is in no list.
constexpr std::size_t NoSlot = static_cast<std::size_t>(-1);

// An animator's slot is its index in this list. Disabling leaves a null instead of erasing, so the
// other slots stay right even while UpdateAll is walking the list.
struct Animators {
    std::vector<Animator*> list; // null where one was disabled
    std::size_t holes = 0;
    ScopedConnection frameCallback;
    double lastRealtime = 0;
};

Animators& Registry()
{
    static Animators animators;
    static const ProcessState::Registration registration{"Animator", ProcessState::Scope::World,
                                                         [] { Animator::ForgetAll(); }};
    return animators;
}

const char* KindName(AnimatorController::ParameterType type)
{
    switch (type) {
    case AnimatorController::ParameterType::Int: return "an integer";
    case AnimatorController::ParameterType::Bool: return "a bool";
    case AnimatorController::ParameterType::Trigger: return "a trigger";
    }
    return "a parameter";
}

} // namespace

void Animator::ForgetAll()
{
    auto& animators = Registry();
    // An animator may outlive the reset; with its slot cleared, its later OnDisable changes
    // nothing in the new list.
    for (Animator* animator : animators.list)
        if (animator)
            animator->slot = NoSlot;
    animators.list.clear();
    animators.holes = 0;
    // Registered again, on the restarted clocks, by the next animator enabled.
    animators.frameCallback.Disconnect();
}

void Animator::OnEnable()
{
    auto& registry = Registry();
    // The first animator after a start or a ForgetAll hooks the callback and takes the present
    // real time as base, so its first real delta does not include the time before.
    if (!registry.frameCallback) {
        registry.frameCallback = World::AddFrameCallback(FrameStage::Animation, [] { Animator::UpdateAll(); });
        registry.lastRealtime = Time::RealtimeSinceStartup();
    }
    // The first enable keeps a controller, parameters or a Play set beforehand; every later one
    // starts over.
    if (enabledBefore)
        ResetToDefault();
    enabledBefore = true;
    enabledFrame = Time::FrameCount();
    slot = registry.list.size();
    registry.list.push_back(this);
}

void Animator::OnDisable()
{
    auto& registry = Registry();
    if (slot < registry.list.size() && registry.list[slot] == this) {
        registry.list[slot] = nullptr;
        ++registry.holes;
    }
    slot = NoSlot;
}

void Animator::UpdateAll()
{
    auto& registry = Registry();
    const double now = Time::RealtimeSinceStartup();
    // A real clock that reads less than last time gives a step of 0, not a negative one.
    const float realDelta = static_cast<float>(std::max(0.0, now - registry.lastRealtime));
    registry.lastRealtime = now;
    const float frameDelta = Time::DeltaTime();
    const auto frame = Time::FrameCount();

    // Animators enabled by events during the pass are first updated in the next frame.
    const std::size_t count = registry.list.size();
    // By index, since an animator enabled by an event appends to the list and may move its
    // storage.
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = registry.list[i];
        if (!animator)
            continue;
        // In the frame it was enabled an animator gets a step of 0: it takes ready transitions,
        // writes its pose and calls the events at time 0, but no time passes.
        const float delta = animator->enabledFrame == frame                      ? 0.0f
                            : animator->updateMode == UpdateMode::UnscaledTime ? realDelta
                                                                               : frameDelta;
        try {
            animator->Update(delta);
        } catch (const std::exception& error) {
            Log::Error("Exception in Animator on '" + animator->Name() + "': " + error.what());
        } catch (...) {
            Log::Error("Exception in Animator on '" + animator->Name() + "'");
        }
    }

    // Compacts once at least a quarter of the entries are null: 3 holes in 12 do it, 3 in 13 wait.
    // It runs after the pass, keeps the order and gives each survivor its new slot.
    if (registry.holes > 0 && registry.holes * 4 >= registry.list.size()) {
        std::size_t next = 0;
        for (Animator* animator : registry.list)
            if (animator) {
                animator->slot = next;
                registry.list[next++] = animator;
            }
        registry.list.resize(next);
        registry.holes = 0;
    }
}

void Animator::SetController(std::shared_ptr<const AnimatorController> value)
{
    controller = std::move(value);
    // Sizes the values for the new controller at once, as its parameter indexes are used on them
    // from here on.
    ResetToDefault();
}

void Animator::ResetToDefault()
{
    values.clear();
    if (controller)
        for (const auto& parameter : controller->Parameters())
            values.push_back(parameter.defaultValue);
    // -1 means nothing to play; Update then returns at once.
    state = controller ? controller->DefaultState() : -1;
    stateTime = 0;
    eventsAtEntry = true;
    // Tells an Update still running beneath an event handler that its state and step are out of
    // date.
    ++serial;
}

// Leaves serial alone: Take comes through here for ordinary transitions, which must not end the
// running update. Play moves serial on itself.
void Animator::EnterState(int stateIndex, double time)
{
    state = stateIndex;
    stateTime = time;
    eventsAtEntry = true;
}

// The named setters and getters share this check. A wrong name or type is logged on each call and
// gives -1, on which setters change nothing and getters return 0 or false.
int Animator::ParameterIndex(std::string_view name, AnimatorController::ParameterType type,
                             const char* operation) const
{
    const int index = controller ? controller->FindParameter(name) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + Name() + "': " + operation + " names parameter '" + std::string(name) +
                     "', which does not exist");
        return -1;
    }
    if (controller->Parameters()[index].type != type) {
        Log::Warning("Animator on '" + Name() + "': " + operation + " names parameter '" + std::string(name) +
                     "', which is not " + KindName(type));
        return -1;
    }
    return index;
}

// The trigger stays at 1 until Take, ResetTrigger or a reset clears it, so it can be set before
// the state that waits for it is entered.
void Animator::SetTrigger(std::string_view name)
{
    if (const int index = ParameterIndex(name, AnimatorController::ParameterType::Trigger, "SetTrigger"); index >= 0)
        values[index] = 1;
}

void Animator::ResetTrigger(std::string_view name)
{
    if (const int index = ParameterIndex(name, AnimatorController::ParameterType::Trigger, "ResetTrigger");
        index >= 0)
        values[index] = 0;
}

void Animator::SetInteger(std::string_view name, int value)
{
    if (const int index = ParameterIndex(name, AnimatorController::ParameterType::Int, "SetInteger"); index >= 0)
        values[index] = value;
}

int Animator::GetInteger(std::string_view name) const
{
    const int index = ParameterIndex(name, AnimatorController::ParameterType::Int, "GetInteger");
    return index >= 0 ? values[index] : 0;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (const int index = ParameterIndex(name, AnimatorController::ParameterType::Bool, "SetBool"); index >= 0)
        values[index] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const
{
    const int index = ParameterIndex(name, AnimatorController::ParameterType::Bool, "GetBool");
    return index >= 0 && values[index] != 0;
}

void Animator::Play(std::string_view stateName, float normalizedTime)
{
    const int index = controller ? controller->FindState(stateName) : -1;
    if (index < 0) {
        Log::Warning("Animator on '" + Name() + "' has no state '" + std::string(stateName) + "' to play");
        return;
    }
    const double length = controller->States()[index].clip.Length();
    // 0.5 of a 0.4 s clip starts at 0.2 s; negative, NaN and infinite values start at 0. Values
    // above 1 are kept, which puts a looping clip into a later cycle and a non-looping one past
    // its end.
    const double at = std::isfinite(normalizedTime) && normalizedTime > 0 ? normalizedTime * length : 0;
    EnterState(index, at);
    ++serial;
}

void Animator::Rebind()
{
    ResetToDefault();
    // Only the pose is written. The events at time 0 wait for the next update, as eventsAtEntry is
    // still set.
    if (controller && state >= 0)
        controller->States()[state].clip.Sample(gameObject(), 0, [this](const std::string& m) { ReportOnce(m); });
}

const std::string& Animator::CurrentStateName() const
{
    static const std::string none;
    return controller && state >= 0 ? controller->States()[state].name : none;
}

float Animator::CurrentStateNormalizedTime() const
{
    if (!controller || state < 0)
        return 0;
    const float length = controller->States()[state].clip.Length();
    // stateTime is not wrapped, so 1 s into a looping 0.4 s clip gives 2.5. A clip without length
    // counts as ended.
    return length > 0 ? static_cast<float>(stateTime / length) : 1.0f;
}

// True when there are no conditions. The values fit this definition because replacing the
// controller moves serial on, which ends the update that passes it in.
bool Animator::ConditionsHold(const AnimatorController& definition, const AnimatorTransition& transition)
{
    for (const AnimatorCondition& condition : transition.Conditions()) {
        const int index = definition.FindParameter(condition.parameter);
        if (index < 0) {
            ReportOnce("a transition's condition names parameter '" + condition.parameter + "', which does not exist");
            return false;
        }
        if (!condition.Holds(values[index]))
            return false;
    }
    return true;
}

// Looks at the states only, not at time or conditions. Without the self test, a bool that stays
// true would restart its state again and again through an any-state transition.
bool Animator::MayTake(const AnimatorTransition& transition) const
{
    if (transition.To() < 0)
        return false;
    if (transition.From() == AnimatorTransition::AnyState)
        return transition.To() != state || transition.TransitionsToSelf();
    return transition.From() == state;
}

const AnimatorTransition* Animator::ReadyTransition(const AnimatorController& definition)
{
    const double length = definition.States()[state].clip.Length();
    for (const bool fromAnyState : {true, false})
        for (const AnimatorTransition& transition : definition.Transitions()) {
            if ((transition.From() == AnimatorTransition::AnyState) != fromAnyState || !MayTake(transition))
                continue;
            // An exit time of 1 on a 0.4 s clip is open from 0.4 s onwards, not just at that
            // moment, so conditions that come true later still let the transition go at once.
            if (transition.HasExitTime() && stateTime + TimeSlack < transition.ExitTime() * length)
                continue;
            if (ConditionsHold(definition, transition))
                return &transition;
        }
    return nullptr;
}

// Finds the earliest exit after stateTime and up to until; exits already reached belong to
// ReadyTransition. With exits at 0.3 and 0.5 s in reach it gives 0.3. On a tie the one checked
// first stays, and exitAt is written only when one is found.
const AnimatorTransition* Animator::NextExit(const AnimatorController& definition, double until, double& exitAt)
{
    const double length = definition.States()[state].clip.Length();
    const AnimatorTransition* earliest = nullptr;
    for (const bool fromAnyState : {true, false})
        for (const AnimatorTransition& transition : definition.Transitions()) {
            if ((transition.From() == AnimatorTransition::AnyState) != fromAnyState || !transition.HasExitTime() ||
                !MayTake(transition))
                continue;
            const double at = transition.ExitTime() * length;
            if (at <= stateTime + TimeSlack || at > until + TimeSlack || (earliest && at >= exitAt))
                continue;
            if (ConditionsHold(definition, transition)) {
                earliest = &transition;
                exitAt = at;
            }
        }
    return earliest;
}

void Animator::Take(const AnimatorController& definition, const AnimatorTransition& transition)
{
    // Clears just the triggers this transition asked for, so one SetTrigger drives one transition
    // and other triggers stay pending.
    for (const AnimatorCondition& condition : transition.Conditions()) {
        const int index = definition.FindParameter(condition.parameter);
        if (index >= 0 && definition.Parameters()[index].type == AnimatorController::ParameterType::Trigger)
            values[index] = 0;
    }
    EnterState(transition.To(), 0);
}

void Animator::Update(float deltaTime)
{
    const std::shared_ptr<const AnimatorController> definition = controller; // an event may replace it
    if (!definition || state < 0)
        return;
    // A negative, NaN or infinite step counts as 0, which still takes transitions and writes the
    // pose.
    double remaining = std::isfinite(deltaTime) && deltaTime > 0 ? deltaTime : 0;
    const std::uint64_t serialAtStart = serial;
    // Update can also be called on an inactive animator; being inactive after an event is then no
    // reason to stop.
    const bool activeAtStart = IsActiveAndEnabled();

    // Each round takes a ready transition, plays up to the next exit, or plays the rest and
    // returns. With 0.1 s left and an exit 0.04 s ahead, it plays 0.04 s, takes the transition in
    // the next round and gives the new state 0.06 s. That round tests the conditions afresh, since
    // events on the way may have changed them.
    for (int hops = 0;; ++hops) {
        const AnimatorController::State& current = definition->States()[state];
        if (hops < MaxTransitionsPerUpdate) {
            if (const AnimatorTransition* ready = ReadyTransition(*definition)) {
                Take(*definition, *ready);
                continue;
            }
            // Play up to the earliest exit within the step; the next round takes the transition.
            double exitAt = 0;
            if (NextExit(*definition, stateTime + remaining, exitAt)) {
                const double from = stateTime;
                // The exit may lie up to TimeSlack beyond the step, which would leave a tiny
                // negative rest.
                remaining = std::max(0.0, remaining - (exitAt - from));
                // Set before playing, so handlers read this time and a jump they make is not
                // overwritten.
                stateTime = exitAt;
                if (!PlayStretch(current, from, exitAt, serialAtStart, activeAtStart))
                    return;
                continue;
            }
        } else if (hops == MaxTransitionsPerUpdate) {
            ReportOnce("more than " + std::to_string(MaxTransitionsPerUpdate) +
                       " transitions in one update; the rest wait for the next");
        }
        const double from = stateTime;
        stateTime += remaining;
        PlayStretch(current, from, stateTime, serialAtStart, activeAtStart);
        return;
    }
}

bool Animator::PlayStretch(const AnimatorController::State& current, double from, double to,
                           std::uint64_t serialAtStart, bool activeAtStart)
{
    // A handler may destroy this animator, so the handle is tested before any member is read.
    const Handle<Animator> self(this);
    const AnimationClip& clip = current.clip;
    clip.Sample(gameObject(), to, [this](const std::string& message) { ReportOnce(message); });
    // Cleared before the events run, so that a handler's Play can set it again for the state it
    // enters.
    const bool inclusive = std::exchange(eventsAtEntry, false);
    const auto& events = clip.Events();
    if (events.empty())
        return true;

    auto interrupted = [&] {
        return !self || serial != serialAtStart || (activeAtStart && !IsActiveAndEnabled());
    };
    // The start is left out and the end included: an event at 0.4 s is called by the stretch 0.3
    // to 0.4 and not again by 0.4 to 0.5. On entry the start counts too, or an event at time 0
    // would be lost. Both borders shift by the same slack, so neighbouring stretches neither
    // repeat nor skip an event.
    auto passes = [&](double at) {
        return (inclusive ? at + TimeSlack >= from : at > from + TimeSlack) && at <= to + TimeSlack;
    };
    const double length = clip.Length();
    if (!clip.Loop() || length <= 0) {
        // Once the clip has ended both times equal its length, and nothing lies after from, so the
        // end's events are not repeated.
        from = std::min(from, length);
        to = std::min(to, length);
        for (const auto& event : events)
            if (passes(event.time)) {
                Deliver(event, current.name);
                if (interrupted())
                    return false;
            }
        return true;
    }
    // Events are placed on the unwrapped time, cycle by cycle. For a 0.4 s clip played from 0.3 to
    // 0.9 with an event at 0.1, the cycles 0 to 2 give 0.1, 0.5 and 0.9, and the last two are
    // called.
    double cycle = std::floor(from / length);
    // Without the slack, a stretch ending a hair before a new cycle would miss that cycle's event
    // at time 0, and the next stretch would take it as already called.
    const double lastCycle = std::floor((to + TimeSlack) / length);
    cycle = std::max(cycle, lastCycle - MaxLoopCycles);
    for (; cycle <= lastCycle; ++cycle)
        for (const auto& event : events)
            if (passes(cycle * length + event.time)) {
                Deliver(event, current.name);
                if (interrupted())
                    return false;
            }
    return true;
}

void Animator::Deliver(const AnimationClip::Event& event, const std::string& stateName)
{
    const std::string what =
        (event.callback ? std::string("callback") : "'" + event.name + "'") + " of state '" + stateName + "'";
    // An exception is logged and goes no further, so the events after this one are still
    // delivered. An event with a callback does not go to the receivers.
    try {
        if (event.callback) {
            event.callback(*this);
            return;
        }
        // Receivers may add or destroy components; take the list first.
        std::vector<Handle<Component>> receivers;
        for (const auto& component : gameObject().Components())
            if (dynamic_cast<AnimationEventReceiver*>(component.get()))
                receivers.emplace_back(component.get());
        bool handled = false;
        // A handle yields null once an earlier receiver has destroyed its component. The call
        // stands left of the ||, so later receivers get the event even when one has handled it.
        for (const auto& receiver : receivers)
            if (auto* target = dynamic_cast<AnimationEventReceiver*>(receiver.Get()))
                handled = target->ReceiveAnimationEvent(event.name) || handled;
        if (!handled)
            ReportOnce("animation event " + what + " has no receiver");
    } catch (const std::exception& error) {
        Log::Error("Exception in animation event " + what + " on '" + Name() + "': " + error.what());
    } catch (...) {
        Log::Error("Exception in animation event " + what + " on '" + Name() + "'");
    }
}

void Animator::ReportOnce(const std::string& message)
{
    // Clips are sampled every frame, so a bad path would otherwise fill the log. The set is per
    // animator and a reset keeps it.
    if (reported.insert(message).second)
        Log::Warning("Animator on '" + Name() + "': " + message);
}

} // namespace Engine
