/*
 * Turns the bank text into a QuestionMap and puts it into QuestionsStorage. InitData fetches the
 * text and retries once, LoadText parses it and replaces the stored bank, and Parse takes the
 * elements one by one from BankElements, leaving story fields to StoryParser. Errors travel as
 * exceptions up to InitData. The storage is touched only after a whole parse has succeeded, so a
 * bad bank never replaces part of a good one.
 */
#include "data/Balance.h"

#include <chrono>
#include <clocale>
#include <limits>
#include <locale>
#include <memory>
#include <stdexcept>

#include "core/NumberText.h"
#include "data/BankElements.h"
#include "data/BankJson.h"
#include "data/QuestionsStorage.h"
#include "data/StoryParser.h"
#include "platform/services/Log.h"
#include "platform/text/TextResources.h"

namespace {

using Json = BankJson;

constexpr const char* BankResource = "state_questions";

const Json* Member(const Json& object, std::string_view name) { return BankMember(object, name); }

[[noreturn]] void Fail(int number, const std::string& what)
{
    throw std::invalid_argument("question bank: question " + std::to_string(number) + ": " + what);
}

int ReadDelta(const Json& values, const char* name, int number, const std::string& answer)
{
    const Json* member = Member(values, name);
    if (!member)
        return 0;
    if (!member->is_number_integer())
        Fail(number, "\"" + std::string(name) + "\" of answer \"" + answer + "\" is not an integer");
    // The JSON library keeps non-negative integers as unsigned and negative ones as signed, so
    // each is compared in its own 64-bit type before narrowing: 2147483647 passes, 2147483648
    // throws.
    if (member->is_number_unsigned() ? member->get<std::uint64_t>() > std::numeric_limits<int>::max()
                                     : (member->get<std::int64_t>() < std::numeric_limits<int>::min() ||
                                        member->get<std::int64_t>() > std::numeric_limits<int>::max()))
        throw std::out_of_range("question bank: question " + std::to_string(number) + ": \"" + name +
                                "\" of answer \"" + answer + "\" lies outside int");
    return member->get<int>();
}

IndicatorsValues ReadValues(const Json& values, int number, const std::string& answer)
{
    if (!values.is_object())
        Fail(number, "answer \"" + answer + "\" is not an object");
    return IndicatorsValues(ReadDelta(values, "finance", number, answer), ReadDelta(values, "authority", number, answer),
                            ReadDelta(values, "crime", number, answer), ReadDelta(values, "military", number, answer),
                            ReadDelta(values, "science", number, answer));
}

// Leaves `into` untouched when the language is missing, so that text stays empty.
void ReadText(const Json& text, const char* language, std::string& into, int number)
{
    const Json* member = Member(text, language);
    if (!member)
        return;
    if (!member->is_string())
        Fail(number, "the \"" + std::string(language) + "\" text is not a string");
    into = member->get<std::string>();
}

std::shared_ptr<const Question> ReadQuestion(const Json& value, int number)
{
    auto question = std::make_shared<Question>();
    // A null value still gives a question, one without text or answers, and Parse stores it under
    // its number.
    if (value.is_null())
        return question;
    if (!value.is_object())
        Fail(number, "the question is not an object");
    if (const Json* text = Member(value, "question")) {
        if (!text->is_object())
            Fail(number, "\"question\" is not an object");
        QuestionText texts;
        ReadText(*text, "en", texts.en, number);
        ReadText(*text, "ru", texts.ru, number);
        ReadText(*text, "de", texts.de, number);
        ReadText(*text, "es", texts.es, number);
        ReadText(*text, "fr", texts.fr, number);
        ReadText(*text, "pt_BR", texts.pt_BR, number);
        ReadText(*text, "it", texts.it, number);
        ReadText(*text, "pl", texts.pl, number);
        ReadText(*text, "ar", texts.ar, number);
        ReadText(*text, "ja", texts.ja, number);
        question->SetQuestion(std::move(texts));
    }
    if (const Json* answers = Member(value, "answers")) {
        if (!answers->is_object())
            Fail(number, "\"answers\" is not an object");
        Question::AnswerList list;
        std::vector<AnswerStory> stories;
        bool anyStory = false;
        // Each pass appends one entry to both lists, a null answer adding zero deltas and an empty
        // story, so index i means the same answer in both.
        for (auto it = answers->begin(); it != answers->end(); ++it) {
            list.emplace_back(it.key(), it.value().is_null() ? IndicatorsValues() : ReadValues(it.value(), number, it.key()));
            stories.push_back(it.value().is_null() ? AnswerStory()
                                                   : StoryParser::ReadAnswerStory(it.value(), number, it.key()));
            anyStory = anyStory || !stories.back().Empty();
        }
        question->SetAnswers(std::move(list));
        // One answer with a story is enough to store the whole list, empty entries included, which
        // keeps the indexes aligned with the answers.
        if (anyStory)
            question->SetAnswerStories(std::move(stories));
    }
    question->SetStory(StoryParser::ReadQuestionStory(value, number));
    return question;
}

// Numbers are written and read in one invariant form whatever the user's locale: our own texts never
// depend on it, and this keeps C and stream formatting anywhere in the process in the same form.
void MakeNumbersInvariant()
{
    std::setlocale(LC_NUMERIC, "C");
    // Only the numeric category comes from the classic locale; the rest of the current global
    // locale is kept. Streams that already exist keep the locale they were created with.
    std::locale::global(std::locale(std::locale(), std::locale::classic(), std::locale::numeric));
}

} // namespace

