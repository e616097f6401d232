// Stored values as the store reads them back: the cipher's Base64, the number texts, and every typed
// reading of an entry whose deciphered text is the input.

#include <stdexcept>

#include "core/DataStore.h"
#include "core/Encryptors/Encryptor.h"
#include "core/NumberText.h"
#include "fuzz/FuzzSupport.h"
#include "platform/objects/World.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"

namespace {

template <typename Read>
void Tolerating(Read read)
{
    try {
        read();
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSupport::DataDir();
    FuzzSupport::QuietLog();
    const auto text = FuzzSupport::AsText(data, size);

    (void)CORE::NumberText::TryParseInt(text);
    (void)CORE::NumberText::TryParseFloat(text);
    Tolerating([&] { (void)CORE::NumberText::ParseInt(text); });

    const std::string key = Engine::Settings::Get("PreferenceCipherKey");
    Tolerating([&] { (void)CORE::Encryptors::Encryptor::Decrypt(text, key); });

    // The entry as a store file could hold it: not Base64 at all, and Base64 of the input's text.
    auto& store = CORE::DataStore::Instance();
    for (const std::string& stored : {std::string(text), CORE::Encryptors::Encryptor::Encrypt(text, key)}) {
        Engine::Preferences::Default().SetString(CORE::Encryptors::Encryptor::Encrypt("FuzzEntry", key), stored);
        Tolerating([&] { (void)store.GetString("FuzzEntry"); });
        Tolerating([&] { (void)store.GetStringArray("FuzzEntry"); });
        Tolerating([&] { (void)store.GetIntArray("FuzzEntry"); });
        Tolerating([&] { (void)store.GetInt2DArray("FuzzEntry"); });
        (void)store.GetInt("FuzzEntry");
        (void)store.GetFloat("FuzzEntry");
        (void)store.GetBool("FuzzEntry");
    }
    Engine::World::Reset();
    return 0;
}
