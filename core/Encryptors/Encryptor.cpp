/*
 * Enciphers strings by XOR with a repeating key and carries the result as Base64. Encrypt runs
 * Encode and then Base64; Decrypt undoes the Base64, runs the same Encode again, since XOR is its
 * own inverse, and passes the bytes through ToUtf8Text so that the result is always well-formed
 * UTF-8.
 */
#include "core/Encryptors/Encryptor.h"

#include <stdexcept>

#include "platform/services/Crypto.h"

namespace CORE::Encryptors {
namespace {

// Length of the well-formed UTF-8 sequence at bytes[i], or the length of its maximal ill-formed
// prefix as a negative number (at least 1), following the Unicode replacement practice.
int SequenceLength(const std::vector<std::uint8_t>& bytes, std::size_t i)
{
    const std::uint8_t lead = bytes[i];
    if (lead < 0x80)
        return 1;
    int length = 0;
    // Range allowed for the next byte. Some leads narrow it for the second byte only; the loop
    // widens it again afterwards.
    std::uint8_t low = 0x80, high = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Below 0xA0 the sequence would be overlong. The limit for 0xED shuts out surrogates, and
        // those for 0xF0 and 0xF4 overlong forms and values above U+10FFFF.
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        const std::size_t at = i + static_cast<std::size_t>(k);
        if (at >= bytes.size())
            return -k;
        const std::uint8_t byte = bytes[at];
        // The offending byte is not counted, as it may start a new sequence: E2 82 41 gives -2, so
        // one U+FFFD is written and 41 is then read as "A".
        if (byte < low || byte > high)
            return -k;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

std::string ToUtf8Text(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const int length = SequenceLength(bytes, i);
        if (length > 0) {
            text.append(reinterpret_cast<const char*>(bytes.data() + i), static_cast<std::size_t>(length));
            i += static_cast<std::size_t>(length);
        } else {
            text.append("\xEF\xBF\xBD");
            i += static_cast<std::size_t>(-length);
        }
    }
    return text;
}

} // namespace

std::string Encryptor::Encrypt(std::string_view value, std::string_view key)
{
    std::vector<std::uint8_t> bytes(value.begin(), value.end());
    Encode(bytes, key);
    return Engine::Crypto::Base64Encode(bytes);
}

std::string Encryptor::Decrypt(std::string_view value, std::string_view key)
{
    auto bytes = Engine::Crypto::Base64Decode(value);
    Encode(bytes, key);
    return ToUtf8Text(bytes);
}

void Encryptor::Encode(std::vector<std::uint8_t>& bytes, std::string_view key)
{
    if (key.empty())
        throw std::invalid_argument("Encryptor: the cipher key is empty");
    std::size_t j = 0;
    for (auto& byte : bytes) {
        byte ^= static_cast<std::uint8_t>(key[j]);
        if (++j == key.size())
            j = 0;
    }
}

} // namespace CORE::Encryptors
