/*
 * Checks how an orthographic camera is sized and placed so that a rectangular field fits the
 * screen with given margins. CalculateForField takes the field's lower left corner, its size, the
 * left and right margins, the top and bottom margins as fractions of the screen, and a minimum
 * visible height. The tests then read the camera's orthographic size, which is half the visible
 * height, and its position; the visible width is the height times the aspect.
 */
#include "core/CameraController.h"
#include "platform/objects/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

class CameraControllerTest : public TestSupport::EngineTest {
protected:
    CameraControllerTest()
    {
        GameObject* object = GameObject::Create("Main Camera");
        object->transform().SetPosition({0, 0, -10});
        camera = object->AddComponent<Camera>();
        camera->SetAspect(0.5f);
        controller = object->AddComponent<CORE::CameraController>();
        controller->Camera = camera;
    }

    Vector3 Position() const { return camera->transform().Position(); }

    Camera* camera = nullptr;
    CORE::CameraController* controller = nullptr;
};

} // namespace

TEST_F(CameraControllerTest, FitsASquareFieldWithEvenMargins)
{
    controller->CalculateForField({0, 0}, {10, 10}, {0.1f, 0.1f}, {0.1f, 0.1f}, 0);
    // The margins leave 0.8 of the width, so 10 / 0.8 = 12.5 must be visible across. At aspect 0.5
    // that takes a height of 25, and half of it is 12.5.
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 12.5f);
    EXPECT_FLOAT_EQ(Position().x, 5);
    EXPECT_FLOAT_EQ(Position().y, 5);
    // The depth is kept; the fit moves the camera in x and y.
    EXPECT_FLOAT_EQ(Position().z, -10);
}

TEST_F(CameraControllerTest, SplitsTheSpareRoomInTheRatioOfTheMargins)
{
    // Left 0.3, right 0.1; top 0.1, bottom 0.3 of a wide screen.
    camera->SetAspect(2);
    controller->CalculateForField({-4, 2}, {8, 2}, {0.3f, 0.1f}, {0.1f, 0.3f}, 0);
    // 8 / 0.6 = 13.33 wide makes 6.67 high at aspect 2. The field's own height asks for just 2 /
    // 0.6 = 3.33.
    const float height = 8 / 0.6f / 2; // the width decides
    const float width = height * 2;
    EXPECT_NEAR(camera->OrthographicSize(), height / 2, 1e-5f);
    // Negative, as the view's left edge lies left of the field's; hence the changed sign below.
    const float leftOfField = (Position().x - width / 2) - (-4);
    const float rightOfField = (Position().x + width / 2) - 4;
    // The spare width of 13.33 - 8 = 5.33 is split into 4 on the left and 1.33 on the right.
    EXPECT_NEAR(-leftOfField, 3 * rightOfField, 1e-4f);
    const float above = (Position().y + height / 2) - 4;
    const float below = 2 - (Position().y - height / 2);
    EXPECT_NEAR(below, 3 * above, 1e-4f);
    EXPECT_NEAR(-leftOfField + rightOfField, width - 8, 1e-4f);
}

TEST_F(CameraControllerTest, TheMinimumHeightAndTheFieldHeightCanDecide)
{
    // The field needs a height of 2 at most, so the minimum of 30 decides.
    controller->CalculateForField({0, 0}, {1, 1}, {0, 0}, {0, 0}, 30);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 15);
    camera->SetAspect(4);
    // At aspect 4 the width of 2 needs a height of 0.5, against 9 / 0.6 = 15 for the field's
    // height.
    controller->CalculateForField({0, 0}, {2, 9}, {0, 0}, {0.2f, 0.2f}, 0);
    EXPECT_NEAR(camera->OrthographicSize(), 9 / 0.6f / 2, 1e-5f);
}

TEST_F(CameraControllerTest, MarginsThatLeaveNoRoomChangeNothing)
{
    camera->SetOrthographicSize(3);
    // The first pair adds up to exactly 1 across and leaves nothing to divide by; the second
    // leaves less than nothing from top to bottom.
    for (auto [paddingX, paddingY] : {std::pair{Vector2(0.5f, 0.5f), Vector2(0.1f, 0.1f)},
                                      std::pair{Vector2(0.1f, 0.1f), Vector2(0.7f, 2.0f)}}) {
        controller->CalculateForField({0, 0}, {10, 10}, paddingX, paddingY, 0);
        EXPECT_FLOAT_EQ(camera->OrthographicSize(), 3);
        EXPECT_EQ(Position(), Vector3(0, 0, -10));
    }
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);

    // A controller without a camera warns as well and returns.
    controller->Camera = nullptr;
    controller->CalculateForField({0, 0}, {10, 10}, {0.1f, 0.1f}, {0.1f, 0.1f}, 0);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}
