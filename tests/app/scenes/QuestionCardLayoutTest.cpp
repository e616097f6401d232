// The question card as the game scene builds it: however hard the question, its stars stay on the
// card, in at most two rows above the question, and never more than the cap.

#include <climits>
#include <memory>

#include "app/scenes/GameScene.h"
#include "app/scenes/SceneSetup.h"
#include "data/Question.h"
#include "game/DifficultyPanel.h"
#include "game/QuestionPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {

struct Box {
    float left, bottom, right, top;
};

// Corners 0 and 2 are read as bottom-left and top-right, so the box is exact only for a rect that
// is not rotated.
Box BoxOf(const RectTransform& rect)
{
    const auto corners = rect.GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

bool Inside(const Box& inner, const Box& outer)
{
    // Slack absorbs float rounding: an inner right edge at 100.005 still counts as inside an outer
    // one at 100, while 100.02 does not.
    constexpr float Slack = 0.01f;
    return inner.left >= outer.left - Slack && inner.right <= outer.right + Slack && inner.bottom >= outer.bottom - Slack &&
           inner.top <= outer.top + Slack;
}

bool Overlap(const Box& a, const Box& b)
{
    // Here the slack works the other way, so neighbours that merely touch pass: with a.right at 10
    // and b.left at 9.995, 9.995 < 9.99 is false and the boxes count as clear.
    constexpr float Slack = 0.01f;
    return a.left < b.right - Slack && b.left < a.right - Slack && a.bottom < b.top - Slack && b.bottom < a.top - Slack;
}

// The card picture's border with its inner frame line, in reference units.
constexpr float CardFrame = 40;

// Builds one card from the game scene's own templates and keeps it for the whole test. The tests
// set a difficulty or a question on it, then measure the star objects, which are the children of
// its DifficultyPanel.
class QuestionCardLayoutTest : public TestSupport::UiTest {
protected:
    QuestionCardLayoutTest()
    {
        World::ConstructionScope scope;
        GameObject* spawners = GameObject::Create("Spawners");
        SceneSetup::Configure(*spawners->AddComponent<QuestionPanelSpawner>(), GameScene::CardTemplate());
        SceneSetup::Configure(*spawners->AddComponent<OptionButtonSpawner>(), GameScene::OptionButtonTemplate());
        SceneSetup::Configure(*spawners->AddComponent<DifficultyStarSpawner>(), GameScene::StarTemplate());
        card = GameScene::CardTemplate()->Instantiate(&canvasObject->transform());
    }

    DifficultyPanel& Stars() { return *card->GetComponentInChildren<DifficultyPanel>(); }

    // Lays the card out as the next frame would and checks every star is on it, above the question,
    // and clear of the others.
    void ExpectStarsOnTheCard(int expected, const std::string& what)
    {
        // The step comes first and the rebuild second, so the corners read below belong to the
        // current stars and not to a layout from before the difficulty changed.
        driver.Step();
        LayoutGroup::RebuildNow(*card);
        const Box cardBox = BoxOf(RectOf(*card));
        const Box questionBox = BoxOf(*card->transform().Find("Question")->gameObject().GetComponent<RectTransform>());
        const auto& children = Stars().gameObject().Children();
        // A wrong count ends this helper but not the calling test, which goes on to its next case.
        ASSERT_EQ(static_cast<int>(children.size()), expected) << what;
        EXPECT_GE(questionBox.left, cardBox.left + CardFrame + 10) << "the question's lines reach the inner frame";
        EXPECT_LE(questionBox.right, cardBox.right - CardFrame - 10) << "the question's lines reach the inner frame";
        std::vector<Box> boxes;
        for (GameObject* star : children) {
            const Box box = BoxOf(RectOf(*star));
            EXPECT_TRUE(Inside(box, cardBox)) << what << ": a star off the card";
            EXPECT_LE(box.top, cardBox.top - CardFrame) << what << ": a star on the card's frame";
            EXPECT_GE(box.bottom, questionBox.top - 0.01f) << what << ": a star over the question";
            EXPECT_GE(box.right - box.left, 20.0f) << what << ": stars too small to see";
            for (const Box& other : boxes)
                EXPECT_FALSE(Overlap(box, other)) << what << ": stars on each other";
            boxes.push_back(box);
        }
    }

    GameObject* card = nullptr;
};

} // namespace

TEST_F(QuestionCardLayoutTest, StarsStayOnTheCardForEveryDifficulty)
{
    struct Case {
        int difficulty;
        int stars;
    };
    // The second number is the expected star count: it equals the difficulty from 0 to 30, stays
    // at 30 for 31, 215 and INT_MAX, and is 0 for -5.
    const Case cases[] = {{0, 0},   {1, 1},   {7, 7},   {13, 13}, {14, 14}, {15, 15},   {20, 20},
                          {27, 27}, {29, 29}, {30, 30}, {31, 30}, {215, 30}, {-5, 0}, {INT_MAX, 30}};
    for (const Case& c : cases) {
        Stars().SetDifficulty(c.difficulty);
        ExpectStarsOnTheCard(c.stars, "difficulty " + std::to_string(c.difficulty));
        Stars().Clear();
    }
}

TEST_F(QuestionCardLayoutTest, FewStarsKeepTheirFullSizeAndManyWrapBeforeTheyShrink)
{
    Stars().SetDifficulty(5);
    driver.Step();
    LayoutGroup::RebuildNow(*card);
    const float full = RectOf(*Stars().gameObject().Children().front()).Size().x;
    EXPECT_FLOAT_EQ(full, 54);
    Stars().Clear();

    Stars().SetDifficulty(20);
    driver.Step();
    LayoutGroup::RebuildNow(*card);
    // Both start far beyond the card's coordinates, so the first star replaces them. Stars of one
    // size in one row share a bottom edge and give a difference near 0; more than 20 takes a
    // second row.
    float lowest = 1e9f, highest = -1e9f;
    for (GameObject* star : Stars().gameObject().Children()) {
        const Box box = BoxOf(RectOf(*star));
        lowest = std::min(lowest, box.bottom);
        highest = std::max(highest, box.bottom);
    }
    EXPECT_GT(highest - lowest, 20.0f) << "twenty stars take two rows";
}

TEST_F(QuestionCardLayoutTest, ACardWithDeltasOfTheIntegerLimitsShowsTheCapAtOnce)
{
    auto question = std::make_shared<Question>();
    constexpr int Most = INT_MAX;
    // Each of the ten deltas has the magnitude INT_MAX, so adding even two magnitudes as int would
    // overflow. The difficulty is expected to stop at INT_MAX, and the panel to turn that into
    // MaxStars within a single step.
    question->SetAnswers({{"yes", IndicatorsValues(Most, -Most, Most, -Most, Most)},
                          {"no", IndicatorsValues(-Most, Most, -Most, Most, -Most)}});
    ASSERT_EQ(question->GetDifficulty(), INT_MAX);
    card->GetComponent<QuestionPanel>()->Init(question);
    ExpectStarsOnTheCard(DifficultyPanel::MaxStars, "deltas of the integer limits");
}
