/*
 * Gives typed access to the player's settings, statistics and saved game, each under its own key
 * in the one shared DataStore. Getters read the store on each call and decide what a missing or
 * damaged entry means; several of them also repair the entry, so a read can write. Setters store
 * what they are given without checking it, and ranges are enforced at the next read. Counts go
 * through GetCount, story marks through GetMarks, and the chronicle's lists through GetStrings and
 * GetInts, which differ in what they do with an entry that cannot be decoded.
 */
#include "data/PlayerData.h"

#include <algorithm>
#include <climits>

#include "core/DataStore.h"
#include "data/StoryState.h"
#include "hub/ActionController.h"
#include "platform/services/Crypto.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"

namespace {

CORE::DataStore& Store() { return CORE::DataStore::Instance(); }

// The default for a missing key is returned but not stored, so changing it later also changes it
// for players who never touched the setting.
bool GetBool(const char* name, bool absent)
{
    auto& store = Store();
    return store.ContainsKey(name) ? store.GetBool(name) : absent;
}

std::string StoreFile() { return Engine::Preferences::Default().File().string(); }

// A stored integer within lowest ... highest; anything else (not a number included) is logged and reads
// as `absent`, which is also stored so the next read is quiet.
int GetCount(const char* name, int absent, int lowest, long long highest = INT_MAX)
{
    auto& store = Store();
    // A missing key is the normal state of a new player: no warning, and nothing is written.
    if (!store.ContainsKey(name))
        return absent;
    const auto value = store.TryGetInt(name);
    // Both bounds are inclusive. The upper one is a long long because AllDaysCount passes a
    // product that can exceed the range of int.
    if (value && *value >= lowest && *value <= highest)
        return *value;
    Engine::Log::Warning("PlayerData: the stored " + std::string(name) + " " +
                         (value ? std::to_string(*value) : std::string("(not a number)")) + " in " + StoreFile() +
                         " is not a count the game writes; it is reset to " + std::to_string(absent));
    store.SetInt(name, absent);
    return absent;
}

// Maps the device's language to one the game offers; Ukrainian and Belarusian share the Russian
// texts, and a language without a case here gets English.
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
    case Engine::SystemLanguage::Italian: return LocalizationType::IT;
    case Engine::SystemLanguage::Polish: return LocalizationType::PL;
    case Engine::SystemLanguage::Arabic: return LocalizationType::AR;
    case Engine::SystemLanguage::Japanese: return LocalizationType::JA;
    default: return LocalizationType::EN;
    }
}

// One read of the store per list: the draw reads the marks every day.
std::vector<std::string> GetMarks(const char* name)
{
    auto& store = Store();
    std::optional<std::vector<std::string>> stored;
    // Keeps two outcomes apart that both leave `stored` empty: no exception means there is no
    // entry, which is normal and quiet, while an exception means a damaged entry, which is
    // reported and removed.
    bool undecodable = false;
    try {
        stored = store.GetStringArray(name);
    } catch (const std::exception&) {
        undecodable = true;
    }
    if (!stored && !undecodable)
        return {};
    if (!stored) {
        Engine::Log::Warning("PlayerData: the stored " + std::string(name) + " in " + StoreFile() +
                             " cannot be decoded; it is removed");
        store.Delete(name);
        return {};
    }
    std::vector<std::string> marks;
    for (auto& mark : *stored) {
        // A bad name costs only itself, not the list. It is dropped from the result alone; the
        // stored list keeps it until the marks are next set.
        if (StoryState::ValidMarkName(mark))
            marks.push_back(std::move(mark));
        else
            Engine::Log::Warning("PlayerData: the stored " + std::string(name) + " in " + StoreFile() + " holds \"" +
                                 mark + "\", which is not a mark name; it is left out");
    }
    // Sorting comes first because std::unique removes only neighbouring duplicates: "b", "a", "b"
    // becomes "a", "b". Callers can rely on a sorted list without repeats.
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
    return marks;
}

// An empty list is kept as a missing key, which GetMarks reads back as empty without a warning.
// The key is looked up first so that clearing what is already clear does not touch the store.
void SetOrDelete(const char* name, const std::vector<std::string>& marks)
{
    auto& store = Store();
    if (!marks.empty())
        store.SetStringArray(name, marks);
    else if (store.ContainsKey(name))
        store.Delete(name);
}

} // namespace

// Reading changes the answer: without a stored value the first call returns true and stores false,
// so the next call returns false. A caller that needs the result twice must keep it. After
// SetFirstStart(true) reads stay true until false is set, because a stored value is returned as it
// is.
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
    // The id is chosen once and stored, so it stays the same even if the device later reports
    // another one. A random GUID stands in when the device gives none.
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
    // The placeholder is not stored, so it cannot be told from a player who really set this name.
    return store.ContainsKey("Name") ? store.GetString("Name") : "Unknown";
}
void PlayerData::SetName(const std::string& value) { Store().SetString("Name", value); }

