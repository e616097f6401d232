/*
 * Checks where rectangles end up once the canvas, the layout groups, the size fitter and the
 * scroll rectangle have worked on them. Sizes and offsets are set in reference pixels, while world
 * corners come back in screen pixels, so the expected distances carry the canvas's scale factor.
 * The tests of groups run a frame with driver.Step() or call LayoutGroup::RebuildNow before they
 * measure. Of the world corners, 0 is bottom-left, 1 top-left and 2 top-right.
 */
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "support/UiTest.h"

using namespace Engine;

namespace {
class RectLayout : public TestSupport::UiTest {};

// Compares x and y only; the z of the expected point has no effect.
void ExpectNear(Vector3 actual, Vector3 expected)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
}
} // namespace

TEST_F(RectLayout, CanvasScalesTheReferenceResolutionToTheScreen)
{
    // Both sides are half of the 1080 × 1920 reference, so the factor is 0.5 while the canvas
    // keeps its size in reference pixels.
    Screen::SetSize(540, 960);
    driver.Step();
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_EQ(RectOf(*canvasObject).Size(), Vector2(1080, 1920));

    // A rectangle anchored to the top-right corner, 100 × 50 reference pixels, pivot at its own corner.
    RectTransform& badge = MakeRect("Badge", {100, 50});
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetPivot({1, 1});
    // The offset runs from the anchor to the pivot, both top-right here: 20 and 10 become 10 and 5
    // on the screen. The opposite corner lies (20 + 100) / 2 = 60 and (10 + 50) / 2 = 30 from the
    // screen's corner.
    badge.SetAnchoredPosition({-20, -10});
    const auto corners = badge.GetWorldCorners();
    ExpectNear(corners[2], {540 - 10, 960 - 5, 0}); // top-right, in screen pixels
    ExpectNear(corners[0], {540 - 60, 960 - 30, 0});

    // A rectangle stretched over its parent with 10-pixel insets follows the parent's size.
    RectTransform& panel = MakeRect("Panel", {400, 400});
    GameObject* fill = GameObject::Create("Fill", panel.gameObject().transform());
    RectTransform& fillRect = RectOf(*fill);
    fillRect.SetAnchors({0, 0}, {1, 1});
    fillRect.SetOffsetMin({10, 10});
    fillRect.SetOffsetMax({-10, -10});
    EXPECT_EQ(fillRect.Size(), Vector2(380, 380));
    // No frame runs before the next check, so the child's size must follow from the parent's
    // current one: 600 - 20 = 580 and 200 - 20 = 180.
    panel.SetSizeDelta({600, 200});
    EXPECT_EQ(fillRect.Size(), Vector2(580, 180));
    ExpectNear(fillRect.Position(), panel.Position());

    // Another screen shape: the canvas follows at the next frame.
    Screen::SetSize(1080, 1080);
    driver.Step();
    // The width alone would give 1 and the height 1080 / 1920 = 0.5625; the expected factor is
    // their geometric mean, 0.75.
    EXPECT_NEAR(canvas->ScaleFactor(), std::sqrt(0.5625f), 1e-4f);
    const auto moved = badge.GetWorldCorners();
    ExpectNear(moved[2], {1080 - 20 * canvas->ScaleFactor(), 1080 - 10 * canvas->ScaleFactor(), 0});
}

TEST_F(RectLayout, SettingTheLocalPositionKeepsItAndMovesTheAnchoredPosition)
{
    RectTransform& panel = MakeRect("Panel", {200, 200});
    panel.SetAnchors({0.5f, 0}, {0.5f, 0});
    panel.SetLocalPosition({0, 80, 0});
    EXPECT_EQ(panel.LocalPosition(), Vector3(0, 80, 0));
    // The local position counts from the parent's pivot, the anchored one from the anchor on the
    // bottom edge. That edge is half of 1920 below the pivot, so 80 becomes 80 + 960 = 1040.
    EXPECT_EQ(panel.AnchoredPosition(), Vector2(0, 1040));
}

