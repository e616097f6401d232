/*
 * Runs the game day by day: it creates the indicators, starts or resumes a game, draws cards,
 * applies answers and ends the game once an indicator is empty. OnAnswer starts CheckGameProgress,
 * which stores the answer, waits, and then goes on to NextDay or gameOver. Related writes to
 * PlayerData share one WriteBatch, so StartGame can tell from the stored question, the answered
 * record and the indicator values where the game was left. The member days is the running day;
 * during play its stored copy catches up when NextDay draws the following card.
 */
#include "game/GameController.h"

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/DataStore.h"

#include "data/Chronicle.h"
#include "data/PlayerData.h"
#include "data/Ruler.h"
#include "data/QuestionsStorage.h"
#include "data/StoryState.h"
#include "hub/ActionController.h"
#include "game/Indicator.h"
#include "game/QuestionPanel.h"
#include "game/QuestionPanelSpawner.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"

void GameController::Start()
{
    // Makes one widget for each usable settings entry; an entry without settings is skipped, so
    // there may be fewer indicators than entries.
    for (const IndicatorSettingsRef& settings : m_IndicatorsSettings) {
        if (!m_IndicatorTemplate || !settings)
            continue;
        Engine::GameObject* widget = m_IndicatorTemplate->Instantiate(m_IndicatorsParent.Get(), false);
        if (Indicator* indicator = widget->GetComponent<Indicator>()) {
            indicator->Create(settings);
            indicators.emplace_back(indicator);
        } else {
            Engine::Log::Error("The indicator template '" + m_IndicatorTemplate->Name() + "' has no Indicator");
        }
    }
    // Start only listens and opens the dialog; no card is drawn until StartGame runs.
    answers = ActionController::AnswerButtonPressed.Subscribe(this, &GameController::OnAnswer);
    ActionController::OpenStartDialog(false);
}

void GameController::OnDestroy()
{
    // Without this an answer event could still call into a destroyed controller.
    answers.Disconnect();
}

QuestionPanel* GameController::CurrentQuestion() const { return currentQuestion.Get(); }

// Widgets that are gone are left out, so callers may use the pointers without a null check. The
// list is built afresh on each call and should not be kept across a wait.
std::vector<Indicator*> GameController::Indicators() const
{
    std::vector<Indicator*> live;
    for (const auto& indicator : indicators)
        if (Indicator* widget = indicator.Get())
            live.push_back(widget);
    return live;
}

namespace {

// Adds in 64 bits and clamps, so a count already at 2147483647 stays there instead of overflowing,
// which for int is undefined behaviour.
int SaturatingAdd(int a, int b)
{
    const long long sum = static_cast<long long>(a) + b;
    return sum > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
         : sum < std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                 : static_cast<int>(sum);
}

using Batch = CORE::DataStore::WriteBatch;

// The stored state of the game in progress, as one log line. Each step of the day loop logs it inside
// its write batch, before the commit, so the log holds every step that may have reached the disk.
std::string StoredState()
{
    std::string text = "question " + std::to_string(PlayerData::CurrentQuestionID()) + ", day " +
                       std::to_string(PlayerData::DaysPerGameCount()) + ", values ";
    for (IndicatorType type : {IndicatorType::Finance, IndicatorType::Authority, IndicatorType::Crime,
                               IndicatorType::Military, IndicatorType::Science}) {
        if (type != IndicatorType::Finance)
            text += ',';
        text += std::to_string(PlayerData::GetIndicatorValue(type));
    }
    // This record is what separates a card still waiting for its answer from one answered just
    // before the game was left.
    const auto answered = PlayerData::Answered();
    text += answered ? ", answered " + std::to_string(answered->questionID) + " day " + std::to_string(answered->days)
                     : std::string(", not answered");
    if (QuestionsStorage::StoryInBank())
        if (const std::string story = StoryState::Stored().Text(); !story.empty())
            text += "; story: " + story;
    return text;
}

bool SameValues(const IndicatorsValues& a, const IndicatorsValues& b)
{
    for (int type = 0; type < 5; ++type)
        if (a.GetIndicatorValue(static_cast<IndicatorType>(type)) != b.GetIndicatorValue(static_cast<IndicatorType>(type)))
            return false;
    return true;
}

// The bank's position of the answer given. The card places its buttons in the reverse of the bank's
// order, the first carrying direction 0, so the direction names the button; an answer event raised by
// other code with another direction is matched by its values (no two answers of a card are alike,
// which the bank check asks), the first such answer when they are.
std::optional<std::size_t> AnswerIndex(const Question& question, Direction direction, const IndicatorsValues& values)
{
    const auto& answers = question.Answers();
    std::optional<std::size_t> index;
    const auto side = static_cast<std::size_t>(direction);
    // With two answers, direction 0 means answers[1] and direction 1 means answers[0]. The values
    // must agree as well; otherwise the search below goes through the answers in bank order. The
    // size check comes first, so the subtraction cannot wrap.
    if (side < answers.size() && SameValues(answers[answers.size() - 1 - side].second, values))
        index = answers.size() - 1 - side;
    for (std::size_t i = 0; i < answers.size() && !index; ++i)
        if (SameValues(answers[i].second, values))
            index = i;
    return index;
}

// Called after the write batch has closed, so listeners hear of an achievement only once its step
// has been written.
void Announce(const std::vector<std::string>& achievements)
{
    for (const std::string& id : achievements)
        ActionController::AchievementUnlocked(id);
}

} // namespace

