/*
 * Builds the banner's objects and lets the SDK move, colour and switch them. Two switches work
 * independently: the root's active state is the banner's visibility, and the creative's active
 * state tells whether an ad is there, so the ad is seen when both are on. The parts are held
 * through handles and checked before use, since the objects can be destroyed on their own.
 */
#include "platform/ads/HouseBannerView.h"

#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/objects/World.h"
#include "platform/ads/MediationSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Engine::AdSdk {
namespace {

constexpr Color CreativeColour{0.93f, 0.76f, 0.32f, 1.0f};
constexpr Color Ink{0.12f, 0.09f, 0.05f, 1.0f};
constexpr const char* CaptionText = "QUORVANE: how long can you rule?";

// In the player's language; a table without the term keeps the English text.
std::string CaptionInLanguage()
{
    return Localization::HasTerm("housebanner") ? Localization::Translate("housebanner") : std::string(CaptionText);
}

} // namespace

void HouseBannerView::Awake() { languageChanged = Localization::LanguageChanged().Subscribe(this, &HouseBannerView::OnLanguageChanged); }

// Ends the subscription made in Awake, so that a language change no longer reaches a view that is
// being destroyed.
void HouseBannerView::OnDestroy() { languageChanged.Disconnect(); }

void HouseBannerView::OnLanguageChanged(std::string_view, std::string_view)
{
    if (Text* label = caption.Get())
        label->SetText(CaptionInLanguage());
}

HouseBannerView* HouseBannerView::Create(const std::string& adUnitIdentifier, BannerPosition position)
{
    World::ConstructionScope scope;
    GameObject* root = GameObject::Create("HouseBanner");
    DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(SortingOrder);
    canvas->SetMatchMode(Canvas::ScreenMatchMode::Expand);
    auto* view = root->AddComponent<HouseBannerView>();

    GameObject* strip = GameObject::Create("Strip", root->transform());
    view->strip = strip->AddComponent<Image>();
    // The strip stays transparent until SetBackgroundColor gives it a colour.
    view->strip->SetColor(Color::Clear());
    view->strip->SetRaycastTarget(false); // only the ad itself takes presses

    GameObject* creative = GameObject::Create("Creative", strip->transform());
    RectTransform& creativeRect = RectOf(*creative);
    creativeRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // 170 - 24 leaves an ad 146 high, centred with 12 pixels of strip above and below it.
    creativeRect.SetSizeDelta({1000, Height - 24});
    auto* creativeImage = creative->AddComponent<Image>();
    creativeImage->SetColor(CreativeColour);
    auto* button = creative->AddComponent<Button>();
    button->SetTargetGraphic(creativeImage);
    // The identifier is captured by value because the click comes long after the caller's string
    // may be gone.
    button->OnClick().AddListener([adUnitIdentifier] { MediationSdk::ClickBanner(adUnitIdentifier); });
    view->creativeButton = button;

    GameObject* caption = GameObject::Create("Caption", creative->transform());
    RectTransform& captionRect = RectOf(*caption);
    // Anchors at opposite corners with no extra size make the caption cover the whole creative.
    captionRect.SetAnchors({0, 0}, {1, 1});
    captionRect.SetSizeDelta({0, 0});
    auto* label = caption->AddComponent<Text>();
    label->SetText(CaptionInLanguage());
    label->SetFontSize(50);
    label->SetFontStyle(FontStyle::Bold);
    label->SetColor(Ink);
    label->SetAlignment(TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    view->caption = label;

    // Must follow the storing of the strip's handle: SetPosition lays out the strip through it and
    // returns early without it.
    view->SetPosition(position);
    // Both switches start off: the creative waits for the first filled load, the root for
    // ShowBanner.
    creative->SetActive(false);
    root->SetActive(false);
    return view;
}

void HouseBannerView::SetPosition(BannerPosition value)
{
    position = value;
    Image* image = strip.Get();
    if (!image)
        return;
    RectTransform& rect = image->rectTransform();
    // Anchors and pivot share the edge, 1 for the top and 0 for the bottom, so the strip spans the
    // width and its height extends inwards from that edge. A position other than TopCenter goes to
    // the bottom.
    const float edge = position == BannerPosition::TopCenter ? 1.0f : 0.0f;
    rect.SetAnchors({0, edge}, {1, edge});
    rect.SetPivot({0.5f, edge});
    rect.SetSizeDelta({0, Height});
    rect.SetAnchoredPosition({0, 0});
}

void HouseBannerView::SetBackgroundColor(Color color)
{
    if (Image* image = strip.Get())
        image->SetColor(color);
}

void HouseBannerView::SetVisible(bool visible) { gameObject().SetActive(visible); }

bool HouseBannerView::IsVisible() const { return gameObject().ActiveSelf(); }

void HouseBannerView::SetCreativeShown(bool shown)
{
    // The language may have been chosen since the banner was made (or its table read again).
    if (Text* label = caption.Get(); label && shown)
        label->SetText(CaptionInLanguage());
    if (Button* button = creativeButton.Get())
        button->gameObject().SetActive(shown);
}

bool HouseBannerView::IsCreativeShown() const
{
    // Asks the creative's own switch, not the root's, so a hidden banner with an ad still answers
    // true.
    Button* button = creativeButton.Get();
    return button && button->gameObject().ActiveSelf();
}

} // namespace Engine::AdSdk
