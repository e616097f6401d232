#include "platform/services/Random.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <random>

namespace Engine {
namespace {

struct Generator {
    std::mutex mutex;
    std::mt19937 engine{std::random_device{}()};
};

Generator& Shared()
{
    static Generator generator;
    return generator;
}

// 2^24 + 1 evenly spaced steps: every one is exact in a float, and both 0 and 1 can come out.
constexpr std::uint32_t ValueSteps = 1u << 24;

double UnitValue()
{
    auto& generator = Shared();
    std::lock_guard lock(generator.mutex);
    std::uniform_int_distribution<std::uint32_t> step(0, ValueSteps);
    return static_cast<double>(step(generator.engine)) / ValueSteps;
}

} // namespace

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive)
        return minInclusive;
    auto& generator = Shared();
    std::lock_guard lock(generator.mutex);
    return detail::RangeOf(generator.engine, minInclusive, maxExclusive);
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
    generator.engine.seed(static_cast<std::uint32_t>(seed));
}

Random::Borrowed::Borrowed()
{
    auto& generator = Shared();
    std::lock_guard lock(generator.mutex);
    engine = generator.engine;
}

Random::Borrowed::~Borrowed()
{
    auto& generator = Shared();
    std::lock_guard lock(generator.mutex);
    generator.engine = engine;
}

} // namespace Engine