// Zero or less counts as empty. When one answer empties several indicators, the first in creation
// order is the one that names the ending.
Indicator* GameController::FirstEmptyIndicator() const
{
    for (Indicator* indicator : Indicators())
        if (indicator->CurrentValue() <= 0)
            return indicator;
    return nullptr;
}

void GameController::StartGame()
{
    // A routine of an earlier game would draw or end over the one starting now.
    StopRoutine("CheckGameProgress");
    StopRoutine("gameOver");
    // A negative number means that no game is in progress; RestartGame and gameOver both leave -1
    // here.
    const int stored = PlayerData::CurrentQuestionID();
    const bool restore = stored >= 0;
    std::shared_ptr<const Question> question;
    {
        Batch batch; // the start values of a new game, or the stored values written back
        for (Indicator* indicator : Indicators()) {
            indicator->Clear();
            indicator->SetValue(restore);
        }
        // The reset, the new ruler and the first card belong to the same batch as the start
        // values, so a stored question cannot appear without the rest of its new game.
        if (!restore) {
            days = 0;
            PlayerData::SetDaysPerGameCount(0);
            PlayerData::ClearAnswered();
            // The old reign's marks and schedule have to go before DrawQuestion, which reads the
            // stored story; otherwise a card due in the last reign could open this one.
            StoryState story = StoryState::Stored();
            if (!story.Marks().empty() || !story.schedule.empty()) {
                story.StartReign();
                story.Store();
            }
            Ruler::Crown(Ruler::Next());
            Chronicle::StartReign();
            question = DrawQuestion();
            Engine::Log::Info("GameController: a new game starts: " + StoredState());
        }
    }
    if (!restore) {
        CreateQuestionPanel(std::move(question));
        ActionController::GameStart(PlayerData::GamesCount(), false);
        return;
    }

    Engine::Log::Info("GameController: the stored game resumes: " + StoredState());
    if (!Ruler::Current()) {
        // A game saved before reigns had rulers: it is crowned now.
        Batch batch;
        Ruler::Crown(Ruler::Next());
    }
    days = PlayerData::DaysPerGameCount();
    // The record counts only when it names the stored question. Its day is already the one after
    // the answer: for a card answered on day 4 the stored day is still 4 but the record says 5,
    // and the game resumes with 5.
    const auto answered = PlayerData::Answered();
    const bool wasAnswered = answered && answered->questionID == stored;
    if (wasAnswered)
        days = answered->days;
    // Checked before wasAnswered is acted on, because a fatal answer leaves an answered record too
    // and would otherwise lead to another card.
    Indicator* empty = FirstEmptyIndicator();
    if (empty) {
        // The game was left after its fatal answer: it ends now, as it would have then.
        Engine::Log::Info("GameController: the stored game on question " + std::to_string(stored) +
                          " has an empty indicator; it ends now");
        ActionController::GameStart(PlayerData::GamesCount(), true);
        StartRoutine(gameOver(Engine::Handle<Indicator>(empty)), "gameOver");
        return;
    }
    if (wasAnswered) {
        Engine::Log::Info("GameController: question " + std::to_string(stored) +
                          " was answered before the game was left; the game goes on with the next card");
        // days already holds the next day here, so it is not raised again.
        NextDay();
    } else if (!QuestionsStorage::AllQuestions().Contains(stored)) {
        Engine::Log::Warning("GameController: the stored question " + std::to_string(stored) +
                             " is not in the question bank; a fresh card is drawn");
        // The day stays as it was, since the lost card was never answered.
        CreateNewQuestion();
    } else {
        Engine::Log::Info("GameController: the game resumes on question " + std::to_string(stored) + ", day " +
                          std::to_string(days));
        RestoreQuestion();
    }
    ActionController::GameStart(PlayerData::GamesCount(), true);
}

