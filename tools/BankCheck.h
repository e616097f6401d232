#pragma once
// Checks the shipped content before it goes out: the question bank and the localization table.
// Every question has its six texts and two to four answers with sane deltas, numbers are unique,
// every answer key and every interface term has a text in all six languages, and nothing is longer
// than a phone card or button holds; the story layer holds together (StoryCheck). Problems fail the
// check; notes (a term nothing uses) do not.

#include <string>
#include <string_view>
#include <vector>

class BankCheck {
public:
    // Characters (code points): a question card holds about 220, an answer button about 22 of the
    // upper-cased label.
    static constexpr int MaxQuestionLength = 220;
    static constexpr int MaxAnswerLength = 22;
    static constexpr int MinAnswers = 2;
    static constexpr int MaxAnswers = 4;
    // No single answer moves an indicator by more than this.
    static constexpr int MaxDelta = 5;
    // The difficulty stars of one card (the sum of every answer's absolute deltas) fit one row.
    static constexpr int MaxDifficulty = 20;

    struct Result {
        std::vector<std::string> problems;
        std::vector<std::string> notes;
        int questions = 0;
        int answers = 0;
        int answerTerms = 0; // distinct answer keys
        std::vector<std::string> chains;    // the story's links, for reading
        std::vector<std::string> portraits; // the cast's portrait sprites, which the assets must hold

        bool Passed() const { return problems.empty(); }
    };

    // The terms the game's screens show besides the answers.
    static const std::vector<std::string>& InterfaceTerms();
    // Terms whose every text must carry these placeholders or markup.
    static constexpr std::string_view ShareTerm = "sharemessage_android";
    static constexpr std::string_view PolicyTerm = "policy";

    static Result Check(std::string_view bankText, std::string_view tableText);
};
