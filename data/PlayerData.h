#pragma once
// The game's persistent player state by name. Every property reads or writes one DataStore entry,
// named as the property, at the moment it is used; there is no copy in memory. A getter named after
// the property reads it (PlayerData::GamesCount()), Set... writes it.

#include <optional>
#include <string>
#include <vector>

#include "hub/IndicatorType.h"
#include "hub/LocalizationType.h"

// The card of the current game that has been answered, and the day count after that answer, stored in
// the answer's own write batch: a game left before the next card was drawn goes on after this card
// instead of asking it a second time.
struct AnsweredQuestion {
    int questionID = -1;
    int days = 0;
    bool operator==(const AnsweredQuestion&) const = default;
};

// Counters and numbers read from the store are checked where they are read: a stored value that is
// not a number, or lies outside what the game could have written, is logged with the file and read as
// its default (entries that cannot be decoded are reset to it), so a damaged store never locks the game.
class PlayerData {
public:
    PlayerData() = delete;

    // No reign lasts longer: a stored day count or best result above it was not written by the game.
    static constexpr int LongestReign = 100000;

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
    // Whether each indicator shows its value as a number beside its icon (off until the player turns it
    // on in the settings); the setter raises ActionController::ChangeIndicatorNumbersState after storing.
    static bool IsIndicatorNumbersOn();
    static void SetIsIndicatorNumbersOn(bool value);
    // Whether holding, hovering or picking an answer marks the indicators it moves (on until the
    // player turns it off in the settings).
    static bool IsAnswerPreviewOn();
    static void SetIsAnswerPreviewOn(bool value);

    static int AdShownCount();
    static void SetAdShownCount(int value);
    static int AdClickCount();
    static void SetAdClickCount(int value);

    // While none is stored, derived from the system language on every read (and not stored).
    static LocalizationType Localization();
    static void SetLocalization(LocalizationType value);

    static int GamesCount();
    static void SetGamesCount(int value);
    static int CurrentQuestionID(); // -1: no game in progress; never below -1
    static void SetCurrentQuestionID(int value);
    static int DaysPerGameCount(); // 0 ... LongestReign
    static void SetDaysPerGameCount(int value);
    static int MaxDaysPerGameCount(); // 1 until set; 0 ... LongestReign
    static void SetMaxDaysPerGameCount(int value);
    // 0 ... LongestReign for every finished game (GamesCount), since each adds at most that many.
    static int AllDaysCount();
    static void SetAllDaysCount(int value);
    // Stored as "AnsweredQuestion", the int array "question,days"; empty while no answer waits.
    static std::optional<AnsweredQuestion> Answered();
    static void SetAnswered(const AnsweredQuestion& value);
    static void ClearAnswered();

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

    // The story's state (StoryState): this reign's marks, the marks kept across reigns, and the scheduled
    // cards as "card,day" pairs. Absent while empty, so a game that never meets a story field stores
    // nothing new; names that are not mark names and an odd schedule are logged and dropped.
    static std::vector<std::string> StoryMarks();
    static void SetStoryMarks(const std::vector<std::string>& value);
    static std::vector<std::string> KeptStoryMarks();
    static void SetKeptStoryMarks(const std::vector<std::string>& value);
    static std::vector<int> StorySchedule();
    static void SetStorySchedule(const std::vector<int>& value);

    // The chronicle (Ruler, Chronicle): the ruler of the reign in progress or the last one, reigns per
    // ruler's name ("ruler_henry 2"), the notable decisions of this reign as "day,card,answer" triples,
    // the last reigns, the totals of the older ones ("reigns,days"), the endings found and the
    // achievements unlocked. Absent until written; an undecodable entry is logged and read as empty.
    static std::string RulerName(); // "" while none was crowned
    static void SetRulerName(const std::string& value);
    static int RulerNumber(); // 1 until set
    static void SetRulerNumber(int value);
    static std::vector<std::string> RulerCounts();
    static void SetRulerCounts(const std::vector<std::string>& value);
    static std::vector<int> ReignDecisions();
    static void SetReignDecisions(const std::vector<int>& value);
    static std::vector<std::string> ChronicleReigns();
    static void SetChronicleReigns(const std::vector<std::string>& value);
    static std::vector<int> ChronicleFolded();
    static void SetChronicleFolded(const std::vector<int>& value);
    static std::vector<std::string> EndingsFound();
    static void SetEndingsFound(const std::vector<std::string>& value);
    static std::vector<std::string> Achievements();
    static void SetAchievements(const std::vector<std::string>& value);

    // The stored value of the indicator (Crime as stored, not negated); 0 for a type outside the five.
    static int GetIndicatorValue(IndicatorType type);
    // Stores the indicator's value; a type outside the five changes nothing.
    static void SetIndicatorValue(IndicatorType type, int value);
};
