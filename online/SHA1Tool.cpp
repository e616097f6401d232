#include "online/SHA1Tool.h"

#include "platform/services/Crypto.h"
#include "platform/services/Settings.h"

std::string SHA1Tool::SHA1(std::string_view input) { return Engine::Crypto::Sha1Hex(input); }

std::string SHA1Tool::SALT() { return Engine::Settings::Get("SignatureSalt"); }

std::string SHA1Tool::GetHash(const std::vector<std::string>& values) { return GetHash(values, SALT()); }

std::string SHA1Tool::GetHash(const std::vector<std::string>& values, std::string_view salt)
{
    if (values.empty())
        return {};
    std::string joined;
    for (const auto& value : values)
        joined += value;
    return SHA1(SHA1(joined) + SHA1(salt));
}
