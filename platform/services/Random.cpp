#include "platform/services/Random.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>

#include "platform/services/ProcessState.h"

namespace Engine {
namespace {

struct Generator {
    // Recursive so that a thread holding a borrow can still make shared calls.
    std::recursive_mutex mutex;
    std::mt19937 engine{std::random_device{}()};
    // The innermost live borrow's engine, which the shared calls draw from while it lives.
    std::mt19937* borrowed = nullptr;

    std::mt19937& Current() { return borrowed ? *borrowed : engine; }
};

Generator& Shared()
{
    static Generator generator;
    // As unpredictable as a fresh process's; a borrow never outlives a test.
    static const ProcessState::Registration registration{"Random", [] {
        std::lock_guard lock(generator.mutex);
        generator.engine.seed(std::random_device{}());
        generator.borrowed = nullptr;
    }};
    return generator;
}

// 2^24 + 1 evenly spaced steps: every one is exact in a float, and both 0 and 1 can come out.
constexpr std::uint32_t ValueSteps = 1u << 24;

double UnitValue()
{
    auto& generator = Shared();
    std::lock_guard lock(generator.mutex);
    std::uniform_int_distribution<std::uint32_t> step(0, ValueSteps);
    return static_cast<double>(step(generator.Current())) / ValueSteps;
}

} // namespace

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    auto& generator = Shared();
    std::lock_guard lock(generator.mutex);
    return detail::RangeOf(generator.Current(), minInclusive, maxExclusive);
}

float Random::Range(float minInclusive, float maxInclusive)
{
    // Written so that a NaN bound also gives minInclusive.
    if (!(maxInclusive > minInclusive))
        return minInclusive;
    // In double, so that even the widest float range neither overflows nor leaves its bounds.
    const double value = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * UnitValue();
    return std::clamp(static_cast<float>(value), minInclusive, maxInclusive);
}

float Random::Value() { return static_cast<float>(UnitValue()); }

void Random::InitState(int seed)
{
    auto& generator = Shared();
    std::lock_guard lock(generator.mutex);
    generator.Current().seed(static_cast<std::uint32_t>(seed));
}

Random::Borrowed::Borrowed()
    : hold(Shared().mutex)
{
    auto& generator = Shared();
    engine = generator.Current();
    outer = generator.borrowed;
    generator.borrowed = &engine;
}

Random::Borrowed::~Borrowed()
{
    auto& generator = Shared();
    (outer ? *outer : generator.engine) = engine;
    generator.borrowed = outer;
}

} // namespace Engine
