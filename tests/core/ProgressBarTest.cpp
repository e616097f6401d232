/*
 * Feeds fractions in and out of range to a progress bar and reads back the size of the fill
 * rectangle it drives. The bar and its fill are joined once, before the loop; a second bar gets no
 * fill, and a progress change then leaves one warning.
 */
#include <limits>

#include "app/scenes/SceneSetup.h"
#include "core/UI/ProgressBar.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {

class FrameworkProgressBar : public TestSupport::UiTest {};

} // namespace

TEST_F(FrameworkProgressBar, TheFillsWidthFollowsTheClampedProgress)
{
    RectTransform& bar = MakeRect("Bar", {400, 40});
    RectTransform& fill = MakeRect("Fill", {300, 30}, {}, &bar.gameObject());
    CORE::UI::ProgressBar* progress = nullptr;
    {
        // Creation hooks wait until this scope closes, so the fill is already set when they run.
        World::ConstructionScope scope;
        progress = bar.gameObject().AddComponent<CORE::UI::ProgressBar>();
        SceneSetup::Configure(*progress, &fill);
    }
    const struct {
        float progress;
        float width;
    } cases[] = {{0.5f, 150}, {1.7f, 300}, {-1, 0}, {1, 300}, {0.25f, 75},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    // With a 300 wide fill, 0.25 gives 75, while 1.7 stops at 300.
    for (const auto& c : cases) {
        progress->ChangeProgress(c.progress);
        EXPECT_FLOAT_EQ(fill.Size().x, c.width) << c.progress;
        EXPECT_FLOAT_EQ(fill.Size().y, 30) << c.progress;
    }
}

TEST_F(FrameworkProgressBar, WithoutAFillItWarnsAndDoesNothing)
{
    auto* progress = MakeRect("Bar", {400, 40}).gameObject().AddComponent<CORE::UI::ProgressBar>();
    progress->ChangeProgress(0.5f);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u);
}
