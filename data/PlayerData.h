#pragma once
// The game's persistent player state by name. Every property reads or writes one DataStore entry,
// named as the property, at the moment it is used; there is no copy in memory. A getter named after
// the property reads it (PlayerData::GamesCount()), Set... writes it.

#include <string>
#include <vector>

#include "data/IndicatorType.h"
#include "data/LocalizationType.h"

class PlayerData {
public:
    PlayerData() = delete;

    // True on the first read of the installation's lifetime; that read stores false.
    static bool FirstStart();
    static void SetFirstStart(bool value);
    static bool AcceptNewTerms();
    static void SetAcceptNewTerms(bool value);
    // Created on first read from the device identifier, or a new GUID when the device reports none.
    static std::string UserId();
    static std::string Name(); // "Unknown" until set
    static void SetName(const std::string& value);

    // The two setters raise ActionController::ChangeSoundsState / ChangeMusicState after storing.
    static bool IsSoundsOn();
    static void SetIsSoundsOn(bool value);
    static bool IsMusicOn();
    static void SetIsMusicOn(bool value);
    static bool IsVibrationOn();
    static void SetIsVibrationOn(bool value);

    static int AdShownCount();
    static void SetAdShownCount(int value);
    static int AdClickCount();
    static void SetAdClickCount(int value);

    // While none is stored, derived from the system language on every read (and not stored).
    static LocalizationType Localization();
    static void SetLocalization(LocalizationType value);

    static int GamesCount();
    static void SetGamesCount(int value);
    static int CurrentQuestionID(); // -1: no game in progress
    static void SetCurrentQuestionID(int value);
    static int DaysPerGameCount();
    static void SetDaysPerGameCount(int value);
    static int MaxDaysPerGameCount(); // 1 until set
    static void SetMaxDaysPerGameCount(int value);
    static int AllDaysCount();
    static void SetAllDaysCount(int value);

    static int FinanceCount();
    static void SetFinanceCount(int value);
    static int AuthorityCount();
    static void SetAuthorityCount(int value);
    static int CrimeCount();
    static void SetCrimeCount(int value);
    static int MilitaryCount();
    static void SetMilitaryCount(int value);
    static int ScienceCount();
    static void SetScienceCount(int value);

    // The questions drawn in the current pass through the bank. A read while none is stored stores
    // the empty list.
    static std::vector<int> ExcludedQuestions();
    static void SetExcludedQuestions(const std::vector<int>& value);
    static void AddExcludedQuestion(int value);

    // The stored value of the indicator (Crime as stored, not negated); 0 for a type outside the five.
    static int GetIndicatorValue(IndicatorType type);
    // Stores the indicator's value; a type outside the five changes nothing.
    static void SetIndicatorValue(IndicatorType type, int value);
};
