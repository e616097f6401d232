#pragma once
// A fixture with a screen and a canvas, and helpers to build rectangles under it.

#include "platform/objects/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "support/EngineTest.h"

namespace TestSupport {

class UiTest : public EngineTest {
protected:
    UiTest()
    {
        Engine::Screen::SetSize(1080, 1920);
        canvasObject = Engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Engine::Canvas>();
    }

    // A rectangle under the parent (the canvas by default) with fixed anchors at the parent's centre.
    Engine::RectTransform& MakeRect(const char* name, Engine::Vector2 size, Engine::Vector2 position = {},
                                    Engine::GameObject* parent = nullptr)
    {
        Engine::GameObject* object = Engine::GameObject::Create(name, (parent ? parent : canvasObject)->transform());
        Engine::RectTransform& rect = Engine::RectOf(*object);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(position);
        return rect;
    }

    // The screen point at the centre of a rectangle.
    static Engine::Vector2 CentreOf(const Engine::RectTransform& rect)
    {
        const auto corners = rect.GetWorldCorners();
        return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    }

    Engine::GameObject* canvasObject = nullptr;
    Engine::Canvas* canvas = nullptr;
};

} // namespace TestSupport
