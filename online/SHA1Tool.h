#pragma once
// The signature that records requests carry and the records server checks:
//   GetHash({"quorvane", score, score, userId}) == SHA1(SHA1(joined values) + SHA1(salt))
// with every SHA1 written as 40 lowercase hexadecimal digits. The game signs with the build setting
// "SignatureSalt". The records server's own signing function (server/RecordsSignature.h, a library
// without any engine code) is the one implementation both sides run. The salt is never logged.
// Nothing is kept between calls.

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
