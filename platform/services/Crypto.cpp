/*
 * Wraps the digest and Base64 calls of OpenSSL and the UUID calls of libuuid in functions over
 * standard types. They keep no state between calls. The hexadecimal form builds on the raw digest,
 * and both encoders end in the same string_view version; decoding checks the whole text itself
 * before OpenSSL sees it.
 */
#include "platform/services/Crypto.h"

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <uuid/uuid.h>

#include <stdexcept>

namespace Engine::Crypto {

std::array<std::uint8_t, 20> Sha1(std::string_view data)
{
    std::array<std::uint8_t, 20> digest{};
    SHA1(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
    return digest;
}

std::string Sha1Hex(std::string_view data)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (auto byte : Sha1(data)) {
        // The high four bits go first: the byte 0xA3 becomes "a3".
        hex.push_back(digits[byte >> 4]);
        hex.push_back(digits[byte & 0x0F]);
    }
    return hex;
}

std::string Base64Encode(std::string_view bytes)
{
    if (bytes.empty())
        return {};
    // Every started group of 3 bytes takes 4 characters: 4 bytes give 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::string Base64Encode(const Bytes& bytes)
{
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Bytes Base64Decode(std::string_view text)
{
    if (text.empty())
        return {};
    auto isBase64 = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    };
    if (text.size() % 4 != 0)
        throw std::invalid_argument("Base64 text length is not a multiple of 4");
    // Checked by hand because EVP_DecodeBlock is more lenient, for example trimming white space at
    // the ends.
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            // Only the last two positions may hold '=': indexes 6 and 7 in a text of 8. After one
            // '=', the branch below refuses anything else, so "ab=c" fails.
            if (i + 2 < text.size())
                throw std::invalid_argument("Base64 padding in the middle of the text");
            ++padding;
        } else if (padding > 0 || !isBase64(c)) {
            throw std::invalid_argument("Base64 text holds a character outside the alphabet");
        }
    }
    // "QQ==" has room for 3 bytes here; the decoder reports 3, and taking off the 2 padding
    // characters leaves the 1 real byte.
    Bytes bytes(3 * (text.size() / 4));
    const int written = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0)
        throw std::invalid_argument("Base64 text does not decode");
    // EVP_DecodeBlock counts the padding as zero bytes.
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

std::string NewGuid()
{
    uuid_t id;
    uuid_generate_random(id);
    // 36 characters and the closing zero.
    char text[37];
    uuid_unparse_lower(id, text);
    return text;
}

} // namespace Engine::Crypto
