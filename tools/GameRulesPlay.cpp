/*
 * Simulates whole games: draw a card, choose an answer, move the indicator values, stop once one
 * is empty. The constructor turns the rules into indicators, a table parallel to them that
 * ApplyEffect reads. PlayGame asks story for a card, has PickAnswer choose among the bank's
 * effects at that place, applies the choice to values and reports it back to story. gamesCount and
 * story carry over from game to game until StartFreshInstallation clears them.
 */
#include "tools/GameRulesPlay.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "app/scenes/GameScene.h"
#include "core/Pseudorandom.h"
#include "data/QuestionsStorage.h"
#include "platform/services/Log.h"

std::string_view ToString(PlayerModel model)
{
    return model == PlayerModel::Thoughtful ? "thoughtful" : "random";
}

namespace {

// A rule without a maximum gets twice its start value: 50 gives 100. The doubling is done in 64
// bits so that a large start value can't overflow, and a negative one gives 0.
int BoundOf(const IndicatorRule& rule)
{
    if (rule.maxValue > 0)
        return rule.maxValue;
    const std::int64_t twice = 2 * static_cast<std::int64_t>(rule.startValue);
    return static_cast<int>(std::clamp<std::int64_t>(twice, 0, std::numeric_limits<int>::max()));
}

// The indicator's ChangeValue: a delta of 0 changes nothing, anything else moves the value and clamps
// it into 0 ... the bound.
int Changed(int value, int delta, int bound)
{
    if (delta == 0)
        return value;
    // Widened first, since the sum may not fit an int. With a bound of 100, 95 + 10 gives 100 and
    // 5 - 10 gives 0.
    const std::int64_t moved = static_cast<std::int64_t>(value) + delta;
    if (moved < 0)
        return 0;
    return moved > bound ? bound : static_cast<int>(moved);
}

} // namespace

GameRulesPlay::GameRulesPlay(std::vector<IndicatorRule> rules, PlayerModel model, unsigned seed)
    : rules(std::move(rules)), model(model), random(seed)
{
    using Effect = AutoPlayBank::Effect;
    // The parameter shares the member's name and was moved from above, so the loop must read
    // this->rules.
    for (const auto& rule : this->rules) {
        Indicator indicator{nullptr, 1, BoundOf(rule)};
        switch (rule.type) {
        case IndicatorType::Finance: indicator.delta = &Effect::finance; break;
        case IndicatorType::Authority: indicator.delta = &Effect::authority; break;
        case IndicatorType::Crime:
            indicator.delta = &Effect::crime;
            indicator.sign = -1;
            break;
        case IndicatorType::Military: indicator.delta = &Effect::military; break;
        case IndicatorType::Science: indicator.delta = &Effect::science; break;
        }
        indicators.push_back(indicator);
    }
}

std::vector<IndicatorRule> GameRulesPlay::FromGame()
{
    std::vector<IndicatorRule> found;
    for (const auto& settings : GameScene::IndicatorsSettings())
        found.push_back({settings->Type(), settings->StartValue(), settings->MaxValue()});
    return found;
}

void GameRulesPlay::StartFreshInstallation()
{
    // random is not reseeded here, so a later installation goes on in the same sequence of picks.
    QuestionsStorage::SetQuestions(QuestionsStorage::AllQuestions());
    CORE::Pseudorandom::ResetCounter();
    gamesCount = 0;
    story.Reset();
}

void GameRulesPlay::Apply(const std::vector<IndicatorRule>& rules, const IndicatorsValues& answer,
                          std::vector<int>& values)
{
    for (std::size_t i = 0; i < rules.size(); ++i)
        values[i] = Changed(values[i], answer.GetIndicatorValue(rules[i].type), BoundOf(rules[i]));
}

void GameRulesPlay::ApplyEffect(const AutoPlayBank::Effect& answer, std::vector<int>& values) const
{
    // GetIndicatorValue's deltas: crime negated, nothing for a type outside the five.
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        const Indicator& indicator = indicators[i];
        const int delta = indicator.delta ? indicator.sign * (answer.*indicator.delta) : 0;
        values[i] = Changed(values[i], delta, indicator.bound);
    }
}

int GameRulesPlay::PickAnswer(std::span<const AutoPlayBank::Effect> answers)
{
    // Needs at least one answer: with none, the range 0 ... -1 is not valid for the distribution.
    // PlayGame calls this only for a card that has answers.
    const int count = static_cast<int>(answers.size());
    if (model == PlayerModel::Random)
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    // The weakest indicator after each answer; the answers that leave it highest tie.
    int bestWeakest = std::numeric_limits<int>::min();
    best.clear();
    for (int i = 0; i < count; ++i) {
        trial = values;
        ApplyEffect(answers[static_cast<std::size_t>(i)], trial);
        const int weakest = trial.empty() ? 0 : *std::min_element(trial.begin(), trial.end());
        // A higher minimum discards the earlier ties. Weakest values of 10, 15 and 15 leave best
        // as {1, 2}, and one of the two is drawn.
        if (weakest > bestWeakest) {
            bestWeakest = weakest;
            best.clear();
        }
        if (weakest == bestWeakest)
            best.push_back(i);
    }
    if (best.size() == 1)
        return best.front();
    return best[static_cast<std::size_t>(
        std::uniform_int_distribution<int>(0, static_cast<int>(best.size()) - 1)(random))];
}

GameRulesGame GameRulesPlay::PlayGame()
{
    GameRulesGame game;
    values.assign(rules.size(), 0);
    // SetValue after Clear: the start value, clamped, from 0.
    for (std::size_t i = 0; i < rules.size(); ++i)
        values[i] = Changed(0, rules[i].startValue, indicators[i].bound);
    story.StartReign();
    std::array<int, 5> bars{};
    for (;;) {
        // bars is indexed by the type's number, not the rule's position; a type without a rule
        // stays at 0.
        for (std::size_t i = 0; i < rules.size(); ++i)
            if (static_cast<std::size_t>(rules[i].type) < bars.size())
                bars[static_cast<std::size_t>(rules[i].type)] = values[i];
        const auto drawn = story.Next(game.days, gamesCount, bars);
        // The table is made once per bank (and again for a pool that outlived a bank reload).
        if (!bank.Covers(drawn.pool))
            bank = AutoPlayBank(drawn.pool);
        const auto answers = bank.Answers(drawn.place);
        int pick = -1;
        if (!answers.empty()) {
            pick = PickAnswer(answers);
            ApplyEffect(answers[static_cast<std::size_t>(pick)], values);
        }
        game.answered.emplace_back(drawn.pool.AtPlace(drawn.place).first, pick);
        // Told before the check for an empty indicator, so story also learns of the answer that
        // ends the game.
        story.Answered(drawn.pool, drawn.place, pick, game.days, gamesCount);
        const auto empty = std::find_if(values.begin(), values.end(), [](int value) { return value <= 0; });
        if (empty != values.end()) {
            game.endedBy = rules[static_cast<std::size_t>(empty - values.begin())].type;
            break;
        }
        // Reached only when the answer was survived: a game lost on its 20th card has 19 days and
        // 20 entries in answered. At the cap the loop stops with endedBy unset.
        if (++game.days >= MaxDaysPerGame)
            break;
    }
    game.values = values;
    // The game counts a finished game; the games count saturates rather than wrapping.
    if (gamesCount < std::numeric_limits<int>::max())
        ++gamesCount;
    return game;
}
