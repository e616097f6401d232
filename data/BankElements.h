#pragma once
// Reads a bank text one top-level element at a time: each element of the outer array is built as a
// JSON value of its own and handed over, then dropped, so reading a bank never holds more than one
// card's JSON beside what the caller keeps (the whole text's tree cost about 30 bytes per byte).

#include <cstddef>
#include <functional>
#include <string_view>

#include "data/BankJson.h"

namespace BankElements {

// Calls `each` with every element of the array `text` holds and its 1-based position, in order.
// std::invalid_argument ("question bank: ...") for a text that is not JSON or not an array. What
// `each` throws stops the calls, and is thrown once the rest of the text has been read through
// without a syntax error; otherwise that error is thrown, as a parse of the whole text would.
void Read(std::string_view text, const std::function<void(BankJson&& element, std::size_t position)>& each);

} // namespace BankElements
