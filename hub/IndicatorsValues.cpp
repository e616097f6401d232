/*
 * Turns an answer's raw deltas into a total weight, a signed change per indicator and a log text.
 * Sums and negations are done in 64 bits and then clamped to int.
 */
#include "hub/IndicatorsValues.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Deltas come from a shipped text; an extreme one must saturate rather than overflow.
int Saturate(std::int64_t value)
{
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace

int IndicatorsValues::AbsSum() const
{
    // Zero also means "not computed yet", so an answer with no effect is summed again on each
    // call.
    if (sum != 0)
        return sum;
    // Deltas 10, -5, 3, 0 and 0 give 18. Widening before taking the absolute value keeps the
    // lowest int valid.
    const std::int64_t total = std::llabs(finance) + std::llabs(authority) + std::llabs(crime) +
                               std::llabs(military) + std::llabs(science);
    sum = Saturate(total);
    return sum;
}

int IndicatorsValues::GetIndicatorValue(IndicatorType type) const
{
    switch (type) {
    case IndicatorType::Finance: return finance;
    case IndicatorType::Authority: return authority;
    // A crime of 5 gives -5; the lowest int, negated, is clamped to the highest.
    case IndicatorType::Crime: return Saturate(-static_cast<std::int64_t>(crime));
    case IndicatorType::Military: return military;
    case IndicatorType::Science: return science;
    }
    return 0;
}

// Crime is printed as stored, without the sign change GetIndicatorValue applies.
std::string IndicatorsValues::ToDebugString() const
{
    // "Autority" is spelled so in the established log format.
    return "Finance=" + std::to_string(finance) + ";Crime=" + std::to_string(crime) +
           ";\nAutority=" + std::to_string(authority) + ";Military=" + std::to_string(military) +
           ";\nScience=" + std::to_string(science);
}
