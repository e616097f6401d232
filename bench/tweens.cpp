// Frame cost of tweens and animators: running tweens alone, tweens that end and restart, pop-up
// sequences, a canvas of 200 widgets with 20 running tweens (the goal: under 200 µs a frame), and
// animators playing clips.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/headless/HeadlessDriver.h"
#include "platform/tweens/Sequence.h"
#include "platform/tweens/Tween.h"
#include "platform/objects/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

using namespace Engine;

namespace {

// One set of tween targets: a float, a vector and a colour. The tween lambdas hold raw pointers to
// it, so the vector that owns the sets is sized once, before the first tween, and must neither
// grow nor die while tweens can still step.
struct Values {
    float number = 0;
    Vector3 position;
    Color color = Color::White();
};

// Tweens long enough never to end while measured.
void StartSteadyTweens(std::vector<Values>& values)
{
    // Deals the three value types out in turn: 20 values give 7 float, 7 position and 6 colour
    // tweens. Only the colour ones pass SetUpdate(true), so the mix covers both settings.
    for (std::size_t i = 0; i < values.size(); ++i) {
        Values* v = &values[i];
        switch (i % 3) {
        case 0: Tween::To([v] { return v->number; }, [v](float x) { v->number = x; }, 1, 1e6f); break;
        case 1:
            Tween::To([v] { return v->position; }, [v](Vector3 p) { v->position = p; }, Vector3{0, 80, 0}, 1e6f);
            break;
        default:
            Tween::To([v] { return v->color; }, [v](Color c) { v->color = c; }, Color::Black(), 1e6f).SetUpdate(true);
        }
    }
}

void FrameWith20RunningTweens(benchmark::State& state)
{
    World::Reset();
    std::vector<Values> values(20);
    StartSteadyTweens(values);
    HeadlessDriver driver;
    // The first step stays outside the loop, so work done once on the first frame is not counted.
    // The other benchmarks here do the same.
    driver.Step();
    for (auto _ : state)
        driver.Step();
    // These tweens do not end while measured, so the world is reset here, while `values`, which
    // their lambdas point into, is still in scope.
    World::Reset();
}
BENCHMARK(FrameWith20RunningTweens)->Unit(benchmark::kMicrosecond);

// Each tween lasts six frames and starts its successor from its completion callback.
void Restart(Values* v, bool up)
{
    // The direction flips each time so that the next tween has a distance to cover: a number that
    // ended at 1 is sent to 0, then back to 1. The callback captures the pointer and the direction
    // by value, since this call has long returned when it runs.
    Tween::To([v] { return v->number; }, [v](float x) { v->number = x; }, up ? 1.0f : 0.0f, 0.1f).OnComplete([v, up] {
        Restart(v, !up);
    });
}

void FrameWith20TweensEndingAndRestarting(benchmark::State& state)
{
    World::Reset();
    std::vector<Values> values(20);
    // All 20 start together with the same length, so their endings and restarts fall in the same
    // frames; the reported time averages those frames with the quiet ones between.
    for (auto& v : values)
        Restart(&v, true);
    HeadlessDriver driver;
    driver.Step();
    for (auto _ : state)
        driver.Step();
    World::Reset();
}
BENCHMARK(FrameWith20TweensEndingAndRestarting)->Unit(benchmark::kMicrosecond);

// The pop-up text's timeline: fade in, hold, fade out, a rise under it all; started again at its end.
void PopUp(Values* v)
{
    // Each round starts from alpha 0, but the position is not put back: the rise aims 100 above
    // where it stands when the sequence is built, so y goes from 0 to 100 in the first round and
    // on to 200 in the second.
    v->number = 0;
    auto alpha = [v](float end, float seconds) {
        return Tween::To([v] { return v->number; }, [v](float x) { v->number = x; }, end, seconds);
    };
    // The appended parts run one after another: 0.25 fading in, 1 holding and 0.25 fading out make
    // 1.5 seconds. The rise is inserted at 0 with that same length, so it ends with the fade and
    // does not lengthen the sequence.
    Sequence::Create()
        .Append(alpha(1, 0.25f))
        .AppendInterval(1)
        .Append(alpha(0, 0.25f))
        .Insert(0, Tween::To([v] { return v->position; }, [v](Vector3 p) { v->position = p; },
                             v->position + Vector3{0, 100, 0}, 1.5f))
        .SetUpdate(true)
        .OnComplete([v] { PopUp(v); });
}

void FrameWith20PopUpSequences(benchmark::State& state)
{
    World::Reset();
    std::vector<Values> values(20);
    for (auto& v : values)
        PopUp(&v);
    HeadlessDriver driver;
    driver.Step();
    for (auto _ : state)
        driver.Step();
    World::Reset();
}
BENCHMARK(FrameWith20PopUpSequences)->Unit(benchmark::kMicrosecond);

// 200 images in 20 rows (laid out by layout groups, or placed once), five floating panels with group
// fades, and a number of tweens: image colours, row scales, panel alphas and panel positions.
struct CanvasScene {
    // The pointers are borrowed: the objects are made through GameObject::Create, and the scene
    // frees nothing. Images are stored row by row, so cell c of row r is at r * 10 + c.
    std::vector<Image*> images;
    std::vector<RectTransform*> rows;
    // Runs parallel to `panels`: the same index in both names the same panel.
    std::vector<CanvasGroup*> groups;
    std::vector<RectTransform*> panels;

