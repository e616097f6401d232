/*
 * Keeps one mutex-guarded list of reset callbacks, each tagged with an id and a scope. A
 * Registration adds its entry when constructed and erases it by id when destroyed. A reset pass
 * copies one scope's callbacks under the lock and then runs them one by one without it.
 */
#include "platform/services/ProcessState.h"

#include <algorithm>
#include <mutex>

namespace Engine {
namespace {

struct Holder {
    std::uint64_t id;
    std::string name;
    ProcessState::Scope scope;
    std::function<void()> reset;
};

struct Registry {
    std::mutex mutex;
    std::vector<Holder> holders;
    // Only ever counts up, so an id held by a pass in progress cannot match a holder registered
    // later.
    std::uint64_t nextId = 1;
};

// Never freed: statics of other files unregister while the program ends, in any order.
Registry& TheRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

void ResetScope(ProcessState::Scope scope)
{
    auto& registry = TheRegistry();
    // Callbacks are copied out because the mutex is not recursive: a reset that creates or
    // destroys a Registration would deadlock if it ran under the lock.
    std::vector<std::pair<std::uint64_t, std::function<void()>>> resets;
    {
        std::lock_guard lock(registry.mutex);
        for (auto it = registry.holders.rbegin(); it != registry.holders.rend(); ++it)
            if (it->scope == scope)
                resets.emplace_back(it->id, it->reset);
    }
    // A reset may register a holder (a first use) or end one; those are not this pass's.
    for (auto& [id, reset] : resets) {
        bool registered;
        {
            std::lock_guard lock(registry.mutex);
            // Looked up anew before each call: if holder 7's reset destroys holder 4, the copied
            // callback of 4 is skipped.
            registered = std::any_of(registry.holders.begin(), registry.holders.end(),
                                     [id = id](const Holder& holder) { return holder.id == id; });
        }
        if (registered)
            reset();
    }
}

} // namespace

ProcessState::Registration::Registration(std::string name, Scope scope, std::function<void()> reset)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    id = registry.nextId++;
    registry.holders.push_back(Holder{id, std::move(name), scope, std::move(reset)});
}

ProcessState::Registration::Registration(std::string name, std::function<void()> reset)
    : Registration(std::move(name), Scope::Process, std::move(reset))
{
}

ProcessState::Registration::~Registration()
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.holders, [this](const Holder& holder) { return holder.id == id; });
}

void ProcessState::Reset()
{
    // Each pass takes its own snapshot, so a World holder registered during the Objects pass is
    // still reset by the next one.
    ResetScope(Scope::Objects);
    ResetScope(Scope::World);
    ResetScope(Scope::Process);
}

void ProcessState::ResetWorld() { ResetScope(Scope::World); }

std::vector<std::string> ProcessState::Holders(Scope scope)
{
    auto& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    std::vector<std::string> names;
    for (const Holder& holder : registry.holders)
        if (holder.scope == scope)
            names.push_back(holder.name);
    return names;
}

} // namespace Engine
