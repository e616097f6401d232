#pragma once
// Plays the question bank by the game's own rules, without a scene: the draw the game makes (keyed by
// the number of finished games, which rises by one per game, and the process-wide counter), each
// indicator from its own start value, deltas applied in the indicators' order with crime lowering the
// Crime indicator, every value clamped to 0 ... its bound, and a game over once an indicator is at 0
// after an answer. The score is the game's day count: the answers survived, not the one that ended
// the game.
//
// The story layer is played as the game plays it (StoryPlay): marks per reign and kept across the
// installation's games, follow-ups taking their day's place, the draw among the cards whose
// conditions hold.
//
// Two player models pick the answers: Random (any answer, uniformly) and Thoughtful (the answer that
// leaves the weakest indicator highest, ties broken at random).

#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "hub/IndicatorType.h"
#include "hub/IndicatorsValues.h"
#include "tools/AutoPlayBank.h"
#include "tools/StoryPlay.h"

enum class PlayerModel { Random, Thoughtful };

std::string_view ToString(PlayerModel model);

// One indicator as the game configures it. A bound of 0 or less stands for twice the start value.
struct IndicatorRule {
    IndicatorType type = IndicatorType::Finance;
    int startValue = 0;
    int maxValue = 0;
};

struct GameRulesGame {
    int days = 0;
    // The first indicator in the game's order at 0; none for a game cut at MaxDaysPerGame.
    std::optional<IndicatorType> endedBy;
    // Every card shown, in order, with the position of the answer given to it (-1 for a card without
    // answers); the last one ended the game.
    std::vector<std::pair<int, int>> answered;
    // The indicator values at the end, in the rules' order.
    std::vector<int> values;
};

class GameRulesPlay {
public:
    // No answer sequence may be able to empty an indicator; such a game is cut here.
    static constexpr int MaxDaysPerGame = 1000;

    // rules in the game's order (the order deltas are applied and empty indicators are looked for).
    GameRulesPlay(std::vector<IndicatorRule> rules, PlayerModel model, unsigned seed);

    // The five indicators exactly as the game scene configures them from the "indicators" resource.
    static std::vector<IndicatorRule> FromGame();

    // Begins as a fresh installation does: the whole bank in the pool, the draw counter at 0 and no
    // finished game. Shares the pool and counter of the process, so nothing else may draw meanwhile.
    void StartFreshInstallation();
    // Plays one game on the loaded bank; the games count rises by one at its end.
    GameRulesGame PlayGame();

    int GamesCount() const { return gamesCount; }
    const std::vector<IndicatorRule>& Rules() const { return rules; }

    // The values after one answer by the game's rules (clamped to each bound), in the rules' order.
    static void Apply(const std::vector<IndicatorRule>& rules, const IndicatorsValues& answer, std::vector<int>& values);

private:
    // Where each rule's delta lies in an answer's effect, its sign and its bound, worked out once: a
    // day then reads only the drawn card's few effects, whatever the size of the bank.
    struct Indicator {
        int AutoPlayBank::Effect::*delta = nullptr; // none for a type that no answer moves
        int sign = 1;
        int bound = 0;
    };

    void ApplyEffect(const AutoPlayBank::Effect& answer, std::vector<int>& values) const;
    int PickAnswer(std::span<const AutoPlayBank::Effect> answers);

    std::vector<IndicatorRule> rules;
    std::vector<Indicator> indicators;
    // The answers' effects in the bank's places, which the draw gives instead of a question.
    AutoPlayBank bank;
    PlayerModel model;
    std::mt19937 random;
    int gamesCount = 0;
    std::vector<int> values;
    std::vector<int> trial;
    std::vector<int> best;
    StoryPlay story;
};
