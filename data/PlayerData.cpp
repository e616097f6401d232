#include "data/PlayerData.h"

#include "core/DataStore.h"
#include "game/ActionController.h"
#include "platform/services/Crypto.h"
#include "platform/services/Device.h"

namespace {

CORE::DataStore& Store() { return CORE::DataStore::Instance(); }

bool GetBool(const char* name, bool absent)
{
    auto& store = Store();
    return store.ContainsKey(name) ? store.GetBool(name) : absent;
}

int GetInt(const char* name, int absent)
{
    auto& store = Store();
    return store.ContainsKey(name) ? store.GetInt(name) : absent;
}

LocalizationType LanguageOfSystem()
{
    switch (Engine::Device::SystemLanguage()) {
    case Engine::SystemLanguage::Russian:
    case Engine::SystemLanguage::Ukrainian:
    case Engine::SystemLanguage::Belarusian: return LocalizationType::RU;
    case Engine::SystemLanguage::German: return LocalizationType::DE;
    case Engine::SystemLanguage::French: return LocalizationType::FR;
    case Engine::SystemLanguage::Spanish: return LocalizationType::ES;
    case Engine::SystemLanguage::Portuguese: return LocalizationType::PT_BR;
    default: return LocalizationType::EN;
    }
}

} // namespace

bool PlayerData::FirstStart()
{
    auto& store = Store();
    if (store.ContainsKey("FirstStart"))
        return store.GetBool("FirstStart");
    store.SetBool("FirstStart", false);
    return true;
}
void PlayerData::SetFirstStart(bool value) { Store().SetBool("FirstStart", value); }

bool PlayerData::AcceptNewTerms() { return Store().GetBool("AcceptNewTerms"); }
void PlayerData::SetAcceptNewTerms(bool value) { Store().SetBool("AcceptNewTerms", value); }

std::string PlayerData::UserId()
{
    auto& store = Store();
    if (!store.ContainsKey("UserId")) {
        auto id = Engine::Device::UniqueIdentifier();
        if (id.empty())
            id = Engine::Crypto::NewGuid();
        store.SetString("UserId", id);
    }
    return store.GetString("UserId");
}

std::string PlayerData::Name()
{
    auto& store = Store();
    return store.ContainsKey("Name") ? store.GetString("Name") : "Unknown";
}
void PlayerData::SetName(const std::string& value) { Store().SetString("Name", value); }

bool PlayerData::IsSoundsOn() { return GetBool("IsSoundsOn", true); }
void PlayerData::SetIsSoundsOn(bool value)
{
    Store().SetBool("IsSoundsOn", value);
    ActionController::ChangeSoundsState(value);
}

bool PlayerData::IsMusicOn() { return GetBool("IsMusicOn", true); }
void PlayerData::SetIsMusicOn(bool value)
{
    Store().SetBool("IsMusicOn", value);
    ActionController::ChangeMusicState(value);
}

bool PlayerData::IsVibrationOn() { return GetBool("IsVibrationOn", true); }
void PlayerData::SetIsVibrationOn(bool value) { Store().SetBool("IsVibrationOn", value); }

int PlayerData::AdShownCount() { return Store().GetInt("AdShownCount"); }
void PlayerData::SetAdShownCount(int value) { Store().SetInt("AdShownCount", value); }
int PlayerData::AdClickCount() { return Store().GetInt("AdClickCount"); }
void PlayerData::SetAdClickCount(int value) { Store().SetInt("AdClickCount", value); }

LocalizationType PlayerData::Localization()
{
    auto& store = Store();
    if (store.ContainsKey("Localization"))
        return static_cast<LocalizationType>(store.GetInt("Localization"));
    return LanguageOfSystem();
}
void PlayerData::SetLocalization(LocalizationType value) { Store().SetInt("Localization", static_cast<int>(value)); }

int PlayerData::GamesCount() { return Store().GetInt("GamesCount"); }
void PlayerData::SetGamesCount(int value) { Store().SetInt("GamesCount", value); }
int PlayerData::CurrentQuestionID() { return GetInt("CurrentQuestionID", -1); }
void PlayerData::SetCurrentQuestionID(int value) { Store().SetInt("CurrentQuestionID", value); }
int PlayerData::DaysPerGameCount() { return Store().GetInt("DaysPerGameCount"); }
void PlayerData::SetDaysPerGameCount(int value) { Store().SetInt("DaysPerGameCount", value); }
int PlayerData::MaxDaysPerGameCount() { return GetInt("MaxDaysPerGameCount", 1); }
void PlayerData::SetMaxDaysPerGameCount(int value) { Store().SetInt("MaxDaysPerGameCount", value); }
int PlayerData::AllDaysCount() { return Store().GetInt("AllDaysCount"); }
void PlayerData::SetAllDaysCount(int value) { Store().SetInt("AllDaysCount", value); }

int PlayerData::FinanceCount() { return Store().GetInt("FinanceCount"); }
void PlayerData::SetFinanceCount(int value) { Store().SetInt("FinanceCount", value); }
int PlayerData::AuthorityCount() { return Store().GetInt("AuthorityCount"); }
void PlayerData::SetAuthorityCount(int value) { Store().SetInt("AuthorityCount", value); }
int PlayerData::CrimeCount() { return Store().GetInt("CrimeCount"); }
void PlayerData::SetCrimeCount(int value) { Store().SetInt("CrimeCount", value); }
int PlayerData::MilitaryCount() { return Store().GetInt("MilitaryCount"); }
void PlayerData::SetMilitaryCount(int value) { Store().SetInt("MilitaryCount", value); }
int PlayerData::ScienceCount() { return Store().GetInt("ScienceCount"); }
void PlayerData::SetScienceCount(int value) { Store().SetInt("ScienceCount", value); }

std::vector<int> PlayerData::ExcludedQuestions()
{
    auto& store = Store();
    if (auto stored = store.GetIntArray("ExcludedQuestions"))
        return *stored;
    store.SetIntArray("ExcludedQuestions", std::vector<int>{});
    return {};
}
void PlayerData::SetExcludedQuestions(const std::vector<int>& value) { Store().SetIntArray("ExcludedQuestions", value); }

void PlayerData::AddExcludedQuestion(int value)
{
    auto& store = Store();
    if (!store.ContainsKey("ExcludedQuestions"))
        store.SetIntArray("ExcludedQuestions", std::vector<int>{});
    store.AddToIntArray("ExcludedQuestions", value);
}

int PlayerData::GetIndicatorValue(IndicatorType type)
{
    switch (type) {
    case IndicatorType::Finance: return FinanceCount();
    case IndicatorType::Authority: return AuthorityCount();
    case IndicatorType::Crime: return CrimeCount();
    case IndicatorType::Military: return MilitaryCount();
    case IndicatorType::Science: return ScienceCount();
    }
    return 0;
}

void PlayerData::SetIndicatorValue(IndicatorType type, int value)
{
    switch (type) {
    case IndicatorType::Finance: SetFinanceCount(value); return;
    case IndicatorType::Authority: SetAuthorityCount(value); return;
    case IndicatorType::Crime: SetCrimeCount(value); return;
    case IndicatorType::Military: SetMilitaryCount(value); return;
    case IndicatorType::Science: SetScienceCount(value); return;
    }
}
