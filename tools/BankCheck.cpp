#include "tools/BankCheck.h"

#include <array>
#include <cstdlib>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "core/NumberText.h"
#include "platform/text/Localization.h"
#include "platform/text/RichTextMarkup.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr std::array<const char*, 6> BankLanguages = {"en", "ru", "de", "es", "fr", "pt_BR"};
constexpr std::array<const char*, 5> Deltas = {"finance", "authority", "crime", "military", "science"};

int CodePoints(std::string_view text)
{
    int count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

bool Blank(std::string_view text) { return text.find_first_not_of(" \t\r\n\u00a0") == std::string_view::npos; }

bool IsTermKey(std::string_view key)
{
    if (key.empty())
        return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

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
    std::vector<std::set<std::string>> open;
    const Json::parser_callback_t callback = [&](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start)
            open.emplace_back();
        else if (event == Json::parse_event_t::object_end && !open.empty())
            open.pop_back();
        else if (event == Json::parse_event_t::key && !open.empty() && !open.back().insert(parsed.get<std::string>()).second)
            repeats.push_back(parsed.get<std::string>());
        return true;
    };
    return Json::parse(text, callback);
}

struct AnswerUse {
    std::string key;
    std::string where;
};

void CheckAnswer(const std::string& where, const std::string& key, const Json& values, BankCheck::Result& result,
                 int& difficulty)
{
    if (!IsTermKey(key))
        result.problems.push_back(where + ": the answer key " + Quoted(key) +
                                  " is not a term key (lower-case letters, digits and _)");
    if (!values.is_object()) {
        result.problems.push_back(where + ": answer " + Quoted(key) + " is not an object of deltas");
        return;
    }
    std::map<std::string, int> delta;
    for (const auto& [name, value] : values.items()) {
        bool known = false;
        for (const char* d : Deltas)
            known = known || name == d;
        if (!known) {
            result.problems.push_back(where + ": answer " + Quoted(key) + " has the member " + Quoted(name) +
                                      ", which is not an indicator");
            continue;
        }
        if (!value.is_number_integer()) {
            result.problems.push_back(where + ": " + Quoted(name) + " of answer " + Quoted(key) + " is not an integer");
            continue;
        }
        const auto number = value.get<long long>();
        if (std::llabs(number) > BankCheck::MaxDelta) {
            result.problems.push_back(where + ": " + Quoted(name) + " of answer " + Quoted(key) + " is " +
                                      std::to_string(number) + ", beyond ±" + std::to_string(BankCheck::MaxDelta));
            continue;
        }
        delta[name] = static_cast<int>(number);
    }
    int sum = 0;
    for (const auto& [name, value] : delta)
        sum += std::abs(value);
    difficulty += sum;
    if (sum == 0) {
        result.problems.push_back(where + ": answer " + Quoted(key) + " changes nothing");
        return;
    }
    // Crime is the crime an answer adds, so more of it is the cost; for the others a loss is.
    const bool costs = delta["finance"] < 0 || delta["authority"] < 0 || delta["military"] < 0 ||
                       delta["science"] < 0 || delta["crime"] > 0;
    if (!costs)
        result.problems.push_back(where + ": answer " + Quoted(key) + " costs nothing; every answer needs a trade-off");
}

void CheckQuestion(int number, const Json& question, BankCheck::Result& result, std::vector<AnswerUse>& uses)
{
    const std::string where = "question " + std::to_string(number);
    if (!question.is_object()) {
        result.problems.push_back(where + ": not an object");
        return;
    }
    for (const auto& [name, value] : question.items())
        if (name != "question" && name != "answers")
            result.problems.push_back(where + ": the member " + Quoted(name) + " is not read by the game");

    if (!question.contains("question") || !question["question"].is_object()) {
        result.problems.push_back(where + ": no \"question\" object of texts");
    } else {
        const Json& texts = question["question"];
        for (const auto& [language, text] : texts.items()) {
            bool known = false;
            for (const char* l : BankLanguages)
                known = known || language == l;
            if (!known)
                result.problems.push_back(where + ": a text in the unknown language " + Quoted(language));
        }
        for (const char* language : BankLanguages) {
            if (!texts.contains(language) || !texts[language].is_string() || Blank(texts[language].get<std::string>())) {
                result.problems.push_back(where + ": no " + Quoted(language) + " text");
                continue;
            }
            const auto text = texts[language].get<std::string>();
            if (CodePoints(text) > BankCheck::MaxQuestionLength)
                result.problems.push_back(where + ": the " + Quoted(language) + " text has " +
                                          std::to_string(CodePoints(text)) + " characters, over " +
                                          std::to_string(BankCheck::MaxQuestionLength));
            if (text.front() == ' ' || text.back() == ' ')
                result.problems.push_back(where + ": the " + Quoted(language) + " text starts or ends with a blank");
        }
    }

    if (!question.contains("answers") || !question["answers"].is_object()) {
        result.problems.push_back(where + ": no \"answers\" object");
        return;
    }
    const Json& answers = question["answers"];
    const int count = static_cast<int>(answers.size());
    if (count < BankCheck::MinAnswers || count > BankCheck::MaxAnswers)
        result.problems.push_back(where + ": " + std::to_string(count) + " answers; a card takes " +
                                  std::to_string(BankCheck::MinAnswers) + " to " + std::to_string(BankCheck::MaxAnswers));
    int difficulty = 0;
    for (const auto& [key, values] : answers.items()) {
        CheckAnswer(where, key, values, result, difficulty);
        uses.push_back({key, where});
        ++result.answers;
    }
    if (difficulty > BankCheck::MaxDifficulty)
        result.problems.push_back(where + ": difficulty " + std::to_string(difficulty) + " (stars), over " +
                                  std::to_string(BankCheck::MaxDifficulty));
}

