/*
 * Turns the story fields of the question bank's JSON into StoryTable, QuestionStory and
 * AnswerStory values, and stops at the first bad value with a std::invalid_argument that says
 * where it is. The element holding the cast and kept marks, each question and each answer have
 * their own reader, and these share the small helpers for marks, whole numbers, ranges and
 * follow-ups. CheckSpeakers comes last, because it needs the questions and the cast together in
 * one QuestionMap.
 */
#include "data/StoryParser.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string>

#include "data/QuestionMap.h"
#include "data/StoryState.h"

namespace StoryParser {

namespace {

// Being noreturn, it lets callers use a value straight after the check that guards it, with no
// else branch.
[[noreturn]] void Fail(int number, const std::string& what)
{
    throw std::invalid_argument("question bank: question " + std::to_string(number) + ": " + what);
}

[[noreturn]] void FailStory(const std::string& what) { throw std::invalid_argument("question bank: story: " + what); }

std::vector<std::string> ReadMarks(const BankJson& value, const std::string& where, int number)
{
    // An empty array is accepted and gives an empty list; order and duplicates are kept as
    // written.
    if (!value.is_array())
        Fail(number, where + " is not an array of mark names");
    std::vector<std::string> marks;
    for (const BankJson& mark : value) {
        // The type is tested first because get<std::string> on another type would throw the JSON
        // library's own exception, without the question number.
        if (!mark.is_string() || !StoryState::ValidMarkName(mark.get<std::string>()))
            Fail(number, where + " holds " + mark.dump() + ", which is not a mark name (a-z, 0-9, _)");
        marks.push_back(mark.get<std::string>());
    }
    return marks;
}

int ReadInt(const BankJson& value, const std::string& where, int number, int lowest, int highest)
{
    // A number written with a fraction is refused even when it is whole, such as 3.0.
    if (!value.is_number_integer())
        Fail(number, where + " is not a whole number");
    // Unsigned values beyond LLONG_MAX are clamped to it, so they fail the range test below. A
    // plain cast would turn 18446744073709551615 into -1, which could pass where negative numbers
    // are allowed.
    const auto read = value.is_number_unsigned() ? static_cast<long long>(std::min<std::uint64_t>(
                                                       value.get<std::uint64_t>(), static_cast<std::uint64_t>(LLONG_MAX)))
                                                 : value.get<std::int64_t>();
    if (read < lowest || read > highest)
        Fail(number, where + " is " + value.dump() + "; it must lie in " + std::to_string(lowest) + " ... " +
                         std::to_string(highest));
    // Both bounds are ints, so the narrowing loses nothing.
    return static_cast<int>(read);
}

FollowUp ReadFollowUp(const BankJson& value, int number, const std::string& where)
{
    if (!value.is_object())
        Fail(number, where + " is not an object");
    FollowUp followUp;
    const BankJson* card = BankMember(value, "card");
    if (!card)
        Fail(number, where + " names no \"card\"");
    followUp.card = ReadInt(*card, where + " \"card\"", number, 0, INT_MAX);
    // Without "days" the follow-up keeps the default span of FollowUp.
    if (const BankJson* days = BankMember(value, "days")) {
        constexpr int Longest = 10000;
        if (days->is_array()) {
            if (days->size() != 2)
                Fail(number, where + " \"days\" must be one number or two, [first, last]");
            followUp.minDays = ReadInt((*days)[0], where + " \"days\"", number, 1, Longest);
            // The first number is the lower limit for the second, so [5, 3] is refused and [3, 3]
            // is accepted.
            followUp.maxDays = ReadInt((*days)[1], where + " \"days\"", number, followUp.minDays, Longest);
        } else {
            // A single number means exactly that day: 4 gives the span 4 to 4.
            followUp.minDays = followUp.maxDays = ReadInt(*days, where + " \"days\"", number, 1, Longest);
        }
    }
    return followUp;
}

IndicatorRange ReadRange(IndicatorType type, const BankJson& value, int number)
{
    const std::string where = "\"range\" of \"" + ToString(type) + "\"";
    if (!value.is_object())
        Fail(number, where + " is not an object with \"min\" and/or \"max\"");
    IndicatorRange range;
    range.type = type;
    // Each side is optional, and one left out keeps the default of IndicatorRange.
    if (const BankJson* min = BankMember(value, "min"))
        range.min = ReadInt(*min, where + " \"min\"", number, INT_MIN, INT_MAX);
    if (const BankJson* max = BankMember(value, "max"))
        range.max = ReadInt(*max, where + " \"max\"", number, INT_MIN, INT_MAX);
    // Equal bounds pass and demand one exact value.
    if (range.min > range.max)
        Fail(number, where + " has \"min\" above \"max\"");
    return range;
}

std::uint32_t ReadColour(const BankJson& value, const std::string& id)
{
    // A value that is not a string becomes an empty text, which fails the length test, so one
    // message covers both mistakes.
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    const bool valid = text.size() == 7 && text[0] == '#' &&
                       std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    if (!valid)
        FailStory("the colour of \"" + id + "\" is " + value.dump() + ", not \"#RRGGBB\"");
    // The six digits are read as one hexadecimal number with red in the highest byte: "#FF8000"
    // gives 0xFF8000. The check above guarantees that stoul neither throws nor stops early.
    return static_cast<std::uint32_t>(std::stoul(text.substr(1), nullptr, 16));
}

} // namespace

bool IsStoryElement(const BankJson& element)
{
    // The first key alone decides, so the emptiness test must come before begin().key().
    return element.is_object() && !element.empty() && element.begin().key() == "story";
}

std::shared_ptr<const StoryTable> ReadStoryElement(const BankJson& element)
{
    auto table = std::make_shared<StoryTable>();
    // Relies on IsStoryElement having accepted the element: the first member is taken without
    // looking at its key.
    const BankJson& story = element.begin().value();
    // A null story is allowed and gives a table with nothing read into it.
    if (story.is_null())
        return table;
    if (!story.is_object())
        FailStory("the element is not an object");
    if (const BankJson* cast = BankMember(story, "cast")) {
        if (!cast->is_object())
            FailStory("\"cast\" is not an object of cast members by id");
        for (auto it = cast->begin(); it != cast->end(); ++it) {
            const std::string& id = it.key();
            // Cast ids obey the same spelling rule as marks.
            if (!StoryState::ValidMarkName(id))
                FailStory("the cast id \"" + id + "\" is not a name of a-z, 0-9 and _");
            if (!it.value().is_object())
                FailStory("the cast member \"" + id + "\" is not an object");
            CastMember member;
            member.id = id;
            // Both texts are mandatory: a missing, non-string or empty value fails alike, with the
            // member's id and the field in the message.
            const auto text = [&](const char* name) {
                const BankJson* value = BankMember(it.value(), name);
                if (!value || !value->is_string() || value->get<std::string>().empty())
                    FailStory("the cast member \"" + id + "\" has no \"" + name + "\" text");
                return value->get<std::string>();
            };
            member.name = text("name");
            member.portrait = text("portrait");
            if (const BankJson* colour = BankMember(it.value(), "colour"))
                member.colour = ReadColour(*colour, id);
            // This has to run before the push_back, or the member would find itself.
            if (table->FindCast(id))
                FailStory("the cast member \"" + id + "\" appears twice");
            table->cast.push_back(std::move(member));
        }
    }
    if (const BankJson* kept = BankMember(story, "kept_marks")) {
        // ReadMarks words its errors for a question, and -1 is no question, so the exception is
        // replaced by one that speaks of the story element.
        try {
            table->keptMarks = ReadMarks(*kept, "\"kept_marks\"", -1);
        } catch (const std::invalid_argument&) {
            FailStory("\"kept_marks\" must be an array of mark names (a-z, 0-9, _)");
        }
        // unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes
        // a, b.
        std::sort(table->keptMarks.begin(), table->keptMarks.end());
        table->keptMarks.erase(std::unique(table->keptMarks.begin(), table->keptMarks.end()), table->keptMarks.end());
    }
    return table;
}

std::shared_ptr<const QuestionStory> ReadQuestionStory(const BankJson& question, int number)
{
    auto story = std::make_shared<QuestionStory>();
    // Set by the presence of a field, not by its content: "requires": [] or "scheduled_only":
    // false still gives the question a story.
    bool any = false;
    if (const BankJson* speaker = BankMember(question, "speaker")) {
        // Only the form is checked here; whether the cast has this id is left to CheckSpeakers.
        if (!speaker->is_string() || speaker->get<std::string>().empty())
            Fail(number, "\"speaker\" is not a cast id");
        story->speaker = speaker->get<std::string>();
        any = true;
    }
    if (const BankJson* marks = BankMember(question, "requires")) {
        story->required = ReadMarks(*marks, "\"requires\"", number);
        any = true;
    }
    if (const BankJson* marks = BankMember(question, "excludes")) {
        story->excluded = ReadMarks(*marks, "\"excludes\"", number);
        any = true;
    }
    if (const BankJson* ranges = BankMember(question, "range")) {
        if (!ranges->is_object())
            Fail(number, "\"range\" is not an object of indicator ranges");
        // Ranges are stored in this fixed order, whatever order the bank lists them in.
        for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                                   IndicatorType::Military, IndicatorType::Science}) {
            std::string name = ToString(type);
            // Lowers the first letter to get the key, so "Finance" is looked up as "finance". The
            // arithmetic holds only for a name that starts with a capital A-Z.
            name[0] = static_cast<char>(name[0] - 'A' + 'a');
            if (const BankJson* range = BankMember(*ranges, name))
                story->ranges.push_back(ReadRange(type, *range, number));
        }
        // The loop above asks for known names only and would pass over a misspelt key in silence.
        // This second pass refuses a key for which no range was read, unless its value is null.
        for (auto it = ranges->begin(); it != ranges->end(); ++it) {
            const bool known = std::any_of(story->ranges.begin(), story->ranges.end(), [&](const IndicatorRange& r) {
                return CORE::NumberText::EqualsIgnoringCase(it.key(), ToString(r.type));
            });
            if (!known && !it.value().is_null())
                Fail(number, "\"range\" names \"" + it.key() + "\", which is not an indicator");
        }
        any = true;
    }
    if (const BankJson* only = BankMember(question, "scheduled_only")) {
        if (!only->is_boolean())
            Fail(number, "\"scheduled_only\" is not true or false");
        story->scheduledOnly = only->get<bool>();
        any = true;
    }
    // Null marks a plain question; QuestionsStorage tests this pointer when it decides whether the
    // bank has a story.
    return any ? story : nullptr;
}

