#pragma once
// The balance simulator: plays many games with the question bank and no user, for every common start
// value from 5 to 30, and logs one statistics line per start value. Each day it draws the question the
// game would draw, picks one of its answers at random and applies the deltas to five plain integers;
// crime is added as it stands, values are bounded only from above (twice the start value), and a game
// ends once any value is 0 or below. Everything happens within its first frame. It is meant to sit alone
// in a scene of its own (AutoPlayScene), since it shares the question pool and the draw counter with
// the rest of the process.

#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/objects/GameObject.h"
#include "platform/services/Random.h"
#include "platform/ui/Text.h"
#include "tools/AutoPlayBank.h"
#include "tools/StoryPlay.h"
#include "tools/AutoPlayGame.h"

class AutoPlay : public Engine::Component {
public:
    static constexpr int FirstStartValue = 5;
    static constexpr int LastStartValue = 30;
    // No answer sequence may be able to empty a value; such a game is cut here instead of running forever.
    static constexpr int MaxQuestionsPerGame = 1000;

    // Raised after every simulated game, and once with the statistics text after the last run (not
    // when SIGINT or SIGTERM stopped the runs, which is looked at before every game).
    static Engine::Event<const AutoPlayGame&>& GameFinished();
    static Engine::Event<const std::string&>& Finished();

protected:
    void Start() override;

private:
    friend class AutoPlayScene;

    void Play(Engine::Random::Borrowed& random);

    int m_IndicatorsStartValue = 10;
    int m_GamesForPlay = 1000;
    int questionsCount = 0;
    int crimeValue = 0;
    int scienceValue = 0;
    int authorityValue = 0;
    int militaryValue = 0;
    int financeValue = 0;
    int maxValue = 0;
    std::vector<int> questionsCountForAllGames;
    Engine::Handle<Engine::Text> iterationText;
    std::string finalResult;

    bool reportedCut = false;
    bool stopped = false;
    std::vector<int> reportedEmptyQuestions;
    AutoPlayBank bank;
    // The story as the game plays it; a bank without story fields never reaches it.
    StoryPlay story;
};