bool Balance::isInit = false;
// The reset clears only the flag; the questions in QuestionsStorage are not touched here.
const Engine::ProcessState::Registration Balance::registration{"Balance", [] { isInit = false; }};

void Balance::InitData()
{
    InitData([] { return Engine::TextResources::Load(BankResource); });
}

void Balance::InitData(const TextSource& source)
{
    MakeNumbersInvariant();
    // Leaves only by the return or by the rethrow on attempt 2. The source is called again on each
    // attempt, so a text that was unavailable or damaged the first time gets a fresh read.
    for (int attempt = 1;; ++attempt) {
        try {
            const auto text = source();
            if (!text)
                throw std::runtime_error("question bank: the resource \"" + std::string(BankResource) +
                                         "\" is not available");
            LoadText(*text);
            // Set only once the bank is stored. A failed reload after an earlier success therefore
            // leaves it true, with the earlier bank still in place.
            isInit = true;
            return;
        } catch (const std::exception& error) {
            // A bare throw keeps the error's own type, so callers can still tell std::out_of_range
            // from std::invalid_argument.
            if (attempt == 2)
                throw;
            Engine::Log::Warning(std::string("Balance: loading the question bank failed, trying again: ") + error.what());
        }
    }
}

void Balance::LoadText(const std::string& text)
{
    const auto started = std::chrono::steady_clock::now();
    // Parsing into a local first means that a throw here leaves the stored bank as it was. The
    // logged time covers parsing and storing, not fetching the text.
    auto questions = Parse(text);
    QuestionsStorage::SetAllQuestions(std::move(questions));
    const std::chrono::duration<float> elapsed = std::chrono::steady_clock::now() - started;
    Engine::Log::Info("Time: " + CORE::NumberText::FormatFloat(elapsed.count()));
}

QuestionMap Balance::Parse(std::string_view text)
{
    QuestionMap questions;
    std::shared_ptr<const StoryTable> story;
    BankElements::Read(text, [&](Json&& element, std::size_t position) {
        // A skipped element still counts towards `position`, so the positions in messages match
        // the places in the array, starting at 1.
        if (!element.is_object())
            return;
        if (element.empty())
            throw std::invalid_argument("question bank: element " + std::to_string(position) + " has no members");
        // Tested before the name is read as a number, since a story element would otherwise be
        // refused for its name.
        if (StoryParser::IsStoryElement(element)) {
            if (story)
                throw std::invalid_argument("question bank: element " + std::to_string(position) +
                                            " is a second story element");
            story = StoryParser::ReadStoryElement(element);
            return;
        }
        const auto first = element.begin();
        int number = 0;
        // Only std::invalid_argument is reworded, to add the element's position; an error of
        // another type passes through unchanged.
        try {
            number = CORE::NumberText::ParseInt(first.key());
        } catch (const std::invalid_argument&) {
            throw std::invalid_argument("question bank: element " + std::to_string(position) + " is named \"" +
                                        first.key() + "\", which is not a question number");
        }
        // Skipped before ReadQuestion runs, so the content of such a question is not checked
        // either.
        if (number < 0) {
            // The store keeps -1 for "no question": a saved game on such a question could never resume.
            Engine::Log::Warning("Balance: question " + std::to_string(number) +
                                 " has a negative number, which the game cannot keep as its current question; "
                                 "it is skipped");
            return;
        }
        // The question is read before Add can refuse it, so a malformed repeat is reported for its
        // content, not as a duplicate.
        if (!questions.Add(number, ReadQuestion(first.value(), number)))
            throw std::invalid_argument("question bank: question " + std::to_string(number) + " appears twice");
    });
    // Waits for the end of the array, so the story element may stand anywhere in it. The speaker
    // check comes last because it needs both the cast and all the questions.
    if (story)
        questions.SetStory(std::move(story));
    StoryParser::CheckSpeakers(questions);
    return questions;
}
