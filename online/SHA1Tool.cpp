#include "online/SHA1Tool.h"

#include "platform/services/Crypto.h"
#include "platform/services/Settings.h"
#include "server/RecordsSignature.h"

std::string SHA1Tool::SHA1(std::string_view input) { return Engine::Crypto::Sha1Hex(input); }

std::string SHA1Tool::SALT() { return Engine::Settings::Get("SignatureSalt"); }

std::string SHA1Tool::GetHash(const std::vector<std::string>& values) { return GetHash(values, SALT()); }

// The records server signs with the same function, so client and server cannot drift apart.
std::string SHA1Tool::GetHash(const std::vector<std::string>& values, std::string_view salt)
{
    return RecordsSignature::Sign(values, salt);
}
