#include "tools/AutoPlay.h"

#include <algorithm>

#include "data/Balance.h"
#include "data/PlayerData.h"
#include "data/QuestionsStorage.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/StopRequest.h"
#include "tools/AutoPlayStatistics.h"

Engine::Event<const AutoPlayGame&>& AutoPlay::GameFinished()
{
    static Engine::Event<const AutoPlayGame&> event{Engine::WithDefaultHandler{}};
    return event;
}

Engine::Event<const std::string&>& AutoPlay::Finished()
{
    static Engine::Event<const std::string&> event{Engine::WithDefaultHandler{}};
    return event;
}

void AutoPlay::Start()
{
    // The statistics divide by the number of games, and a run of none says nothing about the bank.
    if (m_GamesForPlay < 1) {
        Engine::Log::Error("AutoPlay: m_GamesForPlay is " + std::to_string(m_GamesForPlay) +
                           "; at least 1 game per start value is needed, so nothing is simulated");
        return;
    }
    // A headless run never pauses in the background, so there is nothing to keep running here.
    questionsCountForAllGames.clear();
    maxValue = 2 * m_IndicatorsStartValue;
    Balance::InitData();
    iterationText = gameObject().GetComponent<Engine::Text>();
    bank = AutoPlayBank(QuestionsStorage::AllQuestions());
    // Nothing else draws during the runs, which take one frame: the answers are picked from the
    // shared sequence without its lock, and the sequence goes on from where the runs left it.
    Engine::Random::Borrowed random;

    for (int startValue = FirstStartValue; startValue <= LastStartValue; ++startValue) {
        questionsCountForAllGames.clear();
        m_IndicatorsStartValue = startValue;
        maxValue = 2 * startValue;
        Play(random);
        if (stopped) {
            // A designer's Ctrl-C: the lines so far describe fewer start values than asked for, so
            // they are not given out as the result.
            Engine::Log::Info("AutoPlay: stopped by signal " + std::to_string(Engine::StopRequest::Signal()) +
                              " at start value " + std::to_string(startValue));
            return;
        }
    }
    Engine::Log::Info(finalResult);
    Finished().Raise(finalResult);
}

void AutoPlay::Play(Engine::Random::Borrowed& random)
{
    reportedCut = false;
    for (int game = 0; game < m_GamesForPlay; ++game) {
        if (Engine::StopRequest::Requested()) {
            stopped = true;
            return;
        }
        if (iterationText)
            iterationText->SetText(std::to_string(game));
        questionsCount = 0;
        crimeValue = scienceValue = authorityValue = militaryValue = financeValue = m_IndicatorsStartValue;
        // The draw is keyed by the stored games count, which nothing changes while the simulator runs
        // (it runs within one frame and never finishes a game of the player's): read once per game
        // rather than on every draw, the keys are the same.
        const int gamesCount = PlayerData::GamesCount();
        story.StartReign();
        for (;;) {
            // The story's ranges read the simulator's own values (its crime is the amount added).
            const auto drawn = story.Next(questionsCount, gamesCount,
                                          {financeValue, authorityValue, crimeValue, militaryValue, scienceValue});
            // The pool's places are the bank's, except for a pool that outlived a bank reload.
            if (!bank.Covers(drawn.pool))
                bank = AutoPlayBank(drawn.pool);
            const auto answers = bank.Answers(drawn.place);
            if (answers.empty()) {
                const int number = drawn.pool.AtPlace(drawn.place).first;
                if (std::find(reportedEmptyQuestions.begin(), reportedEmptyQuestions.end(), number) ==
                    reportedEmptyQuestions.end()) {
                    reportedEmptyQuestions.push_back(number);
                    Engine::Log::Error("AutoPlay: question " + std::to_string(number) +
                                       " has no answers; it counts as a day that changes nothing");
                }
            } else {
                const auto pick = random.Range(0, static_cast<int>(answers.size()));
                story.Answered(drawn.pool, drawn.place, pick, questionsCount, gamesCount);
                const AutoPlayBank::Effect& effect = answers[static_cast<std::size_t>(pick)];
                crimeValue += effect.crime;
                militaryValue += effect.military;
                financeValue += effect.finance;
                scienceValue += effect.science;
                authorityValue += effect.authority;
            }
            ++questionsCount;
            crimeValue = std::min(crimeValue, maxValue);
            militaryValue = std::min(militaryValue, maxValue);
            financeValue = std::min(financeValue, maxValue);
            scienceValue = std::min(scienceValue, maxValue);
            authorityValue = std::min(authorityValue, maxValue);
            if (scienceValue < 1 || crimeValue < 1 || militaryValue < 1 || financeValue < 1 || authorityValue < 1)
                break;
            if (questionsCount >= MaxQuestionsPerGame) {
                if (!reportedCut)
                    Engine::Log::Warning("AutoPlay: a game at start value " + std::to_string(m_IndicatorsStartValue) +
                                         " lasted " + std::to_string(MaxQuestionsPerGame) +
                                         " questions without an empty value; such games are cut there");
                reportedCut = true;
                break;
            }
        }
        questionsCountForAllGames.push_back(questionsCount);
        GameFinished().Raise(AutoPlayGame{m_IndicatorsStartValue, game, questionsCount, financeValue, authorityValue,
                                          crimeValue, militaryValue, scienceValue});
    }
    finalResult += AutoPlayStatistics::Line(m_IndicatorsStartValue, questionsCountForAllGames, m_GamesForPlay);
}
