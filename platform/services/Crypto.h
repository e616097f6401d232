#pragma once
// SHA-1, standard Base64 (RFC 4648, no line breaks) and GUIDs, over OpenSSL and libuuid.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine::Crypto {

using Bytes = std::vector<std::uint8_t>;

std::array<std::uint8_t, 20> Sha1(std::string_view data);
// 40 lowercase hexadecimal digits.
std::string Sha1Hex(std::string_view data);

std::string Base64Encode(const Bytes& bytes);
std::string Base64Encode(std::string_view bytes);
// Throws std::invalid_argument when the text is not standard Base64 (padding required).
Bytes Base64Decode(std::string_view text);

// A new random GUID in its 36-character lowercase form (8-4-4-4-12 hexadecimal digits).
std::string NewGuid();

} // namespace Engine::Crypto
