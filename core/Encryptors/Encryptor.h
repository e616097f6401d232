#pragma once
// The preference store's string cipher: the UTF-8 bytes XORed with the key's bytes, the key repeating
// and restarting for every string, carried as standard Base64 without line breaks. The key position
// restarting is what lets a name always map to the same stored key.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CORE::Encryptors {

class Encryptor {
public:
    // The key must not be empty (std::invalid_argument otherwise).
    static std::string Encrypt(std::string_view value, std::string_view key);
    // Throws std::invalid_argument when the value is not standard Base64. Deciphered bytes that are not
    // UTF-8 (a wrong key) come back with each bad sequence replaced by U+FFFD.
    static std::string Decrypt(std::string_view value, std::string_view key);

private:
    static void Encode(std::vector<std::uint8_t>& bytes, std::string_view key);
};

} // namespace CORE::Encryptors
