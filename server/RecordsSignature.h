#pragma once
// The salted double SHA-1 that signs the records requests. The game's client and the server both use
// this one implementation, so the two can never drift apart.

#include <string>
#include <string_view>
#include <vector>

namespace RecordsSignature {

// SHA-1 of the bytes, as 40 lowercase hexadecimal digits.
std::string Sha1Hex(std::string_view bytes);

// "" for no values; otherwise SHA1(SHA1(values joined without separator) + SHA1(salt)).
std::string Sign(const std::vector<std::string>& values, std::string_view salt);

} // namespace RecordsSignature
