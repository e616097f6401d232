/*
 * Checks a question bank and its table of translated terms, both given as JSON text, and collects
 * the findings as sentences instead of stopping at the first. The bank is read first, and this
 * pass also gathers the answer keys in use and the effects of each card's answers. A bank without
 * problems then goes through the game's own reader and the story check, which yields the terms of
 * the speakers' names. The table comes last, because it is judged against all of these. Problems
 * are faults, notes are hints, and pending counts the later languages' texts still to come.
 */
#include "tools/BankCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/scenes/AnswerButtonLook.h"
#include "core/NumberText.h"
#include "data/Achievement.h"
#include "data/Balance.h"
#include "data/Ending.h"
#include "data/Ruler.h"
#include "data/StoryParser.h"
#include "tools/GameRulesPlay.h"
#include "tools/StoryCheck.h"
#include "platform/text/Localization.h"
#include "platform/text/RichTextMarkup.h"
#include "platform/text/TextLayout.h"

namespace {

using Json = nlohmann::ordered_json;

// Every question has these; the languages after them come a language at a time.
constexpr std::array<const char*, 6> BankLanguages = {"en", "ru", "de", "es", "fr", "pt_BR"};
// A missing or blank text in one of these is counted in Result::pending and is no problem; once
// there is a text, it has to pass the same checks as the others.
constexpr std::array<const char*, 4> LaterBankLanguages = {"it", "pl", "ar", "ja"};
// The member names an answer may use for its effects, as the bank spells them.
constexpr std::array<const char*, 5> Deltas = {"finance", "authority", "crime", "military", "science"};

// Counts characters, not bytes, by skipping the UTF-8 continuation bytes (binary 10xxxxxx): a
// two-byte "é" counts as one. The text has to be valid UTF-8.
int CodePoints(std::string_view text)
{
    int count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Also true for an empty text. The search works on bytes, so the no-break space stands in the set
// as its two UTF-8 bytes; those two can form no other valid character, so no real text is taken
// for blank.
bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\u00a0") == std::string_view::npos; }

// The ranges are compared directly, so the answer does not depend on the locale and accented
// letters are refused. An empty key is refused too.
bool IsTermKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// For messages only: quotes inside the text are not escaped.
std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    quoted.append(text);
    quoted.push_back('"');
    return quoted;
}

// Parses JSON and lists the names that appear twice in one object, which the reader would silently merge.
Json ParseNotingRepeats(std::string_view text, std::vector<std::string>& repeats)
{
    // One set of names per object that is still open, the innermost last. A name is a repeat only
    // within its own object, so "finance" may stand in every answer. A name written three times is
    // listed twice.
    std::vector<std::set<std::string>> open;
    const Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == Json::parse_event_t::object_end && !open.empty())
            open.pop_back();
        else if (event == Json::parse_event_t::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
            repeats.push_back(parsed.get<std::string>());
        // Returning false would make the parser drop the value; the callback just watches.
        return true;
    };
    // Throws Json::exception on malformed text; both callers catch it and report it for their own
    // input.
    return Json::parse(text, callback);
}

// One entry per answer of each card, in the bank's order. CheckTable uses the list to find the
// terms it needs, to name the first card that uses a missing one, and to see which terms several
// cards share.
struct AnswerUse {
    std::string key;
    std::string where;
};

// An answer's effect as the game applies it (finance, authority, crime lowered, military, science):
// more is better on every one. None when a delta is unreadable (reported on its own).
using Effect = std::array<int, 5>;

// The answers of one card with their effects. An empty effect, left by an unreadable delta or by
// an answer that changes nothing, takes the answer out of the comparisons that need numbers.
struct CardAnswers {
    std::string where;
    int number = 0;
    std::vector<std::pair<std::string, std::optional<Effect>>> answers;
};

// In the order of Effect, so the third name goes with the crime value whose sign has been turned.
const char* const EffectNames[] = {"Finance", "Authority", "Crime", "Military", "Science"};

