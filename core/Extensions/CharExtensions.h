#pragma once
// Digit characters as numbers.

namespace CORE::Extensions::CharExtensions {

// The digit's value for '0' … '9'; any other character throws std::out_of_range naming "value".
int ParseInt32(char value);
// Whether the character is '0' … '9'. `result` is set to the character code minus that of '0' in
// every case, so a blank gives -16 and 'a' gives 49.
bool TryParseInt32(char value, int& result);

} // namespace CORE::Extensions::CharExtensions
