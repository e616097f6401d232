/*
 * Hashes a list of values together with a salt into a hexadecimal signature, using Sha1Hex for
 * each of the three digests.
 */
#include "server/RecordsSignature.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace RecordsSignature {

std::string Sha1Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("SHA-1 digest failed");
    static constexpr char Hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        text.push_back(Hex[digest[i] >> 4]);
        text.push_back(Hex[digest[i] & 0x0F]);
    }
    return text;
}

std::string Sign(const std::vector<std::string>& values, std::string_view salt)
{
    if (values.empty())
        return {};
    std::string joined;
    for (const auto& value : values)
        joined += value;
    // The outer digest is taken over the hexadecimal text of the two inner ones, 80 characters,
    // not over their 40 raw bytes.
    return Sha1Hex(Sha1Hex(joined) + Sha1Hex(salt));
}

} // namespace RecordsSignature