void GameController::RestartGame()
{
    // An answer's routines still under way would bring the abandoned game back, or count it.
    StopRoutine("CheckGameProgress");
    StopRoutine("gameOver");
    {
        Batch batch;
        // With -1 stored, the next StartGame begins a new game. The games count, the best and the
        // total days are not touched, so an abandoned game leaves no trace in them.
        PlayerData::SetCurrentQuestionID(-1);
        PlayerData::SetDaysPerGameCount(1);
        PlayerData::ClearAnswered();
        Engine::Log::Info("GameController: the game is abandoned: " + StoredState());
    }
    if (QuestionPanel* card = currentQuestion.Get())
        card->HidePanel(Direction::Left);
}

// Picks the card and records it as the current question, but shows nothing. Each caller holds a
// write batch around it, so the choice, the exclusion and the changed schedule are stored
// together. With a story in the bank, a due scheduled card goes before a random one.
std::shared_ptr<const Question> GameController::DrawQuestion()
{
    if (!QuestionsStorage::StoryInBank()) {
        auto [number, question] = QuestionsStorage::GetRandomQuestion();
        PlayerData::AddExcludedQuestion(number);
        PlayerData::SetCurrentQuestionID(number);
        return std::move(question);
    }
    StoryState story = StoryState::Stored();
    // The bars' values, which each answer stored as it changed them.
    std::array<int, 5> values{};
    // An indicator whose type lies outside the five is ignored, and a type without a live widget
    // counts as 0.
    for (Indicator* indicator : Indicators())
        if (const auto type = static_cast<std::size_t>(indicator->Type()); type < values.size())
            values[type] = indicator->CurrentValue();
    story.indicators = values;
    std::vector<int> dropped;
    // A due card is shown if the bank has it and its story conditions, if any, hold for the state
    // as it is now, not as it was when the card was scheduled. Refused cards are used up too, and
    // the search goes on to the next due one.
    const auto due = story.TakeDue(days, [&](int card) {
        const Question* question = QuestionsStorage::AllQuestions().Find(card);
        return question && (!question->Story() || question->Story()->Hold(story));
    }, &dropped);
    for (int card : dropped)
        Engine::Log::Info("GameController: the scheduled card " + std::to_string(card) +
                          (QuestionsStorage::AllQuestions().Contains(card) ? " no longer fits the story; it is dropped"
                                                                           : " is not in the question bank; it is dropped"));
    // TakeDue changed only the copy in memory. Without storing it the same card would be due again
    // at the next draw; when nothing was taken or dropped there is nothing to write.
    if (due || !dropped.empty())
        story.Store();
    if (due) {
        Engine::Log::Info("GameController: the scheduled card " + std::to_string(*due) + " takes day " +
                          std::to_string(days) + "'s place");
        if (QuestionsStorage::TakeFromPool(*due))
            PlayerData::AddExcludedQuestion(*due);
        PlayerData::SetCurrentQuestionID(*due);
        return QuestionsStorage::GetQuestion(*due);
    }
    // The story is passed on with its indicators filled in, so the random draw can check marks and
    // ranges as well.
    auto [number, question] = QuestionsStorage::GetRandomQuestion(story);
    PlayerData::AddExcludedQuestion(number);
    PlayerData::SetCurrentQuestionID(number);
    return std::move(question);
}

