/*
 * Gives each engine object a numbered slot for its lifetime and turns ids back into pointers. The
 * constructor takes a slot, the destructor empties it and moves its generation on, and Resolve
 * accepts an id only while the two generations agree. These share one table without a lock, so
 * calls must not overlap between threads. The remaining functions turn compiler type names into
 * readable ones.
 */
#include "platform/base/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <vector>

namespace Engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{Slot{}}; // slot 0 stays empty so a zero id is always null
    // Indices of emptied slots, reused last in, first out.
    std::vector<std::uint32_t> free;
};

SlotTable& Table()
{
    // Never destroyed: objects still alive when the process exits free their slots after every
    // other static is gone.
    static SlotTable* table = new SlotTable;
    return *table;
}

} // namespace

Object::Object()
{
    auto& table = Table();
    std::uint32_t index;
    if (!table.free.empty()) {
        index = table.free.back();
        table.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.push_back(Slot{});
    }
    // From here the id resolves, although the derived constructors have yet to run.
    table.slots[index].object = this;
    id = {index, table.slots[index].generation};
}

Object::~Object()
{
    auto& table = Table();
    auto& slot = table.slots[id.index];
    slot.object = nullptr;
    // After 4294967295 the counter wraps to 0, which marks a null id, so it skips to 1.
    if (++slot.generation == 0)
        slot.generation = 1;
    table.free.push_back(id.index);
}

Object* detail::Resolve(ObjectId id)
{
    const auto& slots = Table().slots;
    if (id.generation == 0 || id.index >= slots.size())
        return nullptr;
    const Slot& slot = slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

std::string FullTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string TypeName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Logs name the class as written in the game, without the namespaces.
    if (auto template_start = name.find('<'); template_start != std::string::npos) {
        // Searching back from the '<' ignores scopes among the arguments: "A::State<B::C>" becomes
        // "State<B::C>".
        auto scope = name.rfind("::", template_start);
        return scope == std::string::npos ? name : name.substr(scope + 2);
    }
    auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

} // namespace Engine