bool PlayerData::IsSoundsOn() { return GetBool("IsSoundsOn", true); }
// The value is stored before the controller is told, so code reacting to the change already reads
// the new setting. The music and indicator number setters keep the same order.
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
// Only stored, with no notification: code that uses it has to ask again when it needs the current
// value.
void PlayerData::SetIsVibrationOn(bool value) { Store().SetBool("IsVibrationOn", value); }

bool PlayerData::IsAnswerPreviewOn() { return GetBool("IsAnswerPreviewOn", true); }
void PlayerData::SetIsAnswerPreviewOn(bool value) { Store().SetBool("IsAnswerPreviewOn", value); }

// Unlike the other switches, this one is off until the player turns it on.
bool PlayerData::IsIndicatorNumbersOn() { return GetBool("IsIndicatorNumbersOn", false); }
void PlayerData::SetIsIndicatorNumbersOn(bool value)
{
    Store().SetBool("IsIndicatorNumbersOn", value);
    ActionController::ChangeIndicatorNumbersState(value);
}

int PlayerData::AdShownCount() { return GetCount("AdShownCount", 0, 0); }
// A value outside the getter's range is written as given; a stored -1, for example, is logged and
// reset to 0 at the next read.
void PlayerData::SetAdShownCount(int value) { Store().SetInt("AdShownCount", value); }
int PlayerData::AdClickCount() { return GetCount("AdClickCount", 0, 0); }
void PlayerData::SetAdClickCount(int value) { Store().SetInt("AdClickCount", value); }

// Until a language is set, the device's language is looked up on each call and not stored, so the
// game follows a change made in the system settings.
LocalizationType PlayerData::Localization()
{
    auto& store = Store();
    if (store.ContainsKey("Localization"))
        return static_cast<LocalizationType>(store.GetInt("Localization"));
    return LanguageOfSystem();
}
// The enum's number is what is saved, so inserting or reordering LocalizationType values would
// switch the language of existing players.
void PlayerData::SetLocalization(LocalizationType value) { Store().SetInt("Localization", static_cast<int>(value)); }

int PlayerData::GamesCount() { return GetCount("GamesCount", 0, 0); }
void PlayerData::SetGamesCount(int value) { Store().SetInt("GamesCount", value); }
// Not a number would read as 0 leniently, which is a question number: such a game is not resumed.
int PlayerData::CurrentQuestionID() { return GetCount("CurrentQuestionID", -1, -1); }
// Storing -1 reads the same as having no entry, since -1 is both the lowest accepted value and the
// default.
void PlayerData::SetCurrentQuestionID(int value) { Store().SetInt("CurrentQuestionID", value); }
int PlayerData::DaysPerGameCount() { return GetCount("DaysPerGameCount", 0, 0, LongestReign); }
void PlayerData::SetDaysPerGameCount(int value) { Store().SetInt("DaysPerGameCount", value); }
// A missing entry reads as 1, although a stored 0 is accepted. Chronicle::Totals therefore checks
// GamesCount before it uses this as a best result.
int PlayerData::MaxDaysPerGameCount() { return GetCount("MaxDaysPerGameCount", 1, 0, LongestReign); }
void PlayerData::SetMaxDaysPerGameCount(int value) { Store().SetInt("MaxDaysPerGameCount", value); }
int PlayerData::AllDaysCount()
{
    // The sum of all days cannot exceed the longest reign times the games played: with 3 games the
    // limit is 3 * LongestReign. One reign's length is allowed even before a game is counted. The
    // cast makes the product long long, so a large game count does not overflow int. GamesCount is
    // read first and may itself be reset, which lowers this limit too.
    return GetCount("AllDaysCount", 0, 0, static_cast<long long>(std::max(GamesCount(), 1)) * LongestReign);
}
void PlayerData::SetAllDaysCount(int value) { Store().SetInt("AllDaysCount", value); }

