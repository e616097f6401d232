/*
 * Assembles interface objects from a few building blocks. Rect and Stretch create and place a
 * child, AddImage and AddLabel put a graphic on an existing object, and the button, scroll list
 * and dialog frame are composed from these. The returned references and pointers lead into the
 * tree under the given parent, so they are good only while those objects live.
 */
#include "app/scenes/UiBuilder.h"

#include "app/scenes/Palette.h"
#include "app/scenes/SceneSetup.h"
#include "core/UI/CustomButton.h"

#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/SpriteAssets.h"

namespace UiBuilder {

// The name is copied into Rect and moved only later into the CustomButton's configuration, so that
// order matters. The label covers the button without taking raycasts, which leaves the background
// image to receive the press.
Engine::Button& AddMenuButton(Engine::GameObject& parent, std::string name, Engine::Vector2 size,
                              Engine::Vector2 position, Engine::Vector2 anchor, bool primary, std::string text,
                              std::function<void()> action, float fontSize, Engine::Color labelColor)
{
    Engine::GameObject& object = Rect(parent, name, size, position, anchor).gameObject();
    Engine::Image& background =
        primary ? AddImage(object, "sprites/button", Palette::MenuButton) : AddImage(object, "sprites/button_secondary");
    Engine::Button* button = object.AddComponent<Engine::Button>();
    button->SetTargetGraphic(&background);
    button->OnClick().AddListener(std::move(action));
    SceneSetup::Configure(*object.AddComponent<CORE::UI::CustomButton>(), std::move(name));
    Engine::RichText& label = AddLabel(Stretch(object, "Label").gameObject(), std::move(text), fontSize, labelColor,
                                       Engine::TextAnchor::MiddleCenter);
    label.SetFontStyle(Engine::FontStyle::Bold);
    return *button;
}

// With both anchors at one point the size delta is the size itself, and the rectangle does not
// follow the parent's size.
Engine::RectTransform& Rect(Engine::GameObject& parent, std::string name, Engine::Vector2 size, Engine::Vector2 position,
                            Engine::Vector2 anchor)
{
    Engine::GameObject* object = Engine::GameObject::Create(std::move(name), parent.transform());
    Engine::RectTransform& rect = Engine::RectOf(*object);
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// The anchors sit on the parent's corners, so the offsets are margins: an inset of 20 in a 900 by
// 600 parent gives 860 by 560.
Engine::RectTransform& Stretch(Engine::GameObject& parent, std::string name, float inset)
{
    Engine::GameObject* object = Engine::GameObject::Create(std::move(name), parent.transform());
    Engine::RectTransform& rect = Engine::RectOf(*object);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsetMin({inset, inset});
    rect.SetOffsetMax({-inset, -inset});
    return rect;
}

Engine::Image& AddImage(Engine::GameObject& object, const char* spritePath, Engine::Color color)
{
    Engine::Image* image = object.AddComponent<Engine::Image>();
    // A null path skips the load and leaves a plain rectangle in the given colour, as the dialog
    // dimming uses.
    if (spritePath)
        image->SetSprite(Engine::SpriteAssets::Load(spritePath));
    image->SetColor(color);
    return *image;
}

Engine::RichText& AddLabel(Engine::GameObject& object, std::string text, float fontSize, Engine::Color color,
                           Engine::TextAnchor alignment)
{
    Engine::RichText* label = object.AddComponent<Engine::RichText>();
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // Text lets the pointer through to what lies behind it; a label with links has to turn this
    // back on.
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return *label;
}

ScrollList AddScrollList(Engine::GameObject& parent, Engine::Vector2 size, Engine::Vector2 position, float spacing,
                         Engine::Vector2 anchor)
{
    Engine::RectTransform& viewport = Rect(parent, "Scroll", size, position, anchor);
    // Fully transparent, yet it gives the pointer something to hit between the rows.
    AddImage(viewport.gameObject(), nullptr, Engine::Color(0, 0, 0, 0));
    viewport.gameObject().AddComponent<Engine::RectMask>();
    auto* scroll = viewport.gameObject().AddComponent<Engine::ScrollRect>();

    Engine::GameObject& content = *Engine::GameObject::Create("Content", viewport);
    Engine::RectTransform& contentRect = Engine::RectOf(content);
    // Anchored along the viewport's top edge with the pivot there too, so the column grows
    // downward as rows are added. The zero size delta makes it exactly as wide as the viewport.
    contentRect.SetAnchors({0, 1}, {1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 0});
    auto* rows = content.AddComponent<Engine::VerticalLayoutGroup>();
    rows->SetSpacing(spacing);
    rows->SetControlChildSize(true, true);
    rows->SetChildForceExpand(true, false);
    // Sets the column's height from its rows, which the scroll range depends on: three rows of 100
    // spaced 10 apart give 320.
    content.AddComponent<Engine::ContentSizeFitter>()->SetVerticalFit(Engine::ContentSizeFitter::FitMode::PreferredSize);
    scroll->SetContent(&contentRect);
    scroll->SetViewport(&viewport);
    scroll->SetHorizontal(false);
    return {scroll, &content};
}

// The group sits on the root, so its alpha fades the dimming and the panel together. The child's
// name "Panel" is also the path that the come-out animation scales.
DialogFrame AddDialogFrame(Engine::GameObject& canvas, const char* name, Engine::Vector2 panelSize)
{
    Engine::GameObject& root = Stretch(canvas, name).gameObject();
    AddImage(root, nullptr, Palette::Dim);
    Engine::CanvasGroup* group = root.AddComponent<Engine::CanvasGroup>();
    Engine::GameObject& panel = Rect(root, "Panel", panelSize, {0, 0}).gameObject();
    // Presses on the panel's bare areas fall through to the root's image, which still stops them
    // from reaching the game.
    AddImage(panel, "sprites/panel").SetRaycastTarget(false);
    return {&root, group, &panel};
}

} // namespace UiBuilder
