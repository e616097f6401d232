#pragma once
// The engine object routines run on. Components are the owners; the scheduler sits below them and
// knows an owner only through this: whether it takes routines now, and how logs name it.

#include <cstddef>
#include <string>

#include "platform/base/Object.h"

namespace Engine {

namespace detail {
struct RoutineAccess;
}

class RoutineOwner : public Object {
public:
    // Routines started on it that have not ended yet.
    std::size_t RoutineCount() const { return routineCount; }

protected:
    RoutineOwner() = default;
    ~RoutineOwner() override = default;

private:
    friend struct detail::RoutineAccess;

    // False while its object is inactive or it is being destroyed: a routine started then never runs.
    virtual bool AcceptsRoutines() const = 0;
    // The name of the object it is on, for log lines.
    virtual const std::string& RoutineOwnerName() const = 0;

    std::size_t routineCount = 0;
};

} // namespace Engine
