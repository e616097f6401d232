#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/services/ProcessState.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiAnimatedProperties.h"

namespace Engine {
namespace {
// The screen size the canvases were placed for; a change is picked up in the layout stage.
Vector2 placedFor;
const ProcessState::Registration registration{"Canvas placement", [] { placedFor = {}; }};
} // namespace

void Canvas::SetReferenceResolution(Vector2 value)
{
    referenceResolution = value;
    Apply();
}

void Canvas::SetMatchWidthOrHeight(float value)
{
    matchWidthOrHeight = Clamp01(value);
    Apply();
}

void Canvas::SetMatchMode(ScreenMatchMode value)
{
    matchMode = value;
    Apply();
}

void Canvas::Awake()
{
    RegisterUiAnimatedProperties();
    // A process reset forgets the world's frame callbacks; the connection then reads as disconnected
    // and the next canvas adds this one again.
    static ScopedConnection layoutCallback;
    if (!layoutCallback)
        layoutCallback = World::AddFrameCallback(FrameStage::Input, [] {
            if (!(placedFor == Screen::Size()))
                ApplyAll();
        });
    Apply();
}

void Canvas::OnEnable() { Apply(); }

void Canvas::Apply()
{
    const Vector2 screen = Screen::Size();
    const float logWidth = std::log2(screen.x / std::max(referenceResolution.x, 1.0f));
    const float logHeight = std::log2(screen.y / std::max(referenceResolution.y, 1.0f));
    // With a 1080 × 1920 reference on a 2160 × 1920 screen the logarithms are 1 and 0: a match of
    // 0.5 gives 2^0.5, about 1.41, while Expand takes the smaller and gives 1.
    scaleFactor = matchMode == ScreenMatchMode::Expand ? std::exp2(std::min(logWidth, logHeight))
                                                       : std::exp2(logWidth + (logHeight - logWidth) * matchWidthOrHeight);
    RectTransform& rect = RectOf(gameObject());
    if (rect.Parent())
        return; // a nested canvas keeps the placement its parent gives it
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetPivot({0.5f, 0.5f});
    // The size is in canvas units, so multiplied by the scale below it covers the screen exactly.
    rect.SetSizeDelta(screen / scaleFactor);
    rect.SetLocalScale({scaleFactor, scaleFactor, 1});
    rect.SetLocalPosition({screen.x / 2, screen.y / 2, 0});
}

std::vector<Canvas*> Canvas::AllInDrawOrder()
{
    std::vector<Canvas*> canvases;
    // Nested canvases are left out because they are reached through their root's children.
    for (Canvas* canvas : FindObjectsOfType<Canvas>())
        if (!canvas->transform().Parent() && canvas->IsActiveAndEnabled())
            canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

void Canvas::ApplyAll()
{
    placedFor = Screen::Size();
    for (Canvas* canvas : FindObjectsOfType<Canvas>())
        canvas->Apply();
}

} // namespace Engine
