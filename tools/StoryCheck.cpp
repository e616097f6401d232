/*
 * Collects two tables from the bank's answers, which card and answer set a mark and which cards
 * schedule a card, and judges the conditions of each card against them. A search that repeats
 * until nothing new turns up then finds cards no chain of play can reach. Last, the text of a
 * follow-up is compared with the card and answer that led to it. Findings are added to one Result
 * and none of them ends the check early, so a single run shows them together. The cast's names and
 * portraits are handed back unchecked, for the caller to look up.
 */
#include "tools/StoryCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Lengths are counted in bytes. The cut keeps 57 and adds three dots, so the result never exceeds
// 60: a text of 61 comes back as 60, one of 60 unchanged.
std::string Short(const std::string& text)
{
    return text.size() <= 60 ? text : text.substr(0, 57) + "...";
}

// The words that can tie two texts of one story: lower-cased, four letters or more, without a
// plural or possessive "s" and without the words any text of the bank uses.
std::set<std::string> Words(const std::string& text)
{
    static const std::set<std::string> common = {
        "your", "majesty", "with", "that", "this", "they", "them", "their", "have", "has", "been", "from", "will", "would",
        "says", "said", "asks", "wants", "what", "when", "were", "into", "more", "most", "than", "then", "there", "here",
        "every", "each", "only", "also", "very", "about", "after", "before", "other", "some", "could", "should", "just",
        "like", "over", "under", "does", "make", "made", "take", "give", "gives", "keep", "king", "crown", "court",
        "royal", "kingdom", "capital", "people", "want", "half", "still", "even", "already", "which", "whose", "where",
        "while", "those", "these", "himself", "herself", "itself", "nothing", "everyone", "anyone", "someone", "year",
        "years", "days", "week", "time", "again", "once", "now", "new", "old", "says", "asks", "ask", "pay", "paid"};
    std::set<std::string> words;
    std::string word;
    // The possessive goes before the plural, and both before the lookup in the common words:
    // "king's" becomes "king" and is dropped, while "barons" and "baron's" both end as "baron" and
    // so match each other.
    const auto flush = [&] {
        if (word.size() >= 2 && word.compare(word.size() - 2, 2, "'s") == 0)
            word.resize(word.size() - 2);
        // A word of four letters keeps its "s", which is why "says" and "asks" stand in the list
        // whole, while "years" is looked up as "year".
        if (word.size() > 4 && word.back() == 's')
            word.pop_back();
        if (word.size() >= 4 && !common.count(word))
            words.insert(word);
        word.clear();
    };
    for (char c : text) {
        // An apostrophe counts only inside a word, so an opening quote starts none. The casts are
        // needed because isalpha and tolower are undefined for negative char values.
        if (std::isalpha(static_cast<unsigned char>(c)) || (c == '\'' && !word.empty()))
            word.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        else
            flush();
    }
    // A text that ends in a letter has no separator after its last word, so that word is added
    // here. With an empty word this does nothing.
    flush();
    return words;
}

// One follow-up together with the card and the answer it hangs on. The answer is kept as its term
// and turned into English when the chains are written.
struct Link {
    int from;
    std::string answer;
    FollowUp followUp;
};

} // namespace

