#pragma once
// Loads the question bank, the JSON text resource "state_questions", into QuestionsStorage.
//
// The bank is one JSON array. Each element that is an object carries one question as its first
// member: the name is the question number, the value an object with "question" (the text per
// language: "en", "ru", "de", "es", "fr", "pt_BR", "it", "pl", "ar", "ja") and "answers" (term key ->
// the five integer deltas "finance", "authority", "crime", "military", "science", in the order the
// card uses). Member names
// match as written, else in another letter case; other members are ignored, missing ones keep their
// defaults (no text, delta 0), and so does a member whose value is null. The story fields (a card's
// speaker and conditions, an answer's marks and follow-ups, and one story element with the cast) are
// described and read in StoryParser; a bank without them reads as it always did.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/QuestionMap.h"
#include "platform/services/ProcessState.h"

class Balance {
public:
    Balance() = delete;

    using TextSource = std::function<std::optional<std::string>()>;

    // Makes number texts invariant for the process, then reads and loads the bank; a failed attempt
    // is logged and tried once more from a fresh read, and the second failure's error reaches the
    // caller with the bank and IsInit() left as they were.
    static void InitData();
    // As InitData, reading the text from `source` (nullopt: not available).
    static void InitData(const TextSource& source);

    // Parses a bank text. std::invalid_argument for a text that is not a JSON array, an element without
    // members, a question number that is not an integer or appears twice, and a member of the wrong
    // type; std::out_of_range for a number or delta outside int.
    static QuestionMap Parse(std::string_view text);

    static bool IsInit() { return isInit; }

private:
    static void LoadText(const std::string& text);

    static bool isInit;
    static const Engine::ProcessState::Registration registration;
};