void CheckBank(std::string_view text, BankCheck::Result& result, std::vector<AnswerUse>& uses)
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
        ++position;
        const std::string where = "bank element " + std::to_string(position);
        if (!element.is_object() || element.empty()) {
            result.problems.push_back(where + ": not an object holding a question");
            continue;
        }
        if (element.size() > 1)
            result.problems.push_back(where + ": members after the first are not read by the game");
        const auto first = element.begin();
        const auto number = CORE::NumberText::TryParseInt(first.key());
        if (!number || first.key() != std::to_string(*number)) {
            result.problems.push_back(where + ": " + Quoted(first.key()) + " is not a question number");
            continue;
        }
        if (!numbers.insert(*number).second)
            result.problems.push_back("question " + std::to_string(*number) + ": the number is used twice");
        ++result.questions;
        CheckQuestion(*number, first.value(), result, uses);
    }
    if (result.questions == 0)
        result.problems.push_back("bank: no questions");
}

void CheckTexts(const std::string& term, const Json& row, std::size_t maxLength, BankCheck::Result& result)
{
    for (std::string_view code : Engine::Localization::LanguageCodes) {
        const std::string language(code);
        if (!row.contains(language) || !row[language].is_string() || Blank(row[language].get<std::string>())) {
            result.problems.push_back("term " + Quoted(term) + ": no " + language + " text");
            continue;
        }
        const auto text = row[language].get<std::string>();
        if (maxLength) {
            const int length = CodePoints(Engine::Localization::ToUpper(text, code));
            if (length > static_cast<int>(maxLength))
                result.problems.push_back("term " + Quoted(term) + ": the " + language + " button label " +
                                          Quoted(text) + " has " + std::to_string(length) + " characters, over " +
                                          std::to_string(maxLength));
        }
        if (term == BankCheck::ShareTerm && (text.find("{0}") == std::string::npos || text.find("{1}") == std::string::npos))
            result.problems.push_back("term " + Quoted(term) + ": the " + language +
                                      " text lacks {0} (the game's name) or {1} (its store link)");
        if (term == BankCheck::PolicyTerm) {
            const auto markup = Engine::RichTextMarkup::Parse(text);
            if (markup.links.empty())
                result.problems.push_back("term " + Quoted(term) + ": the " + language + " text has no link");
            for (const auto& link : markup.links)
                if (link.id.rfind("https://", 0) != 0 || link.length == 0)
                    result.problems.push_back("term " + Quoted(term) + ": the " + language + " link " + Quoted(link.id) +
                                              " is not an https address around some text");
            for (char16_t unit : markup.text)
                if (unit == u'<')
                    result.problems.push_back("term " + Quoted(term) + ": the " + language +
                                              " text has markup the labels do not understand");
        }
    }
    for (const auto& [language, text] : row.items())
        if (!Engine::Localization::IsLanguageCode(language))
            result.problems.push_back("term " + Quoted(term) + ": a text in the unknown language " + Quoted(language));
}

void CheckTable(std::string_view text, const std::vector<AnswerUse>& uses, BankCheck::Result& result)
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
    result.answerTerms = static_cast<int>(answerKeys.size());

    auto row = [&](const std::string& term) -> const Json* {
        const auto found = table.find(term);
        return found != table.end() && found->is_object() ? &*found : nullptr;
    };
    for (const auto& term : interface) {
        if (const Json* texts = row(term))
            CheckTexts(term, *texts, 0, result);
        else
            result.problems.push_back("term " + Quoted(term) + ": shown by the game but not in the table");
    }
    std::set<std::string> reported;
    for (const auto& use : uses) {
        if (!reported.insert(use.key).second)
            continue;
        if (const Json* texts = row(use.key))
            CheckTexts(use.key, *texts, BankCheck::MaxAnswerLength, result);
        else
            result.problems.push_back(use.where + ": the answer " + Quoted(use.key) + " is not in the table");
    }
    for (const auto& [term, texts] : table.items())
        if (!interface.count(term) && !answerKeys.count(term))
            result.notes.push_back("term " + Quoted(term) + " is neither shown by a screen nor an answer");
}

} // namespace

const std::vector<std::string>& BankCheck::InterfaceTerms()
{
    static const std::vector<std::string> terms = {
        // indicators
        "finance", "authority", "crime", "military", "science",
        // start and game over dialogs
        "info", "warning", "start", "continue", "gameover", "dayspassed", "days", "best", "average", "submitrecord",
        "highscores", "restart",
        // name entry and records
        "entername", "ok", "loading", "back",
        // settings, language, policy and rate dialogs
        "settings", "sounds", "music", "vibro", "on", "off", "newgame", "language", "rate", "share", "moregames",
        "sharemessage_android", "english", "russian", "german", "spanish", "french", "portuguese",
        std::string(PolicyTerm), "accept", "ratemessage", "notnow",
        // the game scene's notice that the store cannot be written
        "progress_not_saved",
        // the day counter's name, the indicators' numbers, what ended the reign, the note after sharing
        "day", "numbers", "gameover_finance", "gameover_authority", "gameover_crime", "gameover_military",
        "gameover_science", "copied",
        // the house ad network's banner and full-screen ad
        "housead", "housebanner", "houseadreward"};
    return terms;
}

BankCheck::Result BankCheck::Check(std::string_view bankText, std::string_view tableText)
{
    Result result;
    std::vector<AnswerUse> uses;
    CheckBank(bankText, result, uses);
    CheckTable(tableText, uses, result);
    return result;
}
