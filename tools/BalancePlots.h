#pragma once
// The pictures of the game-rules balance report: the survival curves of every player model in one
// chart (share of games still running after each day, the wanted 15-30 day band shaded) and each
// model's per-card risk (game overs per appearance, cards sorted from the riskiest, with the median
// and the goal's limit of three times it drawn across).

#include <filesystem>
#include <string>
#include <vector>

#include "tools/ArtRaster.h"
#include "tools/GameRulesReport.h"

class ArtFont;

class BalancePlots {
public:
    BalancePlots() = delete;

    // `font` may be null: the charts are drawn without their labels.
    static ArtRaster Survival(const std::vector<const GameRulesReport*>& reports, ArtFont* font);
    static ArtRaster CardRisk(const std::vector<const GameRulesReport*>& reports, ArtFont* font);

    // Writes survival.png and card-risk.png into the folder; false, with the reason, on failure.
    [[nodiscard]] static bool Write(const std::filesystem::path& folder,
                                    const std::vector<const GameRulesReport*>& reports, std::string& error);

    static constexpr const char* SurvivalFile = "survival.png";
    static constexpr const char* CardRiskFile = "card-risk.png";
};