// Replaces a card without touching the day or the answered record, unlike NextDay. The panel is
// made after the batch has closed, so the card on screen is one already recorded.
void GameController::CreateNewQuestion()
{
    std::shared_ptr<const Question> question;
    {
        Batch batch;
        question = DrawQuestion();
        Engine::Log::Info("GameController: a card is drawn: " + StoredState());
    }
    CreateQuestionPanel(std::move(question));
}

// Expects days to have been advanced by the caller. The new day, the cleared record and the new
// card are one step: storing the day or the card without the others would make a resumed game
// repeat or lose a day.
void GameController::NextDay()
{
    std::shared_ptr<const Question> question;
    {
        Batch batch;
        PlayerData::SetDaysPerGameCount(days);
        PlayerData::ClearAnswered();
        question = DrawQuestion();
        Engine::Log::Info("GameController: the next day's card is drawn: " + StoredState());
    }
    CreateQuestionPanel(std::move(question));
}

// Writes nothing: the card was recorded and excluded when it was first drawn.
void GameController::RestoreQuestion() { CreateQuestionPanel(QuestionsStorage::GetQuestion(PlayerData::CurrentQuestionID())); }

void GameController::CreateQuestionPanel(std::shared_ptr<const Question> question)
{
    if (Engine::Transform* parent = m_QuestionParent.Get())
        for (Engine::GameObject* child : std::vector<Engine::GameObject*>(parent->gameObject().Children()))
            Engine::Destroy(child);
    QuestionPanel* card = QuestionPanelSpawner::Instance().Get(std::move(question));
    currentQuestion = card;
    if (card) {
        card->transform().SetParent(m_QuestionParent.Get(), false);
        card->Show();
    }
    // Sent even when no panel could be had, so the day shown still follows days.
    ActionController::DaysChanged(days);
}

void GameController::OnAnswer(IndicatorsValues values, Direction direction)
{
    // An answer that arrives when no card is live is ignored.
    QuestionPanel* card = currentQuestion.Get();
    if (!card)
        return;
    // The answer's place and story are copied now, because the routine goes on after the card has
    // been hidden and replaced. An answer that matches none in the bank still moves the
    // indicators, but carries no story.
    AnsweredCard answered;
    if (const Question* question = card->CurrentQuestion())
        if (const auto index = AnswerIndex(*question, direction, values)) {
            answered.index = static_cast<int>(*index);
            if (const AnswerStory* story = question->AnswerStoryAt(*index))
                answered.story = *story;
        }
    card->HidePanel(direction);
    StartRoutine(CheckGameProgress(values, std::move(answered)), "CheckGameProgress");
}

