#pragma once
// Checks the shipped content before it goes out: the question bank and the localization table.
// Every question has its texts in the six first languages (a language added later may still be
// missing: those cards show English and are counted as pending) and two to four answers with sane
// deltas, numbers are unique, every answer key and every interface term has a text in every interface
// language, a question fits its card and every answer label fits its button, measured with the real
// font; the story layer holds together (StoryCheck). Problems fail the check; notes (a term nothing
// uses) and pending texts do not.

#include <map>
#include <string>
#include <string_view>
#include <vector>

class BankCheck {
public:
    // Characters (code points): a question card holds about 220.
    static constexpr int MaxQuestionLength = 220;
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
        // Questions that show English for want of a text, by a later bank language ("ar" -> 215).
        std::map<std::string, int> pending;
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

    // An answer whose English label begins with one of these verbs spends money: it must cost finance.
    static const std::vector<std::string>& SpendingVerbs();
    // English labels that give no reason of their own (compared in lower case, punctuation dropped): such
    // an answer must not be the dearest of its card.
    static const std::vector<std::string>& BareRefusals();
    // Answers whose card's words explain what these rules would flag, each with the reason. An entry
    // whose answer keeps the rules is noted, so the list does not outlive its cards.
    struct WordRuleException {
        int card = 0;
        const char* answer = "";
        const char* reason = "";
    };
    static const std::vector<WordRuleException>& WordRuleExceptions();

    // How wide an answer label is on its button: upper-cased as the button shows it, bold, on one line
    // at the label's largest size, in the language's own fonts. It fits when this is at most
    // AnswerLabelWidth().
    static float AnswerLabelWidth(std::string_view label, std::string_view languageCode);
    static float AnswerLabelWidth();
};