    CanvasScene(int tweens, bool layoutGroups)
    {
        Screen::SetSize(1080, 1920);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* list = GameObject::Create("List", canvas->transform());
        RectOf(*list).SetSizeDelta({1000, 1800});
        if (layoutGroups)
            list->AddComponent<VerticalLayoutGroup>()->SetSpacing(4);
        for (int r = 0; r < 20; ++r) {
            GameObject* row = GameObject::Create("Row", list->transform());
            RectOf(*row).SetSizeDelta({1000, 80});
            // The pitch of 84 is the row height of 80 plus the spacing of 4 given to the layout
            // groups, so both variants keep the same gaps. Row 0 sits at 860 and row 19 at -736.
            RectOf(*row).SetAnchoredPosition({0, 860.0f - 84.0f * static_cast<float>(r)});
            if (layoutGroups)
                row->AddComponent<HorizontalLayoutGroup>()->SetSpacing(4);
            rows.push_back(&RectOf(*row));
            for (int c = 0; c < 10; ++c) {
                GameObject* cell = GameObject::Create("Cell", row->transform());
                RectOf(*cell).SetSizeDelta({90, 80});
                // Same idea across: 90 wide plus a gap of 4 gives steps of 94, from -450 for the
                // first cell to 396 for the tenth.
                RectOf(*cell).SetAnchoredPosition({-450.0f + 94.0f * static_cast<float>(c), 0});
                images.push_back(cell->AddComponent<Image>());
            }
        }
        for (int p = 0; p < 5; ++p) {
            GameObject* panel = GameObject::Create("Panel", canvas->transform());
            RectOf(*panel).SetSizeDelta({400, 200});
            groups.push_back(panel->AddComponent<CanvasGroup>());
            panels.push_back(&RectOf(*panel));
        }
        // The four kinds take turns, so 20 tweens make five of each. The modulo on each index
        // keeps any count in range, though larger counts would give some widgets a second tween of
        // the same kind.
        for (int i = 0; i < tweens; ++i) {
            switch (i % 4) {
            case 0: {
                // Stepping by 7 spreads the colour tweens over the list: i = 0, 4, 8, 12, 16 picks
                // images 0, 28, 56, 84 and 112, each in a different row.
                Image* image = images[static_cast<std::size_t>(i) * 7 % images.size()];
                Tween::To([image] { return image->GetColor(); }, [image](Color c) { image->SetColor(c); },
                          Color(1, 0.2f, 0.2f, 1), 1e6f)
                    .SetTarget(image);
                break;
            }
            case 1: Tween::LocalScale(*rows[static_cast<std::size_t>(i) % rows.size()], {1.02f, 1.02f, 1}, 1e6f); break;
            // With 20 tweens, i = 2, 6, 10, 14, 18 reaches groups 2, 1, 0, 4 and 3. The moves
            // below likewise reach all five panels, so every panel both fades and moves.
            case 2: {
                CanvasGroup* group = groups[static_cast<std::size_t>(i) % groups.size()];
                Tween::To([group] { return group->Alpha(); }, [group](float a) { group->SetAlpha(a); }, 0.0f, 1e6f)
                    .SetTarget(group)
                    .SetUpdate(true);
                break;
            }
            default:
                Tween::LocalMove(*panels[static_cast<std::size_t>(i) % panels.size()], {0, 800, 0}, 1e6f);
            }
        }
    }
};

void CanvasFrame200Widgets(benchmark::State& state)
{
    World::Reset();
    CanvasScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    HeadlessDriver driver;
    driver.Step();
    for (auto _ : state)
        driver.Step();
    World::Reset();
}
// Four runs: with and without tweens, for each way of placing. The runs with 0 tweens are the
// baseline; subtracting them leaves what the 20 tweens add.
BENCHMARK(CanvasFrame200Widgets)
    ->ArgsProduct({{0, 20}, {0, 1}})
    ->ArgNames({"tweens", "layoutGroups"})
    ->Unit(benchmark::kMicrosecond);

// The same frame followed by what a renderer reads of every widget: its mesh and its drawn colour.
void CanvasFrame200WidgetsWithDrawData(benchmark::State& state)
{
    World::Reset();
    CanvasScene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    HeadlessDriver driver;
    driver.Step();
    for (auto _ : state) {
        driver.Step();
        // The reads are inside the timed loop and follow the step, so they see this frame's state.
        // The gap to CanvasFrame200Widgets with the same arguments is the cost of reading 200
        // images.
        for (Image* image : scene.images) {
            benchmark::DoNotOptimize(image->GetMesh());
            benchmark::DoNotOptimize(image->DrawColor());
        }
    }
    World::Reset();
}
BENCHMARK(CanvasFrame200WidgetsWithDrawData)
    ->ArgsProduct({{0, 20}, {0, 1}})
    ->ArgNames({"tweens", "layoutGroups"})
    ->Unit(benchmark::kMicrosecond);

void FrameWith20Animators(benchmark::State& state)
{
    World::Reset();
    // One controller is shared by all 20 animators, so its states and clips are built once,
    // outside the measured frames.
    auto controller = std::make_shared<AnimatorController>();
    AnimationClip clip(1, true);
    clip.AddLocalPositionTrack("", {{0, {0, 0, 0}}, {0.5f, {0, 20, 0}}, {1, {0, 0, 0}}})
        .AddLocalScaleTrack("Child", {{0, {1, 1, 1}}, {1, {1.1f, 1.1f, 1}}});
    controller->AddTrigger("Close").AddState("Idle", clip).AddState("Closed", AnimationClip(0.5f));
    // Nothing here fires "Close", so this transition is never taken and the measured frames do not
    // include a change to "Closed".
    controller->AddAnyStateTransition("Closed").When(AnimatorCondition::Trigger("Close"));
    for (int i = 0; i < 20; ++i) {
        GameObject* object = GameObject::Create("Animated");
        // The name must match the "Child" path of the clip's scale track, and the child is in
        // place before the animator gets its controller.
        GameObject::Create("Child", object->transform());
        object->AddComponent<Animator>()->SetController(controller);
    }
    HeadlessDriver driver;
    driver.Step();
    for (auto _ : state)
        driver.Step();
    World::Reset();
}
BENCHMARK(FrameWith20Animators)->Unit(benchmark::kMicrosecond);

} // namespace
