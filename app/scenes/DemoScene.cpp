/*
 * Builds a sample scene from engine objects, placed and coloured mostly by the constants of
 * DemoScene. Register hands Build to the scene manager under the scene's name, and the canvas,
 * card and widgets come into being when Build runs. The small helpers create or place one object
 * at a time, relative to its parent, so positions on the card are first converted from canvas
 * coordinates. Callbacks that outlive Build reach their objects through handles, which they test
 * before use.
 */
#include "app/scenes/DemoScene.h"

#include <string>

#include "platform/objects/GameObject.h"
#include "platform/scenes/SceneManager.h"
#include "platform/tweens/Ease.h"
#include "platform/tweens/Tween.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Engine;

namespace {

// Swings the rectangle to one side and back without end, one way per second.
void Swing(RectTransform& rect, Vector2 centre, float reach)
{
    // The tween's callbacks run after this function has returned, so they hold a handle and test
    // it rather than keep the reference.
    const Handle<RectTransform> target(&rect);
    Tween::To([target] { return target ? target->AnchoredPosition() : Vector2{}; },
              [target](Vector2 position) {
                  if (target)
                      target->SetAnchoredPosition(position);
              },
              centre + Vector2{reach, 0}, 1.0f)
        .SetEase(Ease::InOutQuad)
        .SetTarget(&rect.gameObject())
        .OnComplete([target, centre, reach] {
            // Each leg is a new tween, started by the end of the last one and aimed at the other
            // side of the centre: with a centre of x 0 and a reach of 300 the targets are 300,
            // -300, 300 and so on.
            if (target)
                Swing(*target, centre, -reach);
        });
}

Text* AddLabel(const char* name, Transform& parent, Vector2 centre, Vector2 size, std::string text, float fontSize,
               Color color)
{
    GameObject* object = GameObject::Create(name, parent);
    RectTransform& rect = RectOf(*object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    auto* label = object->AddComponent<Text>();
    label->SetText(std::move(text));
    label->SetFontSize(fontSize);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetColor(color);
    // Labels lie over the button and the input field, so they are left out of pointer hits.
    label->SetRaycastTarget(false);
    return label;
}

RectTransform& Place(GameObject& object, Vector2 centre, Vector2 size)
{
    RectTransform& rect = RectOf(object);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(centre);
    return rect;
}

Image* AddImage(const char* name, Transform& parent, Vector2 centre, Vector2 size, Color color)
{
    GameObject* object = GameObject::Create(name, parent);
    Place(*object, centre, size);
    auto* image = object->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

void Build()
{
    GameObject* root = GameObject::Create("Canvas");
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetReferenceResolution(DemoScene::ReferenceResolution);
    Transform& top = root->transform();

    GameObject* background = GameObject::Create("Background", top);
    RectTransform& backgroundRect = RectOf(*background);
    // Anchors at opposite corners with a zero size delta make the rectangle follow its parent's
    // size exactly.
    backgroundRect.SetAnchors({0, 0}, {1, 1});
    backgroundRect.SetSizeDelta({0, 0});
    background->AddComponent<Image>()->SetSprite(
        Sprite::Make("background", Texture::FromAsset("demo/background.png")));

    Text* title = AddLabel("Title", top, DemoScene::TitleCentre, {1000, 160}, "Quorvane", 110, Color::White());
    title->SetFontStyle(FontStyle::Bold);

    Transform& card =
        AddImage("Card", top, DemoScene::CardCentre, DemoScene::CardSize, DemoScene::CardColor)->transform();
    // Children of the card are placed from the card's centre.
    auto onCard = [](Vector2 centre) { return centre - DemoScene::CardCentre; };

    // The red square at (-290, 420) on the canvas becomes (-290, 380) inside the card, whose
    // centre is (0, 40).
    AddImage("Red", card, onCard(DemoScene::RedSquareCentre), DemoScene::SquareSize, DemoScene::RedSquareColor);

    GameObject* faded = GameObject::Create("Faded", card);
    Place(*faded, onCard(DemoScene::FadedSquareCentre), DemoScene::SquareSize);
    faded->AddComponent<CanvasGroup>()->SetAlpha(DemoScene::FadedSquareAlpha);
    auto* green = AddImage("Green", faded->transform(), {0, 0}, DemoScene::SquareSize, DemoScene::FadedSquareColor);
    // The size given above is replaced here: the image now fills the fading group, whatever size
    // that has.
    RectOf(green->gameObject()).SetAnchors({0, 0}, {1, 1});
    RectOf(green->gameObject()).SetSizeDelta({0, 0});

    Image* badge = AddImage("Badge", card, onCard(DemoScene::BadgeCentre), DemoScene::BadgeRectSize, Color::White());
    badge->SetSprite(Sprite::Make("badge", Texture::FromAsset("demo/badge.png")));
    badge->SetPreserveAspect(true);

    AddImage("BarTrack", card, onCard(DemoScene::BarCentre), DemoScene::BarSize, DemoScene::BarTrackColor);
    // The fill has the same centre and size as the track and is added after it, so it covers the
    // track's filled share; 0.65 of 800 units is 520.
    Image* fill = AddImage("BarFill", card, onCard(DemoScene::BarCentre), DemoScene::BarSize, DemoScene::BarFillColor);
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->SetFillAmount(DemoScene::BarFillAmount);

    GameObject* mask = GameObject::Create("Mask", card);
    Place(*mask, onCard(DemoScene::MaskCentre), DemoScene::MaskSize);
    mask->AddComponent<RectMask>();
    // The strip is 1000 units wide and centred in a mask of 600, so 200 units are cut off at each
    // side.
    AddImage("Strip", mask->transform(), {0, 0}, DemoScene::StripSize, DemoScene::StripColor);

    // The click goes through a mixer group, as the game's sound effects will.
    AudioMixerRef mixer = AudioMixer::Create("Demo");
    // The group has to exist before its volume is exposed and before the audio source below is
    // routed to it.
    AudioMixerGroupRef sounds = mixer->AddGroup("Sounds");
    mixer->ExposeVolume("soundsVol", sounds);

    Image* buttonImage = AddImage("Button", card, onCard(DemoScene::ButtonCentre), DemoScene::ButtonSize,
                                  DemoScene::ButtonColor);
    auto* click = buttonImage->gameObject().AddComponent<AudioSource>();
    click->SetClip(AudioClip::FromAsset("demo/click.wav"));
    click->SetOutputAudioMixerGroup(sounds);
    auto* button = buttonImage->gameObject().AddComponent<Button>();
    button->SetTargetGraphic(buttonImage);
    Text* clicks = AddLabel("Label", buttonImage->transform(), {0, 0}, {420, 120}, "Click me", 56, {0.2f, 0.1f, 0});
    Handle<AudioSource> clickHandle(click);
    Handle<Image> fillHandle(fill);
    Handle<Text> labelHandle(clicks);
    // The shared pointer keeps the count alive with the listener, and copies of the listener still
    // raise the same number.
    auto count = std::make_shared<int>(0);
    button->OnClick().AddListener([clickHandle, fillHandle, labelHandle, count] {
        if (AudioSource* source = clickHandle.Get())
            source->Play();
        if (Image* bar = fillHandle.Get()) {
            const float next = bar->FillAmount() + 0.1f;
            // From 0.65 the clicks give 0.75, 0.85 and 0.95; then 1.05 passes the limit and the
            // bar goes back to 0.1. The margin above 1 lets a sum of tenths that rounding has
            // pushed slightly over still count as full.
            bar->SetFillAmount(next > 1.001f ? 0.1f : next);
        }
        if (Text* label = labelHandle.Get())
            label->SetText("Clicks: " + std::to_string(++*count));
    });

    Image* fieldImage = AddImage("Field", card, onCard(DemoScene::FieldCentre), DemoScene::FieldSize,
                                 {0.9f, 0.9f, 0.93f});
    auto* field = fieldImage->gameObject().AddComponent<InputField>();
    field->SetCharacterLimit(24);
    // The texts are 40 units narrower and 10 lower than the field, which leaves 20 at each side
    // and 5 above and below.
    const Vector2 inside = DemoScene::FieldSize - Vector2{40, 10};
    Text* typed = AddLabel("Text", fieldImage->transform(), {0, 0}, inside, "", 44, {0.1f, 0.1f, 0.1f});
    typed->SetAlignment(TextAnchor::MiddleLeft);
    Text* placeholder = AddLabel("Placeholder", fieldImage->transform(), {0, 0}, inside, "Type here...", 44,
                                 {0.55f, 0.55f, 0.6f});
    placeholder->SetAlignment(TextAnchor::MiddleLeft);
    placeholder->SetFontStyle(FontStyle::Italic);
    field->SetTextComponent(typed);
    field->SetPlaceholder(placeholder);

    // The square starts at the left end of its path, x -300, so the first leg already covers the
    // whole width.
    Image* swinging = AddImage("Swing", top, DemoScene::SwingCentre - Vector2{DemoScene::SwingReach, 0}, {80, 80},
                               {1, 0.85f, 0.2f});
    Swing(RectOf(swinging->gameObject()), DemoScene::SwingCentre, DemoScene::SwingReach);
}

} // namespace

void DemoScene::Register() { SceneManager::Register(Name, Build); }