// The parameters are taken by value since the coroutine outlives the call that started it;
// answerStory refers to the copy held in its own frame.
Engine::Routine GameController::CheckGameProgress(IndicatorsValues values, AnsweredCard answered)
{
    Engine::Log::Info("Answer Pressed = " + values.ToDebugString());
    const std::optional<AnswerStory>& answerStory = answered.story;
    std::vector<std::string> unlocked;
    {
        Batch batch; // the answer is one durable step
        for (Indicator* indicator : Indicators())
            indicator->ChangeValue(values.GetIndicatorValue(indicator->Type()), false);
        // Must follow the changes above, as it looks at the new values. An answer on day 7 records
        // day 8, or stays at 7 if it was fatal. The member days is left alone until the wait is
        // over, because the story and the chronicle below still need the day of the answer.
        const int daysAfter = FirstEmptyIndicator() ? days : SaturatingAdd(days, 1);
        PlayerData::SetAnswered({PlayerData::CurrentQuestionID(), daysAfter});
        if (answerStory) {
            StoryState story = StoryState::Stored();
            // Counted from the day of the answer: a follow-up after one day, given on day 7, is
            // due on day 8, the next card drawn.
            story.Apply(*answerStory, QuestionsStorage::AllQuestions().Story(), days, PlayerData::GamesCount());
            story.Store();
        }
        if (answered.index >= 0) {
            Chronicle::Answer answer{PlayerData::CurrentQuestionID(), answered.index,
                                     answerStory && !answerStory->set.empty(), days, daysAfter,
                                     FirstEmptyIndicator() != nullptr, {}};
            for (std::size_t i = 0; i < answer.values.size(); ++i)
                answer.values[i] = PlayerData::GetIndicatorValue(static_cast<IndicatorType>(i));
            // The story is read back after Store, so the chronicle sees the marks this answer has
            // just set.
            unlocked = Chronicle::OnAnswer(answer, StoryState::Stored());
        }
        Engine::Log::Info("GameController: the card is answered: " + StoredState());
    }
    Announce(unlocked);
    // The batch is closed before this wait, so no write is held back during it. StartGame and
    // RestartGame can stop the routine here, and the answer is by then already recorded.
    co_await Engine::WaitForSeconds(1.0f);
    if (Indicator* empty = FirstEmptyIndicator()) {
        StartRoutine(gameOver(Engine::Handle<Indicator>(empty)), "gameOver");
        co_return;
    }
    // Arrives at the same day as daysAfter above, so playing on and resuming from the record
    // agree.
    days = SaturatingAdd(days, 1);
    NextDay();
}

// Takes a handle, not a pointer, since the widget may be gone by the time the routine uses it.
Engine::Routine GameController::gameOver(Engine::Handle<Indicator> emptyIndicator)
{
    if (QuestionPanel* card = currentQuestion.Get())
        card->HidePanel(Direction::Left);
    // Name and type are read before the wait, while the widget is more likely to be there; if it
    // is already gone, the name is empty and the type falls back to Finance.
    const std::string indicatorName = emptyIndicator ? ToString(emptyIndicator->Type()) : std::string();
    const IndicatorType indicatorType = emptyIndicator ? emptyIndicator->Type() : IndicatorType::Finance;
    co_await Engine::WaitForSeconds(0.2f);
    // Stored together and only now: a game left (or abandoned with New game) before this point is
    // not counted, and on resuming it ends here again.
    bool isRecord = false;
    Chronicle::Ended ended;
    {
        Batch batch;
        PlayerData::SetCurrentQuestionID(-1);
        // Compared before the best is overwritten, and strictly: with a best of 12, a game of 12
        // days is no record and one of 13 is.
        isRecord = days > PlayerData::MaxDaysPerGameCount();
        if (isRecord)
            PlayerData::SetMaxDaysPerGameCount(days);
        PlayerData::SetAllDaysCount(SaturatingAdd(PlayerData::AllDaysCount(), days));
        PlayerData::SetDaysPerGameCount(0);
        PlayerData::SetGamesCount(SaturatingAdd(PlayerData::GamesCount(), 1));
        PlayerData::ClearAnswered();
        ended = Chronicle::OnGameOver(days, indicatorType, StoryState::Stored());
        Engine::Log::Info("GameController: the game is over after " + std::to_string(days) + " days: games " +
                          std::to_string(PlayerData::GamesCount()) + ", best " +
                          std::to_string(PlayerData::MaxDaysPerGameCount()) + ", total days " +
                          std::to_string(PlayerData::AllDaysCount()));
    }
    // The dialogs and listeners are told after the batch, from values kept in locals, because the
    // stored day has already been reset to 0.
    ActionController::ReignEnded(ended.ending, ended.isNew);
    ActionController::GameOver(days, indicatorName);
    ActionController::OpenGameOverDialog(days, isRecord);
    Announce(ended.unlocked);
}
