#include "app/scenes/DemoScene.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"

using namespace Engine;

namespace {

// Moves its rectangle from side to side, one full swing every two seconds.
class Swing : public Component {
public:
    Vector2 centre;
    float reach = 0;

protected:
    void Update() override
    {
        const auto phase = static_cast<float>(Engine::Time::TimeSinceStart() * M_PI);
        RectOf(gameObject()).SetAnchoredPosition(centre + Vector2{reach * std::sin(phase), 0});
    }
};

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
    backgroundRect.SetAnchors({0, 0}, {1, 1});
    backgroundRect.SetSizeDelta({0, 0});
    background->AddComponent<Image>()->SetSprite(
        Sprite::Make("background", Texture::FromAsset("demo/background.png")));

    Transform& card =
        AddImage("Card", top, DemoScene::CardCentre, DemoScene::CardSize, DemoScene::CardColor)->transform();
    // Children of the card are placed from the card's centre.
    auto onCard = [](Vector2 centre) { return centre - DemoScene::CardCentre; };

    AddImage("Red", card, onCard(DemoScene::RedSquareCentre), DemoScene::SquareSize, DemoScene::RedSquareColor);

    GameObject* faded = GameObject::Create("Faded", card);
    Place(*faded, onCard(DemoScene::FadedSquareCentre), DemoScene::SquareSize);
    faded->AddComponent<CanvasGroup>()->SetAlpha(DemoScene::FadedSquareAlpha);
    auto* green = AddImage("Green", faded->transform(), {0, 0}, DemoScene::SquareSize, DemoScene::FadedSquareColor);
    RectOf(green->gameObject()).SetAnchors({0, 0}, {1, 1});
    RectOf(green->gameObject()).SetSizeDelta({0, 0});

    Image* badge = AddImage("Badge", card, onCard(DemoScene::BadgeCentre), DemoScene::BadgeRectSize, Color::White());
    badge->SetSprite(Sprite::Make("badge", Texture::FromAsset("demo/badge.png")));
    badge->SetPreserveAspect(true);

    AddImage("BarTrack", card, onCard(DemoScene::BarCentre), DemoScene::BarSize, DemoScene::BarTrackColor);
    Image* fill = AddImage("BarFill", card, onCard(DemoScene::BarCentre), DemoScene::BarSize, DemoScene::BarFillColor);
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->SetFillAmount(DemoScene::BarFillAmount);

    GameObject* mask = GameObject::Create("Mask", card);
    Place(*mask, onCard(DemoScene::MaskCentre), DemoScene::MaskSize);
    mask->AddComponent<RectMask>();
    AddImage("Strip", mask->transform(), {0, 0}, DemoScene::StripSize, DemoScene::StripColor);

    // The click goes through a mixer group, as the game's sound effects will.
    AudioMixerRef mixer = AudioMixer::Create("Demo");
    AudioMixerGroupRef sounds = mixer->AddGroup("Sounds");
    mixer->ExposeVolume("soundsVol", sounds);

    Image* buttonImage = AddImage("Button", card, onCard(DemoScene::ButtonCentre), DemoScene::ButtonSize,
                                  DemoScene::ButtonColor);
    auto* click = buttonImage->gameObject().AddComponent<AudioSource>();
    click->SetClip(AudioClip::FromAsset("demo/click.wav"));
    click->SetOutputAudioMixerGroup(sounds);
    auto* button = buttonImage->gameObject().AddComponent<Button>();
    button->SetTargetGraphic(buttonImage);
    Handle<AudioSource> clickHandle(click);
    Handle<Image> fillHandle(fill);
    button->OnClick().AddListener([clickHandle, fillHandle] {
        if (AudioSource* source = clickHandle.Get())
            source->Play();
        if (Image* bar = fillHandle.Get()) {
            const float next = bar->FillAmount() + 0.1f;
            bar->SetFillAmount(next > 1.001f ? 0.1f : next);
        }
    });

    Image* swinging = AddImage("Swing", top, DemoScene::SwingCentre, {80, 80}, {1, 0.85f, 0.2f});
    auto* swing = swinging->gameObject().AddComponent<Swing>();
    swing->centre = DemoScene::SwingCentre;
    swing->reach = DemoScene::SwingReach;
}

} // namespace

void DemoScene::Register() { SceneManager::Register(Name, Build); }
