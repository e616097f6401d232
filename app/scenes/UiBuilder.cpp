#include "app/scenes/UiBuilder.h"

#include "app/scenes/Palette.h"

#include "platform/ui/SpriteAssets.h"

namespace UiBuilder {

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
    label->SetRaycastTarget(false);
    label->SetText(std::move(text));
    return *label;
}

DialogFrame AddDialogFrame(Engine::GameObject& canvas, const char* name, Engine::Vector2 panelSize)
{
    Engine::GameObject& root = Stretch(canvas, name).gameObject();
    AddImage(root, nullptr, Palette::Dim);
    Engine::CanvasGroup* group = root.AddComponent<Engine::CanvasGroup>();
    Engine::GameObject& panel = Rect(root, "Panel", panelSize, {0, 0}).gameObject();
    AddImage(panel, "sprites/panel").SetRaycastTarget(false);
    return {&root, group, &panel};
}

} // namespace UiBuilder