AnswerStory ReadAnswerStory(const BankJson& answer, int number, const std::string& term)
{
    AnswerStory story;
    const std::string where = "answer \"" + term + "\"";
    if (const BankJson* marks = BankMember(answer, "set"))
        story.set = ReadMarks(*marks, "\"set\" of " + where, number);
    if (const BankJson* marks = BankMember(answer, "clear"))
        story.clear = ReadMarks(*marks, "\"clear\" of " + where, number);
    if (const BankJson* follow = BankMember(answer, "follow_up")) {
        // One follow-up may be written as a bare object, several as an array; an empty array adds
        // none.
        if (follow->is_array())
            for (const BankJson& one : *follow)
                story.followUps.push_back(ReadFollowUp(one, number, "\"follow_up\" of " + where));
        else
            story.followUps.push_back(ReadFollowUp(*follow, number, "\"follow_up\" of " + where));
    }
    return story;
}

void CheckSpeakers(const QuestionMap& questions)
{
    const StoryTable& table = questions.Story();
    // Questions without a story or with an empty speaker are passed over, and the first unknown
    // speaker ends the check with an exception.
    for (const auto& [number, question] : questions)
        if (const QuestionStory* story = question->Story(); story && !story->speaker.empty() &&
                                                           !table.FindCast(story->speaker))
            Fail(number, "the speaker \"" + story->speaker + "\" is not in the story element's cast");
}

} // namespace StoryParser
