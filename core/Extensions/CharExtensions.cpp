/*
 * Turns a digit character into its number; the throwing form relies on the testing form and raises
 * only when that reports a non-digit.
 */
#include "core/Extensions/CharExtensions.h"

#include <stdexcept>
#include <string>

namespace CORE::Extensions::CharExtensions {

int ParseInt32(char value)
{
    int result = 0;
    // The out value is written even on failure, but the throw keeps it from the caller.
    if (!TryParseInt32(value, result))
        throw std::out_of_range("value: the character '" + std::string(1, value) + "' (code " +
                                std::to_string(static_cast<int>(value)) + ") is not a digit 0-9");
    return result;
}

bool TryParseInt32(char value, int& result)
{
    result = static_cast<int>(value) - static_cast<int>('0');
    return value >= '0' && value <= '9';
}

} // namespace CORE::Extensions::CharExtensions
