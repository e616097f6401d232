/*
 * Builds a canvas with two debug panels and a screen component that receives both panels and three
 * widget templates. Build makes the background and the panel frames first, because the screen is
 * configured with pointers to them. The template functions describe a widget as a function that
 * dresses a root object, using the same small helpers for texts, insets and fixed sizes. MakePanel
 * lays out a frame and hands its title and content area to the DebugPanel on it.
 */
#include "app/scenes/ExampleScene.h"

#include "app/scenes/SceneSetup.h"
#include "core/Examples/DebugScreen.h"
#include "core/UI/DebugPanel/DebugPanel.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Engine;
using CORE::UI::DebugPanel::DebugPanel;

namespace {

constexpr Vector2 ReferenceResolution{1080, 1920};
constexpr float FontSize = 40;
constexpr float RowHeight = 80;
constexpr float TitleHeight = 90;
constexpr Color BackgroundColor{0.11f, 0.12f, 0.15f};
constexpr Color PanelColor{0.2f, 0.22f, 0.27f};
constexpr Color ButtonColor{0.33f, 0.55f, 0.9f};
constexpr Color FieldColor{0.92f, 0.92f, 0.95f};
constexpr Color LightText{0.95f, 0.95f, 0.97f};
constexpr Color DarkText{0.1f, 0.1f, 0.12f};

Text& AddText(GameObject& object, Color color, TextAnchor alignment)
{
    auto* label = object.AddComponent<Text>();
    label->SetFontSize(FontSize);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    return *label;
}

GameObject& Stretched(GameObject& parent, const char* name, float inset)
{
    GameObject* child = GameObject::Create(name, parent.transform());
    RectTransform& rect = RectOf(*child);
    rect.SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size delta is added to the parent's size, so twice the inset is
    // taken off: an inset of 6 in a button of 150 by 80 leaves 138 by 68.
    rect.SetSizeDelta({-2 * inset, -2 * inset});
    return *child;
}

// The size is given twice: the size delta serves where no layout group controls the rectangle, and
// the layout element states the minimum and preferred size to a group that does.
void FixSize(GameObject& object, float width, float height)
{
    RectOf(object).SetSizeDelta({width, height});
    auto* element = object.AddComponent<LayoutElement>();
    element->SetMinWidth(width);
    element->SetPreferredWidth(width);
    element->SetMinHeight(height);
    element->SetPreferredHeight(height);
}

TemplateRef ButtonTemplate()
{
    return MakeTemplate("Button", [](GameObject& root) {
        FixSize(root, 150, RowHeight);
        auto* image = root.AddComponent<Image>();
        image->SetColor(ButtonColor);
        root.AddComponent<Button>()->SetTargetGraphic(image);
        AddText(Stretched(root, "Text", 6), LightText, TextAnchor::MiddleCenter).SetText("Button");
    });
}

// Unlike the button and the field, the text has no layout element, so it sets a first size without
// demanding a fixed one from a layout group.
TemplateRef TextTemplate()
{
    return MakeTemplate("Text", [](GameObject& root) {
        RectOf(root).SetSizeDelta({200, RowHeight});
        AddText(root, LightText, TextAnchor::MiddleLeft).SetText("Text");
    });
}

TemplateRef InputFieldTemplate()
{
    return MakeTemplate("InputField", [](GameObject& root) {
        FixSize(root, 300, RowHeight);
        root.AddComponent<Image>()->SetColor(FieldColor);
        auto* field = root.AddComponent<InputField>();
        // The inset of 14 leaves the typed text 272 by 52 inside a field of 300 by 80.
        field->SetTextComponent(&AddText(Stretched(root, "Text", 14), DarkText, TextAnchor::MiddleLeft));
    });
}

// A panel's frame: a backdrop, the title across its top and the content area below it.
DebugPanel* MakePanel(Transform& canvas, const char* name, Vector2 centre, Vector2 size)
{
    GameObject* object = GameObject::Create(name, canvas);
    RectTransform& rect = RectOf(*object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    object->AddComponent<Image>()->SetColor(PanelColor);

    GameObject* titleObject = GameObject::Create("Title", object->transform());
    RectTransform& titleRect = RectOf(*titleObject);
    // Anchored to the panel's top edge and hung from its own top, the title is 40 narrower than
    // the panel and reaches from 10 to 100 units below that edge.
    titleRect.SetAnchors({0, 1}, {1, 1});
    titleRect.SetPivot({0.5f, 1});
    titleRect.SetSizeDelta({-40, TitleHeight});
    titleRect.SetAnchoredPosition({0, -10});
    Text& title = AddText(*titleObject, LightText, TextAnchor::MiddleCenter);
    title.SetFontSize(52);
    title.SetFontStyle(FontStyle::Bold);

    GameObject* contentObject = GameObject::Create("Content", object->transform());
    RectTransform& content = RectOf(*contentObject);
    content.SetAnchors({0, 0}, {1, 1});
    content.SetPivot({0.5f, 1});
    // The content's top lies 100 below the panel's, where the title ends. Its height is the
    // panel's less 120, so 20 stay free at the bottom: in a panel of 1000 it is 880 high.
    content.SetSizeDelta({-40, -(TitleHeight + 30)});
    content.SetAnchoredPosition({0, -(TitleHeight + 10)});
    auto* layout = contentObject->AddComponent<VerticalLayoutGroup>();
    layout->SetSpacing(12);
    layout->SetChildAlignment(TextAnchor::UpperLeft);
    // Rows take up spare width but not spare height, so they stay packed at the top.
    layout->SetChildForceExpand(true, false);

    // The scope lasts to the end of the function, so the panel has its title and content before
    // the scope closes; keep adding and configuring inside it.
    World::ConstructionScope scope;
    auto* panel = object->AddComponent<DebugPanel>();
    SceneSetup::Configure(*panel, {.title = &title, .content = &content});
    return panel;
}

void Build()
{
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<Canvas>()->SetReferenceResolution(ReferenceResolution);
    Transform& canvas = root->transform();
    GameObject* background = GameObject::Create("Background", canvas);
    RectTransform& backgroundRect = RectOf(*background);
    backgroundRect.SetAnchors({0, 0}, {1, 1});
    backgroundRect.SetSizeDelta({0, 0});
    background->AddComponent<Image>()->SetColor(BackgroundColor);

    // The first panel spans y from -80 to 920 and the second from -830 to -130, which leaves a gap
    // of 50 between them.
    DebugPanel* first = MakePanel(canvas, "Panel1", {0, 420}, {1020, 1000});
    DebugPanel* second = MakePanel(canvas, "Panel2", {0, -480}, {1020, 700});

    // The screen, too, is added and configured within one scope.
    World::ConstructionScope scope;
    auto* screen = root->AddComponent<CORE::Examples::DebugScreen>();
    SceneSetup::Configure(*screen, {.firstPanel = first,
                                   .secondPanel = second,
                                   .button = ButtonTemplate(),
                                   .text = TextTemplate(),
                                   .inputField = InputFieldTemplate()});
}

} // namespace

void ExampleScene::Register() { SceneManager::Register(Name, Build); }