// The tables of setters and schedulers must be complete before any condition is judged, since a
// mark may be set by a card that comes later in the bank.
StoryCheck::Result StoryCheck::Check(const QuestionMap& bank,
                                     const std::function<std::optional<std::string>(const std::string&)>& englishOf,
                                     const std::vector<int>& highestValue)
{
    Result result;
    std::map<std::string, std::vector<std::pair<int, std::string>>> setters; // mark -> (card, answer)
    std::vector<Link> links;
    for (const auto& [number, question] : bank)
        for (std::size_t i = 0; i < question->Answers().size(); ++i)
            if (const AnswerStory* story = question->AnswerStoryAt(i)) {
                for (const auto& mark : story->set)
                    setters[mark].emplace_back(number, question->Answers()[i].first);
                for (const FollowUp& followUp : story->followUps)
                    links.push_back({number, question->Answers()[i].first, followUp});
            }
    std::map<int, std::vector<int>> scheduledBy;
    // A follow-up to a card outside the bank is reported and left out of scheduledBy, so the keys
    // of that map are cards of the bank.
    for (const Link& link : links) {
        if (!bank.Contains(link.followUp.card))
            result.problems.push_back("question " + std::to_string(link.from) + ": answer " + Quoted(link.answer) +
                                      " schedules card " + std::to_string(link.followUp.card) +
                                      ", which is not in the bank");
        else
            scheduledBy[link.followUp.card].push_back(link.from);
    }

    bool unconditional = false;
    for (const auto& [number, question] : bank) {
        const QuestionStory* story = question->Story();
        // One such card is enough to satisfy the bank-wide check after the loop.
        if (!story || !story->HasConditions()) {
            unconditional = true;
            continue;
        }
        const std::string where = "question " + std::to_string(number);
        for (const auto& mark : story->required)
            if (!setters.count(mark))
                result.problems.push_back(where + " requires the mark " + Quoted(mark) +
                                          ", which no answer sets: it can never be shown");
        for (const auto& mark : story->excluded)
            if (!setters.count(mark))
                result.problems.push_back(where + " excludes the mark " + Quoted(mark) +
                                          ", which no answer sets: is it misspelt?");
        for (const IndicatorRange& range : story->ranges) {
            // The indicator's enum value is its index in highestValue. With a highest value of 40,
            // the range 41 to 50 is reported and 35 to 50 passes, because 35 to 40 can occur. An
            // indicator without an entry is measured against its own range.max, which still
            // catches a minimum above the maximum.
            const auto type = static_cast<std::size_t>(range.type);
            const int highest = type < highestValue.size() ? highestValue[type] : range.max;
            if (range.min > highest || range.max < 1)
                result.problems.push_back(where + ": its " + ToString(range.type) + " range lies outside 1 ... " +
                                          std::to_string(highest) + ", the values a reign can have: it can never be shown");
        }
        if (story->scheduledOnly && !scheduledBy.count(number))
            result.problems.push_back(where + " is shown only when scheduled, and no answer schedules it");
    }
    if (!bank.Empty() && !unconditional)
        result.problems.push_back("bank: every card has conditions, so a reign could reach a day with no card to draw; "
                                  "leave some cards without any");

    // Which cards can be shown, and which marks set: from the cards without required marks, on through
    // the marks their answers set and the follow-ups they schedule.
    std::set<int> shown;
    std::set<std::string> settable;
    // Rounds over the bank go on until one adds no card. If card 1 requires a mark that card 2
    // sets, the first round adds card 2 and the second card 1. It ends because shown only grows
    // and cannot outgrow the bank. Excluded marks and indicator ranges are not weighed here.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [number, question] : bank) {
            if (shown.count(number))
                continue;
            const QuestionStory* story = question->Story();
            const bool marksCanHold =
                !story || std::all_of(story->required.begin(), story->required.end(),
                                      [&](const std::string& mark) { return settable.count(mark) > 0; });
            const bool drawn = marksCanHold && (!story || !story->scheduledOnly);
            // The count test must stay in front: operator[] would otherwise insert an empty list
            // for the card, and the later scheduledBy.count tests would take it for a scheduled
            // one.
            const bool scheduled = marksCanHold && scheduledBy.count(number) &&
                                   std::any_of(scheduledBy[number].begin(), scheduledBy[number].end(),
                                               [&](int from) { return shown.count(from) > 0; });
            if (!drawn && !scheduled)
                continue;
            shown.insert(number);
            grew = true;
            for (std::size_t i = 0; i < question->Answers().size(); ++i)
                if (const AnswerStory* answer = question->AnswerStoryAt(i))
                    for (const auto& mark : answer->set)
                        settable.insert(mark);
        }
    }
    for (const auto& [number, question] : bank)
        if (!shown.count(number)) {
            const QuestionStory* story = question->Story();
            // Cards with a direct cause were named by the checks above. If card 5 needs a mark
            // that card 6 alone sets, and card 6 needs a mark nobody sets, card 6 was reported
            // there and card 5 is reported here.
            const bool reported = story && (std::any_of(story->required.begin(), story->required.end(),
                                                        [&](const std::string& mark) { return !setters.count(mark); }) ||
                                            (story->scheduledOnly && !scheduledBy.count(number)));
            if (!reported)
                result.problems.push_back("question " + std::to_string(number) +
                                          " can never be shown: the cards that open it can never be shown themselves");
        }

    // The follow-ups' texts, and the chains for reading.
    for (const Link& link : links) {
        const Question* from = bank.Find(link.from);
        const Question* to = bank.Find(link.followUp.card);
        if (!from || !to)
            continue;
        const std::string fromText = from->Texts().en, toText = to->Texts().en;
        // A term missing from the table stands in for its own text, so the chain stays readable
        // and its words still count.
        const std::string answerText = englishOf(link.answer).value_or(link.answer);
        auto before = Words(fromText);
        for (const auto& word : Words(answerText))
            before.insert(word);
        std::vector<std::string> shared;
        // The set is walked in alphabetical order, so the word named in the chain line is the
        // alphabetically first one shared.
        for (const auto& word : Words(toText))
            if (before.count(word))
                shared.push_back(word);
        const std::string days = link.followUp.minDays == link.followUp.maxDays
                                     ? std::to_string(link.followUp.minDays)
                                     : std::to_string(link.followUp.minDays) + "-" + std::to_string(link.followUp.maxDays);
        result.chains.push_back(std::to_string(link.from) + " " + Quoted(Short(fromText)) + " --" + answerText + "--> " +
                                days + " days later " + std::to_string(link.followUp.card) + " " + Quoted(Short(toText)) +
                                (shared.empty() ? std::string() : " (sharing: " + shared.front() + ")"));
        if (shared.empty())
            result.problems.push_back("question " + std::to_string(link.followUp.card) + ", the follow-up of " +
                                      std::to_string(link.from) + "'s " + Quoted(link.answer) +
                                      ", shares no name or word with that card and answer: do their texts tell one story?");
    }
    // The walk goes over marks that some answer sets. A mark that is required but never set has no
    // line here and appears among the problems instead.
    for (const auto& [mark, list] : setters) {
        std::string opens, holds;
        for (const auto& [number, question] : bank)
            if (const QuestionStory* story = question->Story()) {
                if (std::count(story->required.begin(), story->required.end(), mark))
                    opens += " " + std::to_string(number);
                if (std::count(story->excluded.begin(), story->excluded.end(), mark))
                    holds += " " + std::to_string(number);
            }
        std::string by;
        for (const auto& [number, answer] : list)
            by += (by.empty() ? "" : ", ") + std::to_string(number) + " " + Quoted(answer);
        // A mark no card asks for is mentioned in its line but is not counted as a problem.
        result.chains.push_back("mark " + Quoted(mark) + (bank.Story().IsKept(mark) ? " (kept across reigns)" : "") +
                                ": set by " + by + (opens.empty() ? "" : "; opens" + opens) +
                                (holds.empty() ? "" : "; holds back" + holds) +
                                (opens.empty() && holds.empty() ? "; no card asks for it" : ""));
    }
    // One entry a member in cast order, repeats included, so the same index in both lists means
    // the same member.
    for (const CastMember& member : bank.Story().cast) {
        result.nameTerms.push_back(member.name);
        result.portraits.push_back(member.portrait);
    }
    return result;
}