// Returns the stored question and its day count, or nullopt when there is none. The entry is used
// only if both numbers are plausible; otherwise it is removed, so a damaged one is reported once.
std::optional<AnsweredQuestion> PlayerData::Answered()
{
    auto& store = Store();
    if (!store.ContainsKey("AnsweredQuestion"))
        return std::nullopt;
    std::optional<std::vector<int>> stored;
    try {
        // If this throws, `stored` stays empty and the code goes on to the same warning and
        // removal as for a list of the wrong shape.
        stored = store.GetIntArray("AnsweredQuestion");
    } catch (const std::exception&) {
    }
    if (stored && stored->size() == 2 && (*stored)[0] >= 0 && (*stored)[1] >= 0 && (*stored)[1] <= LongestReign)
        return AnsweredQuestion{(*stored)[0], (*stored)[1]};
    Engine::Log::Warning("PlayerData: the stored AnsweredQuestion in " + StoreFile() +
                         " cannot be decoded; it is removed");
    store.Delete("AnsweredQuestion");
    return std::nullopt;
}
void PlayerData::SetAnswered(const AnsweredQuestion& value)
{
    // The order matters: Answered takes the first number as the question and the second as the
    // days.
    Store().SetIntArray("AnsweredQuestion", std::vector<int>{value.questionID, value.days});
}
void PlayerData::ClearAnswered() { Store().Delete("AnsweredQuestion"); }

// The five indicators are checked only for being non-negative; an upper limit of the game's scale
// is not enforced here. A missing one reads as 0.
int PlayerData::FinanceCount() { return GetCount("FinanceCount", 0, 0); }
void PlayerData::SetFinanceCount(int value) { Store().SetInt("FinanceCount", value); }
int PlayerData::AuthorityCount() { return GetCount("AuthorityCount", 0, 0); }
void PlayerData::SetAuthorityCount(int value) { Store().SetInt("AuthorityCount", value); }
int PlayerData::CrimeCount() { return GetCount("CrimeCount", 0, 0); }
void PlayerData::SetCrimeCount(int value) { Store().SetInt("CrimeCount", value); }
int PlayerData::MilitaryCount() { return GetCount("MilitaryCount", 0, 0); }
void PlayerData::SetMilitaryCount(int value) { Store().SetInt("MilitaryCount", value); }
int PlayerData::ScienceCount() { return GetCount("ScienceCount", 0, 0); }
void PlayerData::SetScienceCount(int value) { Store().SetInt("ScienceCount", value); }

std::vector<int> PlayerData::ExcludedQuestions()
{
    auto& store = Store();
    try {
        if (auto stored = store.GetIntArray("ExcludedQuestions"))
            return *stored;
    } catch (const std::exception& error) {
        // Kept, it would fail every draw and "New game" could never clear it.
        Engine::Log::Warning("PlayerData: the stored ExcludedQuestions in " + StoreFile() + " cannot be decoded (" +
                             error.what() + "); it is reset to the empty list");
    }
    // Reached both for a missing entry, without a warning, and after a failed decode. Either way
    // the key exists afterwards with a list that can be read and added to.
    store.SetIntArray("ExcludedQuestions", std::vector<int>{});
    return {};
}
void PlayerData::SetExcludedQuestions(const std::vector<int>& value) { Store().SetIntArray("ExcludedQuestions", value); }

void PlayerData::AddExcludedQuestion(int value)
{
    auto& store = Store();
    // Makes sure there is a list to append to, so a new player's first exclusion takes the same
    // path as later ones.
    if (!store.ContainsKey("ExcludedQuestions"))
        store.SetIntArray("ExcludedQuestions", std::vector<int>{});
    try {
        store.AddToIntArray("ExcludedQuestions", value);
    } catch (const std::exception&) {
        // An entry that cannot be deciphered: ExcludedQuestions logs and resets it.
        (void)ExcludedQuestions();
        // The list has just been emptied, so this value becomes its only entry and the earlier
        // exclusions are lost. An exception from this second attempt is not caught and reaches the
        // caller.
        store.AddToIntArray("ExcludedQuestions", value);
    }
}

std::vector<std::string> PlayerData::StoryMarks() { return GetMarks("StoryMarks"); }
void PlayerData::SetStoryMarks(const std::vector<std::string>& value) { SetOrDelete("StoryMarks", value); }
std::vector<std::string> PlayerData::KeptStoryMarks() { return GetMarks("KeptStoryMarks"); }
void PlayerData::SetKeptStoryMarks(const std::vector<std::string>& value) { SetOrDelete("KeptStoryMarks", value); }

