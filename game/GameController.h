#pragma once
// Runs the day loop of the game scene: builds the indicator widgets, starts or resumes a game, shows
// one card per day, applies the chosen answer, advances the day and ends the game when an indicator
// is empty. Everything a game needs to resume is written to the player record as it happens, each step
// in one write batch: the answer (indicator values, the day count it earns and the mark that the card
// was answered), the next draw, the game over. A game left between two of them resumes from the last:
// after an answered card it goes on with the next card or the game over, never asking the card again.
// The story state (marks, scheduled cards) is written in the answer's batch and in the draw's; a card
// scheduled for the day takes the drawn card's place. A new game forgets the last reign's marks and
// schedule (they stay stored until then), never the kept marks.

#include <memory>
#include <optional>
#include <vector>

#include "core/SingletonGameObject.h"
#include "data/AnswerStory.h"
#include "hub/Direction.h"
#include "hub/IndicatorsValues.h"
#include "data/Question.h"
#include "game/IndicatorSettings.h"
#include "platform/events/Connection.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/scenes/Template.h"

class Indicator;
class QuestionPanel;
struct SceneSetup;

class GameController : public CORE::SingletonGameObject<GameController> {
public:
    void StartGame();
    void RestartGame();

    int Days() const { return days; }
    QuestionPanel* CurrentQuestion() const;
    std::vector<Indicator*> Indicators() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    friend struct SceneSetup;
    void OnAnswer(IndicatorsValues values, Direction direction);
    void CreateNewQuestion();
    // Draws and records the day's question inside the caller's write batch; the card is made later.
    std::shared_ptr<const Question> DrawQuestion();
    void RestoreQuestion();
    // After the wait of an answer that left every indicator above 0, or on resuming after such an
    // answer: the day is counted and the next card drawn, together.
    void NextDay();
    Indicator* FirstEmptyIndicator() const;
    void CreateQuestionPanel(std::shared_ptr<const Question> question);
    // The answer given to the card on screen: its position in the bank's order (-1 for an answer event
    // that is not one of the card's buttons) and its story.
    struct AnsweredCard {
        int index = -1;
        std::optional<AnswerStory> story;
    };
    Engine::Routine CheckGameProgress(IndicatorsValues values, AnsweredCard answered);
    Engine::Routine gameOver(Engine::Handle<Indicator> emptyIndicator);

    Engine::Handle<Engine::Transform> m_QuestionParent;
    std::vector<IndicatorSettingsRef> m_IndicatorsSettings;
    Engine::TemplateRef m_IndicatorTemplate;
    Engine::Handle<Engine::Transform> m_IndicatorsParent;
    int days = 1;
    std::vector<Engine::Handle<Indicator>> indicators;
    Engine::Handle<QuestionPanel> currentQuestion;
    Engine::ScopedConnection answers;
};