// Lower-cases ASCII letters; in the default C locale the bytes of other letters pass unchanged, so
// Cyrillic keeps its case. The cast to unsigned char is required, as std::tolower is undefined for
// negative values.
std::string Words(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// The words of a text: runs of letters (any non-ASCII byte counts as a letter), apostrophes split.
std::vector<std::string> SplitWords(std::string_view text)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // A hyphen stays inside the word, which the search for Portuguese endings such as "-la"
        // relies on. A plain apostrophe is none of these and so splits.
        if (std::isalnum(u) || u >= 0x80 || c == '-') {
            word.push_back(c);
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    // A typographic apostrophe (U+2019) splits words too.
    std::vector<std::string> split;
    // The bytes of U+2019 are all 0x80 or above, so the first pass took them for letters. This
    // pass cuts them out, three bytes at a time: "l’or" becomes "l" and "or". Empty pieces are
    // left out, so callers can rely on each word having a first character.
    for (const auto& w : words) {
        std::size_t start = 0;
        for (std::size_t at; (at = w.find("\u2019", start)) != std::string::npos; start = at + 3)
            if (at > start)
                split.push_back(w.substr(start, at - start));
        if (start < w.size())
            split.push_back(w.substr(start));
    }
    return split;
}

// A text made only of names and numbers (every word starts with a capital or a digit) may read the
// same in two languages.
bool OnlyNames(std::string_view text, std::string_view languageCode)
{
    for (const auto& word : SplitWords(text)) {
        // Takes in the continuation bytes, so that the initial is a whole character: for "Élan" it
        // is two bytes long.
        std::size_t first = 1;
        while (first < word.size() && (static_cast<unsigned char>(word[first]) & 0xC0) == 0x80)
            ++first;
        const std::string initial = word.substr(0, first);
        // An initial that upper-casing leaves alone counts as a capital or a digit. "Anna 12"
        // passes, while "Anna came" fails on the "c". A text without any words passes as well.
        if (Engine::Localization::ToUpper(initial, languageCode) != initial)
            return false;
    }
    return true;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    // The length is compared first, since the subtraction would wrap around for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Judges by the ending alone and expects a word already in lower case. Other languages, and the
// empty word that stands for "no next word", give false.
bool LooksInfinitive(const std::string& word, std::string_view languageCode)
{
    if (languageCode == "FR")
        return EndsWith(word, "er") || EndsWith(word, "ir") || EndsWith(word, "re") || EndsWith(word, "oir");
    if (languageCode == "DE")
        return EndsWith(word, "en") || EndsWith(word, "ern") || EndsWith(word, "eln");
    return false;
}

// An object pronoun of a label that carries a gender or a number of its own: French "Le vendre",
// Spanish "Venderla", German "Ihn verkaufen". Forms that also stand for "it, the matter" (French l',
// Spanish -lo, German es, Russian его) fit any card and are not looked for.
struct Pronoun {
    // The word as the label spells it, for the message. More than one of the flags below may be
    // set when a form has several readings.
    std::string word;
    bool feminine = false;
    bool masculine = false;
    bool plural = false;
};

// Returns the first such pronoun of the label, or none. The language codes are the table's, in
// capitals, unlike the bank's lower-case ones.
std::optional<Pronoun> GenderedPronoun(std::string_view text, std::string_view languageCode)
{
    const auto words = SplitWords(text);
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string word = Words(words[i]);
        const std::string next = i + 1 < words.size() ? Words(words[i + 1]) : "";
        const std::string before = i > 0 ? Words(words[i - 1]) : "";
        // "Le" and "la" are articles as well, so the next word has to look like an infinitive and
        // the pronoun has to open the label or follow one of the listed words. "Le vendre" is
        // found; in "Vendre le cheval" the word before is a verb and the one after is no
        // infinitive.
        if (languageCode == "FR" && (word == "le" || word == "la") && LooksInfinitive(next, "FR") &&
            (i == 0 || before == "pas" || before == "ne" || before == "jamais" || before == "et" || before == "ou"))
            return Pronoun{words[i], word == "la", word == "le", false};
        if (languageCode == "DE" && word == "ihn" && LooksInfinitive(next, "DE"))
            return Pronoun{words[i], false, true, false};
        // "Sie" is both "her" and "them", so it sets two flags and fits an English term with
        // either word.
        if (languageCode == "DE" && word == "sie" && LooksInfinitive(next, "DE"))
            return Pronoun{words[i], true, false, true};
        // Spanish joins the pronoun to the verb, so the ending is looked for behind an
        // infinitive's: "venderla" is "er" and "la". For the two-letter "la", ending[2] is the
        // string's closing zero, which reads as "not plural".
        if (languageCode == "ES")
            for (const char* ending : {"la", "las", "los"})
                for (const char* verb : {"ar", "er", "ir", "\u00e1r", "\u00e9r", "\u00edr", "arse", "erse", "irse"})
                    if (EndsWith(word, std::string(verb) + ending))
                        return Pronoun{words[i], ending[1] == 'a', ending[1] == 'o', ending[2] == 's'};
        // Portuguese sets the pronoun off with a hyphen, so the hyphen is enough to tell it from
        // an ordinary word ending; the letters to test lie one place further on than in Spanish.
        if (languageCode == "PT_BR")
            for (const char* ending : {"-la", "-las", "-los"})
                if (EndsWith(word, ending))
                    return Pronoun{words[i], ending[2] == 'a', ending[2] == 'o', ending[3] == 's'};
        // Compared with the word as written, not with its lowered form, because Words does not
        // change Cyrillic letters; that is why some forms are listed in two cases.
        if (languageCode == "RU")
            for (const char* form : {"\u0435\u0451", "\u0415\u0451", "\u0435\u0435", "\u043d\u0435\u0451",
                                     "\u043d\u0435\u0435", "\u0435\u0439", "\u0415\u0439", "\u043d\u0435\u0439"})
                if (words[i] == form)
                    return Pronoun{words[i], true, false, false};
    }
    return std::nullopt;
}

// A gendered translation fits every card of a shared term when the English term names that gender
// ("Pardon her": every card is about a woman) or, for plural forms, "them".
bool FitsTheEnglishTerm(const Pronoun& pronoun, std::string_view english)
{
    bool her = false, him = false, them = false;
    for (const auto& word : SplitWords(english)) {
        const std::string lowered = Words(word);
        her = her || lowered == "her";
        him = him || lowered == "him";
        them = them || lowered == "them";
    }
    // One matching pair is enough: a German "sie", feminine and plural, fits "Pardon her" as well
    // as "Pardon them".
    return (pronoun.feminine && her) || (pronoun.masculine && him) || (pronoun.plural && them);
}

// Reports the faults of one answer and returns its effect, or none when it cannot be compared. The
// answer's size is added to difficulty, which the caller sums over the card.
std::optional<Effect> CheckAnswer(const std::string& where, const std::string& key, const Json& values,
                                  BankCheck::Result& result, int& difficulty)
{
    if (!IsTermKey(key))
        result.problems.push_back(where + ": the answer key " + Quoted(key) +
                                  " is not a term key (lower-case letters, digits and _)");
    if (!values.is_object()) {
        result.problems.push_back(where + ": answer " + Quoted(key) + " is not an object of deltas");
        return std::nullopt;
    }
    bool readable = true;
    // Holds just the deltas that could be read. Looking up a missing name below inserts a 0, which
    // is the meaning of a delta left out.
    std::map<std::string, int> delta;
    for (const auto& [name, value] : values.items()) {
        bool known = false;
        for (const char* d : Deltas)
            known = known || name == d;
        if (name == "set" || name == "clear" || name == "follow_up")
            continue; // story fields, read by the game's bank reader (its faults are reported for the whole bank)
        // An unknown member is reported but does not make the answer unreadable; the deltas beside
        // it still count.
        if (!known) {
            result.problems.push_back(where + ": answer " + Quoted(key) + " has the member " + Quoted(name) +
                                      ", which is not an indicator");
            continue;
        }
        // A number with a decimal point, such as 2.0, is refused here too.
        if (!value.is_number_integer()) {
            result.problems.push_back(where + ": " + Quoted(name) + " of answer " + Quoted(key) + " is not an integer");
            readable = false;
            continue;
        }
        // Read wide and compared with the limit before it is narrowed to int, so that a large
        // number such as 3000000000 is reported with its own value.
        const auto number = value.get<long long>();
        if (std::llabs(number) > BankCheck::MaxDelta) {
            result.problems.push_back(where + ": " + Quoted(name) + " of answer " + Quoted(key) + " is " +
                                      std::to_string(number) + ", beyond ±" + std::to_string(BankCheck::MaxDelta));
            readable = false;
            continue;
        }
        delta[name] = static_cast<int>(number);
    }
    // Gains and losses both count: finance -3 with crime 2 makes 5. Unreadable deltas add nothing.
    int sum = 0;
    for (const auto& [name, value] : delta)
        sum += std::abs(value);
    difficulty += sum;
    // With no change there is nothing to weigh, so the answer gets this message alone and stays
    // out of the comparisons with its neighbours.
    if (sum == 0) {
        result.problems.push_back(where + ": answer " + Quoted(key) + " changes nothing");
        return std::nullopt;
    }
    // Crime is the crime an answer adds, so more of it is the cost; for the others a loss is.
    const bool costs = delta["finance"] < 0 || delta["authority"] < 0 || delta["military"] < 0 ||
                       delta["science"] < 0 || delta["crime"] > 0;
    if (!costs)
        result.problems.push_back(where + ": answer " + Quoted(key) + " costs nothing; every answer needs a trade-off");
    // An effect with a delta missing could look dominated or dominant by mistake, so none is
    // returned.
    if (!readable)
        return std::nullopt;
    // Crime changes its sign so that higher is better in all five places: finance 3 with crime 2
    // becomes {3, 0, -2, 0, 0}.
    return Effect{delta["finance"], delta["authority"], -delta["crime"], delta["military"], delta["science"]};
}

// Lists the indicators that change: {3, 0, -2, 0, 0} reads "Finance +3, Crime -2". The minus sign
// comes from the number itself.
std::string EffectText(const Effect& effect)
{
    std::string text;
    for (std::size_t i = 0; i < effect.size(); ++i)
        if (effect[i] != 0)
            text += (text.empty() ? "" : ", ") + std::string(EffectNames[i]) + " " +
                    (effect[i] > 0 ? "+" : "") + std::to_string(effect[i]);
    return text.empty() ? "nothing" : text;
}

// Within one card: two answers that do the same, and an answer that another beats or equals on every
// indicator (no player has a reason to take it). Effects are the indicators' changes as the game makes
// them, so an answer's "crime" shows as the Crime indicator's fall.
void CheckChoices(const CardAnswers& card, BankCheck::Result& result)
{
    // Goes over ordered pairs, since either answer of a pair may be the better one; a is tried as
    // the better and b as the worse.
    const auto& answers = card.answers;
    for (std::size_t a = 0; a < answers.size(); ++a)
        for (std::size_t b = 0; b < answers.size(); ++b) {
            if (a == b || !answers[a].second || !answers[b].second)
                continue;
            const Effect& better = *answers[a].second;
            const Effect& worse = *answers[b].second;
            // Equal effects have to be handled before the test below, which they would pass in
            // both directions. The a < b condition reports such a pair once.
            if (better == worse) {
                if (a < b)
                    result.problems.push_back(card.where + ": answers " + Quoted(answers[a].first) + " and " +
                                              Quoted(answers[b].first) + " have the same effects (" +
                                              EffectText(better) + ")");
                continue;
            }
            // As the two differ, being at least as good everywhere means being better somewhere:
            // {2, 0, -1, 0, 0} dominates {1, 0, -1, 0, 0}, but not {1, 0, 0, 0, 0}.
            bool dominates = true;
            for (std::size_t i = 0; i < better.size(); ++i)
                dominates = dominates && better[i] >= worse[i];
            if (dominates)
                result.problems.push_back(card.where + ": answer " + Quoted(answers[b].first) + " (" +
                                          EffectText(worse) + ") is dominated by " + Quoted(answers[a].first) + " (" +
                                          EffectText(better) + "), at least as good on every indicator");
        }
}

// Checks one card's texts and answers and appends to uses and cards for the later passes. It goes
// on after most faults, so one run shows as many of them as possible.
void CheckQuestion(int number, const Json& question, BankCheck::Result& result, std::vector<AnswerUse>& uses,
                   std::vector<CardAnswers>& cards)
{
    const std::string where = "question " + std::to_string(number);
    if (!question.is_object()) {
        result.problems.push_back(where + ": not an object");
        return;
    }
    // Any other member is reported, which also catches a misspelled name such as "speakr".
    for (const auto& [name, value] : question.items())
        if (name != "question" && name != "answers" && name != "speaker" && name != "requires" && name != "excludes" &&
            name != "range" && name != "scheduled_only")
            result.problems.push_back(where + ": the member " + Quoted(name) + " is not read by the game");

    if (!question.contains("question") || !question["question"].is_object()) {
        result.problems.push_back(where + ": no \"question\" object of texts");
    } else {
        const Json& texts = question["question"];
        for (const auto& [language, text] : texts.items()) {
            bool known = false;
            for (const char* l : BankLanguages)
                known = known || language == l;
            for (const char* l : LaterBankLanguages)
                known = known || language == l;
            if (!known)
                result.problems.push_back(where + ": a text in the unknown language " + Quoted(language));
        }
        // The languages whose texts are checked on this card: the required six, and those later
        // ones that have something in their field.
        std::vector<const char*> present(BankLanguages.begin(), BankLanguages.end());
        for (const char* language : LaterBankLanguages) {
            // A value that is not a string counts as present, so that the loop below reports it
            // instead of leaving it as pending.
            if (texts.contains(language) && !(texts[language].is_string() && Blank(texts[language].get<std::string>())))
                present.push_back(language);
            else
                ++result.pending[language];
        }
        for (const char* language : present) {
            if (!texts.contains(language) || !texts[language].is_string() || Blank(texts[language].get<std::string>())) {
                result.problems.push_back(where + ": no " + Quoted(language) + " text");
                continue;
            }
            const auto text = texts[language].get<std::string>();
            if (CodePoints(text) > BankCheck::MaxQuestionLength)
                result.problems.push_back(where + ": the " + Quoted(language) + " text has " +
                                          std::to_string(CodePoints(text)) + " characters, over " +
                                          std::to_string(BankCheck::MaxQuestionLength));
            // front() and back() need a text that is not empty; the Blank test above has made sure
            // of that.
            if (text.front() == ' ' || text.back() == ' ')
                result.problems.push_back(where + ": the " + Quoted(language) + " text starts or ends with a blank");
        }
        // A text that is another language's: a translation copied or pasted into the wrong field.
        for (std::size_t a = 0; a < present.size(); ++a)
            for (std::size_t b = a + 1; b < present.size(); ++b) {
                // Looks the texts up again, because a required one may be missing or of the wrong
                // type. Those were reported above and are passed over here.
                const auto first = texts.find(present[a]);
                const auto second = texts.find(present[b]);
                if (first == texts.end() || second == texts.end() || !first->is_string() || !second->is_string() ||
                    Blank(first->get<std::string>()) || *first != *second)
                    continue;
                if (!OnlyNames(first->get<std::string>(), "EN"))
                    result.problems.push_back(where + ": the " + Quoted(present[b]) + " text is the " +
                                              Quoted(present[a]) + " one");
            }
    }

    if (!question.contains("answers") || !question["answers"].is_object()) {
        result.problems.push_back(where + ": no \"answers\" object");
        // Without answers the card is not added to cards, so the later passes do not see it.
        return;
    }
    const Json& answers = question["answers"];
    const int count = static_cast<int>(answers.size());
    if (count < BankCheck::MinAnswers || count > BankCheck::MaxAnswers)
        result.problems.push_back(where + ": " + std::to_string(count) + " answers; a card takes " +
                                  std::to_string(BankCheck::MinAnswers) + " to " + std::to_string(BankCheck::MaxAnswers));
    int difficulty = 0;
    CardAnswers card{where, number, {}};
    for (const auto& [key, values] : answers.items()) {
        card.answers.emplace_back(key, CheckAnswer(where, key, values, result, difficulty));
        // Recorded even when the answer's deltas are faulty, so that its term is still checked in
        // the table and not taken for an unused one.
        uses.push_back({key, where});
        ++result.answers;
    }
    // Has to come before the next line, which moves the card away.
    CheckChoices(card, result);
    cards.push_back(std::move(card));
    if (difficulty > BankCheck::MaxDifficulty)
        result.problems.push_back(where + ": difficulty " + std::to_string(difficulty) + " (stars), over " +
                                  std::to_string(BankCheck::MaxDifficulty));
}

// Reads the bank's elements in turn and fills uses and cards from the numbered questions. Text
// that is no JSON array ends the pass and leaves both lists empty.
void CheckBank(std::string_view text, BankCheck::Result& result, std::vector<AnswerUse>& uses,
               std::vector<CardAnswers>& cards)
{
    std::vector<std::string> repeats;
    Json bank;
    try {
        bank = ParseNotingRepeats(text, repeats);
    } catch (const Json::exception& error) {
        result.problems.push_back(std::string("bank: not valid JSON: ") + error.what());
        return;
    }
    for (const auto& name : repeats)
        result.problems.push_back("bank: the name " + Quoted(name) + " appears twice in one object; one of them is lost");
    if (!bank.is_array()) {
        result.problems.push_back("bank: not a JSON array");
        return;
    }
    std::set<int> numbers;
    std::size_t position = 0;
    for (const Json& element : bank) {
        // Counts from 1 and includes story elements, so the number in a message is the element's
        // place in the file.
        ++position;
        const std::string where = "bank element " + std::to_string(position);
        if (!element.is_object() || element.empty()) {
            result.problems.push_back(where + ": not an object holding a question");
            continue;
        }
        if (element.size() > 1)
            result.problems.push_back(where + ": members after the first are not read by the game");
        // Story elements carry no question; Balance::Parse reads them later from the whole bank.
        if (StoryParser::IsStoryElement(element))
            continue;
        // The first member as the file has it, since ordered_json keeps the written order.
        const auto first = element.begin();
        const auto number = CORE::NumberText::TryParseInt(first.key());
        // The number is turned back into text and compared, so that spellings such as "007", which
        // stands for 7, are refused.
        if (!number || first.key() != std::to_string(*number)) {
            result.problems.push_back(where + ": " + Quoted(first.key()) + " is not a question number");
            continue;
        }
        if (*number < 0) {
            // The store keeps -1 for "no question", and the game skips such questions when it loads the bank.
            result.problems.push_back("question " + std::to_string(*number) +
                                      ": a negative number, which the game skips; number questions from 0");
            continue;
        }
        // The search for repeated names cannot see this, because the two questions stand in
        // separate objects. The second one is still checked in full.
        if (!numbers.insert(*number).second)
            result.problems.push_back("question " + std::to_string(*number) + ": the number is used twice");
        ++result.questions;
        CheckQuestion(*number, first.value(), result, uses, cards);
    }
    if (result.questions == 0)
        result.problems.push_back("bank: no questions");

}

// Checks one term's row in all languages of the game. The width is measured for answers alone,
// since they are the ones that have to fit a button.
void CheckTexts(const std::string& term, const Json& row, bool isAnswer, BankCheck::Result& result)
{
    for (std::string_view code : Engine::Localization::LanguageCodes) {
        const std::string language(code);
        if (!row.contains(language) || !row[language].is_string() || Blank(row[language].get<std::string>())) {
            result.problems.push_back("term " + Quoted(term) + ": no " + language + " text");
            continue;
        }
        const auto text = row[language].get<std::string>();
        if (isAnswer) {
            const float width = BankCheck::AnswerLabelWidth(text, code);
            // The allowance of 0.01 absorbs rounding in the layout's sums. In the message the
            // width is rounded up, so a label of 300.2 on a button of 300 reads as 301 and not as
            // equal.
            if (width > BankCheck::AnswerLabelWidth() + 0.01f)
                result.problems.push_back("term " + Quoted(term) + ": the " + language + " button label " +
                                          Quoted(text) + " is " + std::to_string(static_cast<int>(std::ceil(width))) +
                                          " px wide, over the button's " +
                                          std::to_string(static_cast<int>(BankCheck::AnswerLabelWidth())));
        }
        if (term == BankCheck::ShareTerm && (text.find("{0}") == std::string::npos || text.find("{1}") == std::string::npos))
            result.problems.push_back("term " + Quoted(term) + ": the " + language +
                                      " text lacks {0} (the game's name) or {1} (its store link)");
        // The policy text needs a link a player can follow, so the markup is parsed with the
        // engine's own parser instead of searching the raw text.
        if (term == BankCheck::PolicyTerm) {
            const auto markup = Engine::RichTextMarkup::Parse(text);
            if (markup.links.empty())
                result.problems.push_back("term " + Quoted(term) + ": the " + language + " text has no link");
            for (const auto& link : markup.links)
                if (link.id.rfind("https://", 0) != 0 || link.length == 0)
                    result.problems.push_back("term " + Quoted(term) + ": the " + language + " link " + Quoted(link.id) +
                                              " is not an https address around some text");
            // The parser takes out the tags it knows, so a "<" still in the plain text belongs to
            // one it does not know and would be shown as written.
            for (char16_t unit : markup.text)
                if (unit == u'<')
                    result.problems.push_back("term " + Quoted(term) + ": the " + language +
                                              " text has markup the labels do not understand");
        }
    }
    // The opposite direction: a column for a language the game does not have, for example a
    // misspelled code.
    for (const auto& [language, text] : row.items())
        if (!Engine::Localization::IsLanguageCode(language))
            result.problems.push_back("term " + Quoted(term) + ": a text in the unknown language " + Quoted(language));
}

// A player reads an answer's effects from its words. Two readings can be checked on the English label:
// an answer that begins with a spending verb spends the crown's money, and a bare refusal ("Refuse",
// "Ignore it") says nothing that would make it the card's dearest answer. A card whose words do
// explain it stands in BankCheck::WordRuleExceptions with the reason.
std::vector<std::string> LabelWords(std::string_view label)
{
    std::vector<std::string> words;
    std::string word;
    // Unlike SplitWords, this keeps apostrophes inside words and lets digits and hyphens split,
    // which suits English labels: "Don't pay!" gives "don't" and "pay".
    for (char c : label) {
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u) || c == '\'') {
            word.push_back(static_cast<char>(std::tolower(u)));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// Just the opening word counts: "Pay the guild" is a spending, "Refuse to pay" is not.
bool BeginsWithSpending(std::string_view label)
{
    const auto words = LabelWords(label);
    if (words.empty())
        return false;
    const auto& verbs = BankCheck::SpendingVerbs();
    return std::find(verbs.begin(), verbs.end(), words.front()) != verbs.end();
}

// The whole label has to be a listed refusal, whatever its case and punctuation: "Ignore it!"
// matches, while "Refuse the envoy" says more and does not.
bool IsBareRefusal(std::string_view label)
{
    std::string joined;
    for (const auto& word : LabelWords(label))
        joined += (joined.empty() ? "" : " ") + word;
    const auto& refusals = BankCheck::BareRefusals();
    return std::find(refusals.begin(), refusals.end(), joined) != refusals.end();
}

// What an answer costs, summed over the indicators it lowers (crime risen counts as the Crime indicator's fall).
int Loss(const Effect& effect)
{
    // Gains do not offset losses: {3, 0, -2, -1, 0} costs 3.
    int loss = 0;
    for (int value : effect)
        loss += value < 0 ? -value : 0;
    return loss;
}

// Applies both word rules to each answer that has an English label and an effect. The english
// function gives the label of a term, or none if the table lacks it.
void CheckWordsAgainstEffects(const std::vector<CardAnswers>& cards,
                              const std::function<std::optional<std::string>(const std::string&)>& english,
                              BankCheck::Result& result)
{
    const auto excepted = [](int card, const std::string& answer) {
        for (const auto& exception : BankCheck::WordRuleExceptions())
            if (exception.card == card && answer == exception.answer)
                return true;
        return false;
    };
    // Holds the excepted breaches too, because the last loop needs them to tell a used exception
    // from an idle one.
    std::set<std::pair<int, std::string>> broken;
    for (const auto& card : cards)
        for (std::size_t a = 0; a < card.answers.size(); ++a) {
            const auto& [key, effect] = card.answers[a];
            const auto label = english(key);
            // Without a label or an effect there is nothing to compare; the cause is reported by
            // other checks.
            if (!label || !effect)
                continue;
            std::string fault;
            // The first place of an Effect is finance, so a spending answer has to have a negative
            // number there.
            if (BeginsWithSpending(*label) && (*effect)[0] >= 0)
                fault = "reads " + Quoted(*label) + ", a spending, but costs no money (" + EffectText(*effect) + ")";
            // The refusal has to cost strictly more than all the others: losses of 4 and 3 are a
            // fault, 4 and 4 are not. A neighbour with an unknown effect also clears it, as it
            // might be the dearer one.
            if (IsBareRefusal(*label)) {
                bool dearest = true;
                for (std::size_t b = 0; b < card.answers.size(); ++b)
                    if (b != a && (!card.answers[b].second || Loss(*card.answers[b].second) >= Loss(*effect)))
                        dearest = false;
                if (dearest)
                    fault = "reads " + Quoted(*label) + ", which gives no reason, yet costs the most of its card (" +
                            EffectText(*effect) + "); say in its words why";
            }
            if (fault.empty())
                continue;
            broken.insert({card.number, key});
            if (!excepted(card.number, key))
                result.problems.push_back(card.where + ": answer " + Quoted(key) + " " + fault);
        }
    // The answers that really occur, so an exception for a card this bank does not have is passed
    // over in silence.
    std::set<std::pair<int, std::string>> answers;
    for (const auto& card : cards)
        for (const auto& answer : card.answers)
            answers.insert({card.number, answer.first});
    for (const auto& exception : BankCheck::WordRuleExceptions())
        if (answers.count({exception.card, exception.answer}) && !broken.count({exception.card, exception.answer}))
            result.notes.push_back("question " + std::to_string(exception.card) + ": answer " +
                                   Quoted(exception.answer) + " is listed as an exception to the word rules, but keeps them");
}

// Checks the table against what the game needs: interface terms, answer labels and speakers'
// names. Needs the finished lists of the earlier passes; with incomplete ones, terms that are in
// use would be noted as unused.
void CheckTable(std::string_view text, const std::vector<AnswerUse>& uses, const std::vector<CardAnswers>& cards,
                const std::vector<std::string>& nameTerms, BankCheck::Result& result)
{
    std::vector<std::string> repeats;
    Json table;
    try {
        table = ParseNotingRepeats(text, repeats);
    } catch (const Json::exception& error) {
        result.problems.push_back(std::string("table: not valid JSON: ") + error.what());
        return;
    }
    for (const auto& name : repeats)
        result.problems.push_back("table: the name " + Quoted(name) + " appears twice in one object; one of them is lost");
    if (!table.is_object()) {
        result.problems.push_back("table: not a JSON object of terms");
        return;
    }
    for (const auto& [term, row] : table.items())
        if (!row.is_object())
            result.problems.push_back("term " + Quoted(term) + ": not an object of texts by language");

    std::set<std::string> interface(BankCheck::InterfaceTerms().begin(), BankCheck::InterfaceTerms().end());
    std::set<std::string> answerKeys;
    for (const auto& use : uses)
        answerKeys.insert(use.key);
    // Counts distinct terms, so a label shared by several cards counts once, unlike
    // Result::answers.
    result.answerTerms = static_cast<int>(answerKeys.size());

    // Points into table, which must not be changed while such a pointer is in use. A row that is
    // not an object counts as absent.
    auto row = [&](const std::string& term) -> const Json* {
        const auto found = table.find(term);
        return found != table.end() && found->is_object() ? &*found : nullptr;
    };
    for (const auto& term : interface) {
        if (const Json* texts = row(term))
            CheckTexts(term, *texts, false, result);
        else
            result.problems.push_back("term " + Quoted(term) + ": shown by the game but not in the table");
    }
    // Makes sure that a term's texts are checked once, however many cards share it; a missing term
    // is blamed on the first card that uses it.
    std::set<std::string> reported;
    for (const auto& use : uses) {
        if (!reported.insert(use.key).second)
            continue;
        if (const Json* texts = row(use.key))
            CheckTexts(use.key, *texts, true, result);
        else
            result.problems.push_back(use.where + ": the answer " + Quoted(use.key) + " is not in the table");
    }
    // The set drops names given twice. They are not button labels, so their width is not measured.
    const std::set<std::string> names(nameTerms.begin(), nameTerms.end());
    for (const auto& term : names) {
        if (const Json* texts = row(term))
            CheckTexts(term, *texts, 0, result);
        else
            result.problems.push_back("term " + Quoted(term) + ": a speaker's name in the cast, but not in the table");
    }
    // A term nobody uses does no harm to a player, so this is a note and not a problem.
    for (const auto& [term, texts] : table.items())
        if (!interface.count(term) && !answerKeys.count(term) && !names.count(term))
            result.notes.push_back("term " + Quoted(term) + " is neither shown by a screen nor an answer");

    // A text fit for comparing, or none when the row, the language or the words are missing; those
    // gaps were reported above, so callers just skip them.
    auto textOf = [&](const std::string& term, std::string_view code) -> std::optional<std::string> {
        const Json* texts = row(term);
        if (!texts)
            return std::nullopt;
        const auto found = texts->find(std::string(code));
        if (found == texts->end() || !found->is_string() || Blank(found->get<std::string>()))
            return std::nullopt;
        return found->get<std::string>();
    };
    // Two buttons of one card that read the same.
    for (const auto& card : cards)
        for (std::string_view code : Engine::Localization::LanguageCodes)
            for (std::size_t a = 0; a < card.answers.size(); ++a)
                for (std::size_t b = a + 1; b < card.answers.size(); ++b) {
                    const auto first = textOf(card.answers[a].first, code);
                    const auto second = textOf(card.answers[b].first, code);
                    // Case is ignored because the buttons show their labels in capitals, as
                    // AnswerLabelWidth measures them.
                    if (first && second && Words(*first) == Words(*second))
                        result.problems.push_back(card.where + ": answers " + Quoted(card.answers[a].first) + " and " +
                                                  Quoted(card.answers[b].first) + " both read " + Quoted(*first) +
                                                  " in " + std::string(code));
                }
    CheckWordsAgainstEffects(cards, [&](const std::string& term) { return textOf(term, "EN"); }, result);
    // A term shared by several cards must fit each of them.
    std::map<std::string, std::vector<std::string>> cardsOf;
    // Maps each term to the cards that use it, naming a card once.
    for (const auto& use : uses) {
        auto& list = cardsOf[use.key];
        if (std::find(list.begin(), list.end(), use.where) == list.end())
            list.push_back(use.where);
    }
    for (const auto& [term, list] : cardsOf) {
        // A term with a single card may agree with that card's subject.
        if (list.size() < 2)
            continue;
        // Without an English text no gender is named, so any pronoun found in a translation is
        // reported.
        const std::string english = textOf(term, "EN").value_or("");
        for (std::string_view code : Engine::Localization::LanguageCodes) {
            const auto label = textOf(term, code);
            if (!label || code == "EN")
                continue;
            const auto pronoun = GenderedPronoun(*label, code);
            if (pronoun && !FitsTheEnglishTerm(*pronoun, english)) {
                std::string where;
                // Names four cards at most; with six, the message ends in "...".
                for (std::size_t i = 0; i < list.size() && i < 4; ++i)
                    where += (i ? ", " : "") + list[i];
                if (list.size() > 4)
                    where += ", ...";
                result.problems.push_back("term " + Quoted(term) + ": shared by " + std::to_string(list.size()) +
                                          " cards (" + where + "), but its " + std::string(code) + " text " +
                                          Quoted(*label) + " carries " + Quoted(pronoun->word) +
                                          ", which agrees with one subject only; give each card its own term");
            }
        }
    }
}

} // namespace

// All terms the screens show: the list below with the names, titles and texts from the rulers',
// endings' and achievements' tables. A term missing here is not checked for translations and is
// noted as unused, so a new label of a screen has to be added.
const std::vector<std::string>& BankCheck::InterfaceTerms()
{
    static const std::vector<std::string> terms = {
        // indicators
        "finance", "authority", "crime", "military", "science",
        // start and game over dialogs
        "info", "warning", "start", "continue", "gameover", "dayspassed", "days", "dayscount", "best", "average", "submitrecord",
        "highscores", "restart",
        // name entry and records
        "entername", "ok", "loading", "back", "recordsunreachable", "retry", "recordslocal",
        // settings, language, policy and rate dialogs
        "settings", "sounds", "music", "vibro", "on", "off", "newgame", "language", "rate", "share", "moregames",
        "sharemessage_android", "english", "russian", "german", "spanish", "french", "portuguese",
        "italian", "polish", "arabic", "japanese",
        std::string(PolicyTerm), "policytitle", "accept", "ratemessage", "notnow",
        // the game scene's notices that the store cannot be written, or was found older than saved
        "progress_not_saved", "progress_restored_earlier",
        // the day counter's name, the indicators' numbers, what ended the reign, the note after sharing
        "day", "numbers", "hints", "gameover_finance", "gameover_authority", "gameover_crime", "gameover_military",
        "gameover_science", "copied",
        // the house ad network's banner and full-screen ad
        "housead", "housebanner", "houseadreward",
        // the records server's public page
        "records_page_name", "records_page_days", "records_page_empty",
        // the chronicle: rulers, the game over's ending, the chronicle dialog, the achievement notice
        "regnal", "ruler_on_throne", "ending_new", "chronicle", "chronicle_reigns", "chronicle_endings",
        "chronicle_achievements", "chronicle_empty", "chronicle_reigns_count", "chronicle_decision", "chronicle_earlier",
        "chronicle_endings_count", "chronicle_ending_hidden", "chronicle_achievements_count", "chronicle_unlocked",
        "achievement_unlocked"};
    // Built once, on the first call, and returned by reference. Callers depend on that when they
    // take begin() and end() from two separate calls.
    static const std::vector<std::string> withTables = [] {
        std::vector<std::string> all = terms;
        all.insert(all.end(), Ruler::Names().begin(), Ruler::Names().end());
        for (const Ending& ending : Ending::All())
            all.insert(all.end(), {ending.TitleTerm(), ending.TextTerm()});
        for (const Achievement& achievement : Achievement::All())
            all.insert(all.end(), {achievement.NameTerm(), achievement.TextTerm()});
        return all;
    }();
    return withTables;
}

// Lower case, as LabelWords produces the words it is compared with; an entry with a capital or of
// two words would not match.
const std::vector<std::string>& BankCheck::SpendingVerbs()
{
    static const std::vector<std::string> verbs = {
        "pay", "buy", "build", "hire", "fund", "host", "found", "rebuild", "endow", "bribe", "ransom", "compensate",
        "finance", "sponsor", "subsidise", "purchase", "commission", "donate", "repair"};
    return verbs;
}

// Whole labels in lower case, with single spaces between the words, the form IsBareRefusal builds.
const std::vector<std::string>& BankCheck::BareRefusals()
{
    static const std::vector<std::string> refusals = {
        "refuse", "ignore it", "ignore them", "ignore him", "ignore her", "not now", "leave things be",
        "wait it out", "do nothing", "decline", "say no"};
    return refusals;
}

// An entry holds the card's number, the answer's key and the reason. Card and key both have to
// match, so renumbering a card or renaming its answer ends the exception. An entry whose answer
// keeps the rules comes back as a note.
const std::vector<BankCheck::WordRuleException>& BankCheck::WordRuleExceptions()
{
    static const std::vector<WordRuleException> exceptions = {
        {158, "hire_forgers", "the forgers are hired to strike coin, which is what the card's treasury lacks"},
        {160, "hire_pickpockets", "the pickpockets are paid from what they steal abroad, not from the treasury"},
        {345, "hire_the_swindler", "the swindler is hired to sell the crown's debts for more than they are worth"},
        {359, "crown_hires_pirates", "the crown takes over the pirates' rent collection and keeps the rents"},
        {427, "hire_the_glassmaker", "the glassmaker's copies let the real jewels be sold"},
        {1050, "mott_hire_forgers", "the forgers work the mint for the crown: forged coin fills the treasury"},
        {2002, "titles_for_debts", "the lenders are paid in titles instead of coin"},
    };
    return exceptions;
}

// The widest a label may be; the overload below measures an actual one.
float BankCheck::AnswerLabelWidth() { return AnswerButtonLook::LabelWidth; }

// Lays the label out as the button shows it, bold, in capitals and at the largest label size, and
// returns the width the text asks for.
float BankCheck::AnswerLabelWidth(std::string_view label, std::string_view languageCode)
{
    Engine::TextLayoutSettings settings;
    settings.fontSize = static_cast<float>(AnswerButtonLook::LabelMaxSize);
    settings.fontStyle = Engine::FontStyle::Bold;
    // Keeps the label on one line; if it were wrapped at the button's width, the measured width
    // would not show that it is too long.
    settings.horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    settings.width = AnswerButtonLook::LabelWidth;
    settings.height = static_cast<float>(AnswerButtonLook::Size.y);
    settings.language = std::string(Engine::Localization::LanguageTag(languageCode));
    const auto laid = Engine::TextLayout::Layout(settings, Engine::Localization::ToUpper(label, languageCode));
    return laid.preferredWidth;
}

// Runs the passes in the order their data needs: the bank fills uses and cards, the story check
// adds the names' terms, and the table is compared with all three. Bad input ends up in the result
// and is not thrown.
BankCheck::Result BankCheck::Check(std::string_view bankText, std::string_view tableText)
{
    Result result;
    std::vector<AnswerUse> uses;
    std::vector<CardAnswers> cards;
    CheckBank(bankText, result, uses, cards);
    // The story layer, on the bank as the game reads it: a fault there makes the game refuse the bank.
    std::vector<std::string> nameTerms;
    // Skipped when the bank already has problems, as the game's reader could stumble over the same
    // faults. The names' terms then stay empty, so speakers' names in the table may show up as
    // unused notes until the bank is mended.
    if (result.problems.empty()) {
        try {
            const QuestionMap bank = Balance::Parse(bankText);
            Json table;
            // A faulty table is passed over here, because CheckTable parses it again and reports
            // it. It stays null in the meantime, and englishOf finds no text in it.
            try {
                table = Json::parse(tableText);
            } catch (const Json::exception&) {
            }
            const auto englishOf = [&](const std::string& term) -> std::optional<std::string> {
                if (!table.is_object() || !table.contains(term) || !table[term].is_object() ||
                    !table[term].contains("EN") || !table[term]["EN"].is_string())
                    return std::nullopt;
                return table[term]["EN"].get<std::string>();
            };
            // The highest value of each indicator, indexed by its type. One without a rule keeps
            // the largest int, which amounts to no upper bound.
            std::vector<int> highest(5, std::numeric_limits<int>::max());
            // A rule without a maximum of its own gets twice its start value: a start of 10 gives
            // 20.
            for (const auto& rule : GameRulesPlay::FromGame())
                if (static_cast<std::size_t>(rule.type) < highest.size())
                    highest[static_cast<std::size_t>(rule.type)] =
                        rule.maxValue > 0 ? rule.maxValue : 2 * rule.startValue;
            auto story = StoryCheck::Check(bank, englishOf, highest);
            result.problems.insert(result.problems.end(), story.problems.begin(), story.problems.end());
            result.chains = std::move(story.chains);
            result.portraits = std::move(story.portraits);
            nameTerms = std::move(story.nameTerms);
        } catch (const std::exception& error) {
            // Balance::Parse refuses a bank by throwing; its reason becomes one more problem, and
            // the table is still checked afterwards.
            result.problems.push_back(std::string("bank: the game refuses it: ") + error.what());
        }
    }
    CheckTable(tableText, uses, cards, nameTerms, result);
    return result;
}
