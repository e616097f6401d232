/*
 * Builds a full-screen house ad out of UI objects: a backdrop, a coloured creative with title and
 * body, a countdown for the rewarded format, and a close button. Create hands presses on the
 * creative and the close button to MediationSdk and keeps handles to the parts needed later.
 * SetSecondsToReward and ShowCloseButton then change the finished card through those handles, and
 * do nothing where a handle is empty.
 */
#include "platform/ads/HouseAdCard.h"

#include <string>
#include <string_view>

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

constexpr Color Backdrop{0.05f, 0.06f, 0.10f, 0.97f};
constexpr Color CardColour{0.93f, 0.76f, 0.32f, 1.0f};
constexpr Color Ink{0.12f, 0.09f, 0.05f, 1.0f};
constexpr Color CloseColour{0.18f, 0.18f, 0.20f, 0.92f};

constexpr const char* TitleText = "QUORVANE";
constexpr const char* BodyText =
    "Rule a state one day at a time.\n\n"
    "Every answer moves finance, authority, crime, military and science. "
    "Let one of them fall to zero and your reign is over.\n\n"
    "How many days can you last? Beat the world records!";

// The house ad speaks the player's language; a table without the term keeps the English text.
std::string HouseText(std::string_view term, const char* english)
{
    return Localization::HasTerm(term) ? Localization::Translate(term) : std::string(english);
}

// Both anchors are set to the same point, so the size delta is the object's actual size and the
// position is the offset of its pivot from that point. The close button, with anchor and pivot {1,
// 1} and position {-40, -40}, has its top right corner 40 units in from both edges.
RectTransform& Place(GameObject& object, Vector2 anchor, Vector2 pivot, Vector2 position, Vector2 size)
{
    RectTransform& rect = RectOf(object);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot(pivot);
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

Text* AddLabel(GameObject& parent, const char* name, const std::string& text, float fontSize, Color colour,
               Vector2 position, Vector2 size)
{
    GameObject* object = GameObject::Create(name, parent.transform());
    Place(*object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto* label = object->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(colour);
    label->SetAlignment(TextAnchor::MiddleCenter);
    // The label must not take presses itself: it lies over the creative or the close button, whose
    // button should get them.
    label->SetRaycastTarget(false);
    return label;
}

// "{0}" in the countdown's text stands for the seconds.
std::string RewardText(int seconds)
{
    std::string text = HouseText("houseadreward", "Reward in {0} s");
    const std::size_t at = text.find("{0}");
    // A translation without the placeholder still shows the number, added at its end.
    if (at == std::string::npos)
        return text + " " + std::to_string(seconds);
    // Three is the length of "{0}". With 5 seconds, "Reward in {0} s" becomes "Reward in 5 s";
    // only the first placeholder is replaced.
    return text.replace(at, 3, std::to_string(seconds));
}

} // namespace

HouseAdCard* HouseAdCard::Create(AdFormat format)
{
    World::ConstructionScope scope;
    GameObject* root = GameObject::Create(format == AdFormat::Rewarded ? "HouseRewardedAd" : "HouseInterstitialAd");
    // Keeps the ad alive when the game loads another scene while it is showing.
    DontDestroyOnLoad(root);
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(SortingOrder);
    canvas->SetMatchMode(Canvas::ScreenMatchMode::Expand);
    auto* card = root->AddComponent<HouseAdCard>();
    card->format = format;

    // The backdrop catches every press, so nothing of the game under the ad can be touched.
    GameObject* backdrop = GameObject::Create("Backdrop", root->transform());
    RectTransform& backdropRect = RectOf(*backdrop);
    // Anchors in opposite corners with no extra size stretch the backdrop over the whole canvas at
    // any screen shape.
    backdropRect.SetAnchors({0, 0}, {1, 1});
    backdropRect.SetSizeDelta({0, 0});
    backdrop->AddComponent<Image>()->SetColor(Backdrop);

    // Made after the backdrop under the same root, so it lies in front of it and can receive
    // presses.
    GameObject* creative = GameObject::Create("Creative", root->transform());
    Place(*creative, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {920, 1180});
    auto* creativeImage = creative->AddComponent<Image>();
    creativeImage->SetColor(CardColour);
    auto* creativeButton = creative->AddComponent<Button>();
    creativeButton->SetTargetGraphic(creativeImage);
    // The listener captures nothing and acts on whichever ad MediationSdk has showing, so it holds
    // no pointer to this card.
    creativeButton->OnClick().AddListener([] { MediationSdk::ClickShownAd(); });
    card->creativeButton = creativeButton;
    // The two labels share the card's height of 1180 without touching. The title, 200 high around
    // 430, spans 330 to 530, and the body, 760 high around -90, spans -470 to 290, which leaves a
    // gap of 40 between them.
    card->title = AddLabel(*creative, "Title", TitleText, 110, Ink, {0, 430}, {840, 200});
    card->title->SetFontStyle(FontStyle::Bold);
    card->body = AddLabel(*creative, "Body", HouseText("housead", BodyText), 50, Ink, {0, -90}, {820, 760});

    // Other formats get no countdown, so their handle stays empty and SetSecondsToReward has no
    // effect on them.
    if (format == AdFormat::Rewarded) {
        GameObject* countdown = GameObject::Create("Countdown", root->transform());
        Place(*countdown, {0.5f, 1}, {0.5f, 1}, {0, -50}, {700, 110});
        auto* label = countdown->AddComponent<Text>();
        label->SetFontSize(46);
        label->SetColor(Color::White());
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->SetRaycastTarget(false);
        card->countdown = label;
    }

    GameObject* close = GameObject::Create("CloseButton", root->transform());
    Place(*close, {1, 1}, {1, 1}, {-40, -40}, {140, 140});
    auto* closeImage = close->AddComponent<Image>();
    closeImage->SetColor(CloseColour);
    auto* closeButton = close->AddComponent<Button>();
    closeButton->SetTargetGraphic(closeImage);
    closeButton->OnClick().AddListener([] { MediationSdk::CloseShownAd(); });
    // A child of the close button, so it is hidden and shown together with it.
    AddLabel(*close, "Label", "X", 72, Color::White(), {0, 0}, {140, 140});
    card->closeButton = closeButton;
    // A rewarded ad is closed only once it has granted its reward.
    close->SetActive(format != AdFormat::Rewarded);
    return card;
}

bool HouseAdCard::IsCloseButtonShown() const
{
    Button* button = closeButton.Get();
    // Reads the button object's own active flag, the one ShowCloseButton sets. A missing button
    // counts as not shown.
    return button && button->gameObject().ActiveSelf();
}

void HouseAdCard::ShowCloseButton(bool shown)
{
    if (Button* button = closeButton.Get())
        button->gameObject().SetActive(shown);
}

void HouseAdCard::SetSecondsToReward(int seconds)
{
    // At zero or below the text is emptied rather than showing "0", and the label object itself
    // stays in place.
    if (Text* label = countdown.Get())
        label->SetText(seconds > 0 ? RewardText(seconds) : std::string());
}

} // namespace Engine::AdSdk
