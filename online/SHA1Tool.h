#pragma once
// The signature that records requests carry and the records server checks:
//   GetHash({"quorvane", score, score, userId}) == SHA1(SHA1(joined values) + SHA1(salt))
// with every SHA1 written as 40 lowercase hexadecimal digits. The game signs with the build setting
// "SignatureSalt"; the server passes its own copy of the salt to the two-argument form, so both sides
// share this one implementation. The salt is a secret: it is never logged.
//
// Thread-safe (the records server signs on its worker threads): nothing is kept between calls.

#include <string>
#include <string_view>
#include <vector>

class SHA1Tool {
public:
    SHA1Tool() = delete;

    // "" for an empty list; otherwise the salted double digest above, salted with "SignatureSalt".
    static std::string GetHash(const std::vector<std::string>& values);
    static std::string GetHash(const std::vector<std::string>& values, std::string_view salt);

    // The SHA-1 digest of the UTF-8 bytes, as 40 lowercase hexadecimal digits.
    static std::string SHA1(std::string_view input);

private:
    static std::string SALT();
};