// The schedule is a flat list of number pairs, so its length must be even and no number may be
// negative. One bad number discards the whole list: 5, 7, 9 is removed, since there is no telling
// which pair is broken.
std::vector<int> PlayerData::StorySchedule()
{
    auto& store = Store();
    std::optional<std::vector<int>> stored;
    bool undecodable = false;
    try {
        stored = store.GetIntArray("StorySchedule");
    } catch (const std::exception&) {
        undecodable = true;
    }
    // No entry and no exception: nothing is scheduled, which is not worth a warning.
    if (!stored && !undecodable)
        return {};
    const bool valid = stored && stored->size() % 2 == 0 &&
                       std::all_of(stored->begin(), stored->end(), [](int value) { return value >= 0; });
    if (valid)
        return *stored;
    Engine::Log::Warning("PlayerData: the stored StorySchedule in " + StoreFile() +
                         " cannot be decoded; it is removed, and no scheduled card will come");
    store.Delete("StorySchedule");
    return {};
}
// As with the marks, an empty schedule is stored as a missing key.
void PlayerData::SetStorySchedule(const std::vector<int>& value)
{
    auto& store = Store();
    if (!value.empty())
        store.SetIntArray("StorySchedule", value);
    else if (store.ContainsKey("StorySchedule"))
        store.Delete("StorySchedule");
}

namespace {

// Unlike GetMarks, leaves an entry it cannot decode in the store: each read warns and returns an
// empty list until a setter replaces the entry. The contents are not checked, so callers such as
// Chronicle::EndingsFound filter the ids themselves.
std::vector<std::string> GetStrings(const char* name)
{
    auto& store = Store();
    // Checked first so that an empty `stored` further down can only mean a failed read, not a
    // missing entry.
    if (!store.ContainsKey(name))
        return {};
    std::optional<std::vector<std::string>> stored;
    try {
        stored = store.GetStringArray(name);
    } catch (const std::exception&) {
    }
    if (stored)
        return *stored;
    Engine::Log::Warning("PlayerData: the stored " + std::string(name) + " in " + StoreFile() + " cannot be decoded; it reads as empty");
    return {};
}

// The same for integers. The shape of the list is the caller's concern: Chronicle expects groups
// of three for decisions and exactly two numbers for the folded totals.
std::vector<int> GetInts(const char* name)
{
    auto& store = Store();
    if (!store.ContainsKey(name))
        return {};
    std::optional<std::vector<int>> stored;
    try {
        stored = store.GetIntArray(name);
    } catch (const std::exception&) {
    }
    if (stored)
        return *stored;
    Engine::Log::Warning("PlayerData: the stored " + std::string(name) + " in " + StoreFile() + " cannot be decoded; it reads as empty");
    return {};
}

} // namespace

// A missing name reads as an empty string, with nothing logged or stored, so callers must be ready
// for it.
std::string PlayerData::RulerName()
{
    auto& store = Store();
    return store.ContainsKey("RulerName") ? store.GetString("RulerName") : std::string();
}
void PlayerData::SetRulerName(const std::string& value) { Store().SetString("RulerName", value); }
// Numbers start at 1, the same lower bound Chronicle::Decode demands of a stored reign; a 0 here
// is reset to 1.
int PlayerData::RulerNumber() { return GetCount("RulerNumber", 1, 1); }
void PlayerData::SetRulerNumber(int value) { Store().SetInt("RulerNumber", value); }
std::vector<std::string> PlayerData::RulerCounts() { return GetStrings("RulerCounts"); }
void PlayerData::SetRulerCounts(const std::vector<std::string>& value) { Store().SetStringArray("RulerCounts", value); }
std::vector<int> PlayerData::ReignDecisions() { return GetInts("ReignDecisions"); }
// An empty list is written as an empty array, not removed as the marks are. The numbers are in
// groups of day, card and answer, which Chronicle flattens before calling this.
void PlayerData::SetReignDecisions(const std::vector<int>& value) { Store().SetIntArray("ReignDecisions", value); }
std::vector<std::string> PlayerData::ChronicleReigns() { return GetStrings("ChronicleReigns"); }
void PlayerData::SetChronicleReigns(const std::vector<std::string>& value) { Store().SetStringArray("ChronicleReigns", value); }
std::vector<int> PlayerData::ChronicleFolded() { return GetInts("ChronicleFolded"); }
// Chronicle stores the number of reigns first and their days second, and reads them back in that
// order.
void PlayerData::SetChronicleFolded(const std::vector<int>& value) { Store().SetIntArray("ChronicleFolded", value); }
std::vector<std::string> PlayerData::EndingsFound() { return GetStrings("EndingsFound"); }
void PlayerData::SetEndingsFound(const std::vector<std::string>& value) { Store().SetStringArray("EndingsFound", value); }
std::vector<std::string> PlayerData::Achievements() { return GetStrings("Achievements"); }
void PlayerData::SetAchievements(const std::vector<std::string>& value) { Store().SetStringArray("Achievements", value); }

// Goes through the named getters, so a damaged value is logged and reset here as well. The switch
// has no default, which lets compilers warn when an indicator is added without a case; a value
// outside the enum reads as 0.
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

// Must cover the same indicators as GetIndicatorValue. A value outside the enum is ignored without
// a message, and nothing is stored.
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
