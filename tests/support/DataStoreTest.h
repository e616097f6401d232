#pragma once
// Fixture for tests that store player state: a clean world, a fresh data directory with its own
// preferences file, a fresh question pool and hash counter.

#include <string>
#include <string_view>

#include "core/DataStore.h"
#include "core/Encryptors/Encryptor.h"
#include "core/Pseudorandom.h"
#include "data/QuestionsStorage.h"
#include "platform/services/Preferences.h"
#include "platform/services/Settings.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace TestSupport {

class DataStoreTest : public EngineTest {
protected:
    DataStoreTest()
    {
        Engine::Preferences::ResetDefault();
        QuestionsStorage::SetQuestions(std::nullopt);
        CORE::Pseudorandom::ResetCounter();
    }
    ~DataStoreTest() override
    {
        Engine::World::Reset();
        Engine::Preferences::ResetDefault();
        QuestionsStorage::SetQuestions(std::nullopt);
    }

    CORE::DataStore& Store() { return CORE::DataStore::Instance(); }
    static std::string Key() { return Engine::Settings::Get("PreferenceCipherKey"); }
    static std::string EntryKey(std::string_view name) { return CORE::Encryptors::Encryptor::Encrypt(name, Key()); }

    // The deciphered text stored under a name, or "(absent)".
    static std::string PlainText(std::string_view name)
    {
        const auto entry = Engine::Preferences::Default().GetString(EntryKey(name));
        return entry ? CORE::Encryptors::Encryptor::Decrypt(*entry, Key()) : "(absent)";
    }
    // Stores a plain text under a name as the store would, bypassing its encodings.
    static void SetPlainText(std::string_view name, std::string_view text)
    {
        Engine::Preferences::Default().SetString(EntryKey(name), CORE::Encryptors::Encryptor::Encrypt(text, Key()));
    }

    TempDataDir dataDir;
};

} // namespace TestSupport