TEST_F(RectLayout, VerticalGroupStacksChildrenInOrderAndTheFitterSizesTheContent)
{
    RectTransform& content = MakeRect("Content", {500, 10});
    // With the pivot on the top edge, a new height moves the bottom edge and leaves the top in
    // place.
    content.SetPivot({0.5f, 1});
    auto* group = content.gameObject().AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom: a row may be 500 - 10 - 10 = 480 wide.
    group->SetPadding({10, 10, 20, 5});
    group->SetSpacing(4);
    group->SetControlChildSize(true, false);
    group->SetChildForceExpand(true, false);
    auto* fitter = content.gameObject().AddComponent<ContentSizeFitter>();
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);

    std::vector<RectTransform*> rows;
    for (float height : {30.0f, 50.0f, 40.0f})
        rows.push_back(&MakeRect("Row", {100, height}, {}, &content.gameObject()));
    // An inactive child must add neither its 999 nor a spacing to the height checked below.
    GameObject* hidden = &MakeRect("Hidden", {100, 999}, {}, &content.gameObject()).gameObject();
    hidden->SetActive(false);
    // Sibling order decides the stack, not order of creation: the heights now run 50, 30, 40.
    rows[1]->gameObject().transform().SetAsFirstSibling();

    driver.Step();
    EXPECT_FLOAT_EQ(content.Size().y, 20 + 50 + 4 + 30 + 4 + 40 + 5);
    const float top = content.GetWorldCorners()[1].y;
    auto topOf = [&](RectTransform& r) { return top - r.GetWorldCorners()[1].y; };
    const float scale = canvas->ScaleFactor();
    EXPECT_NEAR(topOf(*rows[1]), 20 * scale, 0.01f);
    EXPECT_NEAR(topOf(*rows[0]), (20 + 50 + 4) * scale, 0.01f);
    EXPECT_NEAR(topOf(*rows[2]), (20 + 50 + 4 + 30 + 4) * scale, 0.01f);
    for (RectTransform* row : rows)
        EXPECT_FLOAT_EQ(row->Size().x, 480); // width controlled and expanded, height kept
    EXPECT_FLOAT_EQ(rows[1]->Size().y, 50);
}

TEST_F(RectLayout, HorizontalGroupAlignsTheRowToTheMiddle)
{
    RectTransform& bar = MakeRect("Bar", {300, 40});
    auto* group = bar.gameObject().AddComponent<HorizontalLayoutGroup>();
    group->SetChildAlignment(TextAnchor::MiddleCenter);
    group->SetChildForceExpand(false, false);
    group->SetSpacing(10);
    RectTransform& a = MakeRect("A", {40, 20}, {}, &bar.gameObject());
    RectTransform& b = MakeRect("B", {60, 20}, {}, &bar.gameObject());
    LayoutGroup::RebuildNow(bar.gameObject());
    // 40 + 10 + 60 = 110 wide, centred in 300: starts at 95 from the left.
    const float left = bar.GetWorldCorners()[0].x;
    const float scale = canvas->ScaleFactor();
    EXPECT_NEAR(a.GetWorldCorners()[0].x - left, 95 * scale, 0.01f);
    // B follows A and the gap, 95 + 40 + 10 = 145; both stand (40 - 20) / 2 = 10 above the bar's
    // lower edge.
    EXPECT_NEAR(b.GetWorldCorners()[0].x - left, 145 * scale, 0.01f);
    EXPECT_NEAR(a.GetWorldCorners()[0].y - bar.GetWorldCorners()[0].y, 10 * scale, 0.01f);
}

TEST_F(RectLayout, ScrollPositionAfterLayout)
{
    RectTransform& view = MakeRect("View", {400, 300});
    auto* scroll = view.gameObject().AddComponent<ScrollRect>();
    RectTransform& content = MakeRect("Content", {400, 0}, {}, &view.gameObject());
    content.SetAnchors({0, 1}, {1, 1});
    // Anchored and pivoted at the top, the content has an anchored y equal to the distance
    // scrolled down.
    content.SetPivot({0.5f, 1});
    content.SetSizeDelta({0, 0});
    auto* group = content.gameObject().AddComponent<VerticalLayoutGroup>();
    group->SetControlChildSize(true, true);
    group->SetChildForceExpand(true, false);
    content.gameObject().AddComponent<ContentSizeFitter>()->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    for (int i = 0; i < 10; ++i) {
        auto& row = MakeRect("Row", {0, 0}, {}, &content.gameObject());
        row.gameObject().AddComponent<LayoutElement>()->SetPreferredHeight(100);
    }
    scroll->SetContent(&content);
    // The frame has to come before any scrolling: it gives the content its 10 × 100 pixels, and
    // without them nothing is hidden.
    driver.Step();
    EXPECT_FLOAT_EQ(content.Size().y, 1000);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);

    for (float target : {0.0f, 0.5f, 1.0f, 0.25f}) {
        scroll->SetVerticalNormalizedPosition(target);
        EXPECT_NEAR(scroll->VerticalNormalizedPosition(), target, 1e-4) << target;
    }
    // Half-way down, 350 of the 700 hidden pixels lie above the view.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(content.AnchoredPosition().y, 350, 0.01f);

    // The wheel scrolls, clamped at the top.
    scroll->SetVerticalNormalizedPosition(1);
    scroll->OnScroll(PointerEventData{{}, {}, {}, {0, 1}, {}, false});
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1, 1e-4);
    // Starting from the clamped top, one step down moves the content by 40; an upward step kept
    // beyond the top would make this less.
    scroll->OnScroll(PointerEventData{{}, {}, {}, {0, -1}, {}, false});
    EXPECT_NEAR(content.AnchoredPosition().y, 40, 0.01f);
}
