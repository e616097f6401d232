#include "game/GameController.h"

#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "game/ActionController.h"
#include "game/Indicator.h"
#include "game/QuestionPanel.h"
#include "game/QuestionPanelSpawner.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Log.h"

void GameController::Start()
{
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
    ActionController::AnswerButtonPressed.Subscribe(this, &GameController::OnAnswer);
    subscribed = true;
    ActionController::OpenStartDialog(false);
}

void GameController::OnDestroy()
{
    if (subscribed)
        ActionController::AnswerButtonPressed.Unsubscribe(this, &GameController::OnAnswer);
    subscribed = false;
}

QuestionPanel* GameController::CurrentQuestion() const { return currentQuestion.Get(); }

std::vector<Indicator*> GameController::Indicators() const
{
    std::vector<Indicator*> live;
    for (const auto& indicator : indicators)
        if (Indicator* widget = indicator.Get())
            live.push_back(widget);
    return live;
}

void GameController::StartGame()
{
    const bool restore = PlayerData::CurrentQuestionID() >= 0;
    for (Indicator* indicator : Indicators()) {
        indicator->Clear();
        indicator->SetValue(restore);
    }
    if (restore) {
        days = PlayerData::DaysPerGameCount();
        RestoreQuestion();
    } else {
        days = 0;
        CreateNewQuestion();
    }
    ActionController::GameStart(PlayerData::GamesCount(), restore);
}

void GameController::RestartGame()
{
    PlayerData::SetCurrentQuestionID(-1);
    PlayerData::SetDaysPerGameCount(1);
    if (QuestionPanel* card = currentQuestion.Get())
        card->HidePanel(Direction::Left);
}

void GameController::CreateNewQuestion()
{
    auto [number, question] = QuestionsStorage::GetRandomQuestion();
    PlayerData::AddExcludedQuestion(number);
    PlayerData::SetCurrentQuestionID(number);
    CreateQuestionPanel(std::move(question));
}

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
    ActionController::DaysChanged(days);
}

void GameController::OnAnswer(IndicatorsValues values, Direction direction)
{
    QuestionPanel* card = currentQuestion.Get();
    if (!card)
        return;
    card->HidePanel(direction);
    StartRoutine(CheckGameProgress(values), "CheckGameProgress");
}

Engine::Routine GameController::CheckGameProgress(IndicatorsValues values)
{
    Engine::Log::Info("Answer Pressed = " + values.ToDebugString());
    for (Indicator* indicator : Indicators())
        indicator->ChangeValue(values.GetIndicatorValue(indicator->Type()), false);
    co_await Engine::WaitForSeconds(1.0f);
    for (Indicator* indicator : Indicators())
        if (indicator->CurrentValue() <= 0) {
            StartRoutine(gameOver(Engine::Handle<Indicator>(indicator)), "gameOver");
            co_return;
        }
    days += 1;
    PlayerData::SetDaysPerGameCount(days);
    CreateNewQuestion();
}

Engine::Routine GameController::gameOver(Engine::Handle<Indicator> emptyIndicator)
{
    PlayerData::SetCurrentQuestionID(-1);
    const bool isRecord = days > PlayerData::MaxDaysPerGameCount();
    if (isRecord)
        PlayerData::SetMaxDaysPerGameCount(days);
    PlayerData::SetAllDaysCount(PlayerData::AllDaysCount() + days);
    PlayerData::SetDaysPerGameCount(0);
    PlayerData::SetGamesCount(PlayerData::GamesCount() + 1);
    if (QuestionPanel* card = currentQuestion.Get())
        card->HidePanel(Direction::Left);
    const std::string indicatorName = emptyIndicator ? ToString(emptyIndicator->Type()) : std::string();
    co_await Engine::WaitForSeconds(0.2f);
    ActionController::GameOver(days, indicatorName);
    ActionController::OpenGameOverDialog(days, isRecord);
}
