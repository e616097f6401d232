#pragma once
// Small helpers for building user interface trees in scene code: rectangles, images and labels with
// the game's look, so scene builders read as the layout they describe.

#include <functional>
#include <string>

#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"

namespace UiBuilder {

// A child rectangle with fixed anchors at `anchor`, the given size and position.
Engine::RectTransform& Rect(Engine::GameObject& parent, std::string name, Engine::Vector2 size,
                            Engine::Vector2 position = {}, Engine::Vector2 anchor = {0.5f, 0.5f});
// A child stretched over its parent, inset by `inset` on every side.
Engine::RectTransform& Stretch(Engine::GameObject& parent, std::string name, float inset = 0);
// An image on the object: the sprite at that path below assets/ (or a plain colour when it is missing).
Engine::Image& AddImage(Engine::GameObject& object, const char* spritePath, Engine::Color color = Engine::Color::White());
Engine::RichText& AddLabel(Engine::GameObject& object, std::string text, float fontSize, Engine::Color color,
                           Engine::TextAnchor alignment = Engine::TextAnchor::MiddleCenter);
// A dialog's menu button: the gold picture when primary, the plain one otherwise, a bold centred label
// and the action on a click; a named CustomButton, so its clicks sound and count as every button's.
Engine::Button& AddMenuButton(Engine::GameObject& parent, std::string name, Engine::Vector2 size,
                              Engine::Vector2 position, Engine::Vector2 anchor, bool primary, std::string text,
                              std::function<void()> action, float fontSize, Engine::Color labelColor);

// Calls the dialog's operation while the dialog lives.
template <class T> std::function<void()> Bind(T* dialog, void (T::*operation)())
{
    return [target = Engine::Handle<T>(dialog), operation] {
        if (T* live = target.Get())
            (live->*operation)();
    };
}

// A vertical scroll view: a masked viewport "Scroll" (it takes the drags) holding a "Content" column
// whose rows stretch to its width, stack `spacing` apart and keep their own heights.
struct ScrollList {
    Engine::ScrollRect* scroll;
    Engine::GameObject* content;
};
ScrollList AddScrollList(Engine::GameObject& parent, Engine::Vector2 size, Engine::Vector2 position, float spacing,
                         Engine::Vector2 anchor = {0.5f, 1});

struct DialogFrame {
    Engine::GameObject* root;
    Engine::CanvasGroup* group;
    Engine::GameObject* panel;
};

// The dimmed full-screen root of a dialog (its group fade is the dialog's; it keeps the pointer off
// what lies beneath) and the panel on it.
DialogFrame AddDialogFrame(Engine::GameObject& canvas, const char* name, Engine::Vector2 panelSize);

} // namespace UiBuilder
