/*
 * Checks how indicator settings filled through SceneSetup::Configure settle their upper bound and
 * find their display name, which depends on the language selected beforehand.
 */
#include "app/scenes/SceneSetup.h"
#include "game/IndicatorSettings.h"
#include "platform/text/Localization.h"
#include "platform/services/Log.h"
#include "support/TempDataDir.h"

#include <gtest/gtest.h>

TEST(IndicatorSettings, AZeroBoundIsTwiceTheStartValueAndIsKept)
{
    // A bound of 0 becomes twice the start value, so 10 gives 20. Passing that 20 back with a
    // start of 30 must keep 20, not recompute 60.
    IndicatorSettings settings;
    SceneSetup::Configure(settings, {.type = IndicatorType::Military, .startValue = 10, .maxValue = 0});
    EXPECT_EQ(settings.MaxValue(), 20);
    SceneSetup::Configure(settings, {.type = IndicatorType::Military, .startValue = 30, .maxValue = 20});
    EXPECT_EQ(settings.MaxValue(), 20);

    // A nonzero bound wins over the doubling: 15 stays 15, not 20.
    IndicatorSettings bounded;
    SceneSetup::Configure(bounded, {.type = IndicatorType::Science, .startValue = 10, .maxValue = 15});
    EXPECT_EQ(bounded.MaxValue(), 15);
}

TEST(IndicatorSettings, TheNameIsTheTranslationOfTheTypesTerm)
{
    TestSupport::TempDataDir dataDir; // the chosen language is remembered there
    Engine::CapturingLogSink quiet;
    Engine::Localization::Reload();
    ASSERT_TRUE(Engine::Localization::SetLanguage("DE"));
    // The last row casts 9 to the enum and expects an empty name.
    const struct {
        IndicatorType type;
        const char* name;
    } cases[] = {{IndicatorType::Finance, "Finanzen"},  {IndicatorType::Authority, "Autorität"},
                 {IndicatorType::Crime, "Kriminalität"}, {IndicatorType::Military, "Militär"},
                 {IndicatorType::Science, "Wissenschaft"}, {static_cast<IndicatorType>(9), ""}};
    for (const auto& c : cases) {
        // Fresh settings for each row, so no name can carry over from the previous type.
        IndicatorSettings settings;
        SceneSetup::Configure(settings, {.type = c.type, .startValue = 10});
        EXPECT_EQ(settings.GetName(), c.name);
    }
    Engine::Localization::Reload();
}
