#pragma once
// Reads the bank's story fields; everything the story layer adds to the bank's JSON is read here.
//
// On a question object (beside "question" and "answers"):
//   "speaker": "mott"                      a cast id of the story element
//   "requires": ["nephew_appointed"]       marks that must all be set
//   "excludes": ["nephew_refused"]         marks that must not be set
//   "range": {"finance": {"max": 6}}       indicator values ("min", "max", inclusive) as the bars show them
//   "scheduled_only": true                 never drawn; shown only as a follow-up
// On an answer object (beside the five deltas):
//   "set": ["nephew_appointed"], "clear": ["nephew_refused"]
//   "follow_up": {"card": 481, "days": [3, 6]}   (or "days": 3; or an array of such objects)
// One element of the bank array may be the story element instead of a question:
//   {"story": {"cast": {"mott": {"name": "cast_mott", "portrait": "portrait_mott", "colour": "#C9A227"}},
//              "kept_marks": ["fox_caught"]}}
// Errors are std::invalid_argument naming the question, as the rest of the bank reader's.

#include <memory>

#include "data/AnswerStory.h"
#include "data/BankJson.h"
#include "data/QuestionStory.h"
#include "data/StoryTable.h"

class QuestionMap;

namespace StoryParser {

// Whether the element is the story element (its first member is "story").
bool IsStoryElement(const BankJson& element);
std::shared_ptr<const StoryTable> ReadStoryElement(const BankJson& element);
// nullptr when the question object has no story field.
std::shared_ptr<const QuestionStory> ReadQuestionStory(const BankJson& question, int number);
// Empty when the answer object has no story field.
AnswerStory ReadAnswerStory(const BankJson& answer, int number, const std::string& term);
// After the whole bank is read: every speaker is in the cast.
void CheckSpeakers(const QuestionMap& questions);

} // namespace StoryParser
