#include "app/scenes/AnswerButtonLook.h"
#include "app/scenes/GameScene.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "control/AutoPlayer.h"
#include "control/DevelopmentStart.h"
#include "app/scenes/Palette.h"
#include "app/scenes/SceneSetup.h"
#include "app/scenes/UiBuilder.h"
#include "game/AnswerPreview.h"
#include "game/SaveProblemNotice.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/services/Log.h"
#include "platform/scenes/SceneManager.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/text/Localization.h"
#include "platform/text/TextResources.h"
#include "platform/objects/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/FittingGridLayoutGroup.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/UiAnimatedProperties.h"
#include "ui/KeyButtons.h"
#include "ui/TapToComplete.h"

using namespace Engine;
using UiBuilder::AddImage;
using UiBuilder::AddLabel;

namespace {

// Shared by the card template and by its parent on the canvas, so the two keep the same size.
constexpr Vector2 CardSize{920, 1180};
constexpr float CardTypingDelay = 0.2f;
constexpr float CardTimeBtwChars = 1.0f / 30.0f;

struct IndicatorLook {
    IndicatorType type;
    const char* icon;
    const char* grayIcon;
};
// The order here is the order in which IndicatorsSettings returns its entries, and a type without
// a row gets no settings.
constexpr IndicatorLook Looks[] = {
    {IndicatorType::Finance, "sprites/icon_finance", "sprites/icon_finance_gray"},
    {IndicatorType::Authority, "sprites/icon_authority", "sprites/icon_authority_gray"},
    {IndicatorType::Crime, "sprites/icon_crime", "sprites/icon_crime_gray"},
    {IndicatorType::Military, "sprites/icon_military", "sprites/icon_military_gray"},
    {IndicatorType::Science, "sprites/icon_science", "sprites/icon_science_gray"},
};

// Start values and bounds come from the balance the designers chose ("indicators" in the assets);
// without it every indicator starts at 10 with the bound worked out from that.
// Read again for every scene built, so a changed resource is what the next game starts from.
nlohmann::json LoadBalance()
{
    auto text = TextResources::Load("indicators");
    // A missing resource is no error: with an empty object the lookups miss and the fallbacks
    // apply without a warning.
    if (!text)
        return nlohmann::json::object();
    // The last argument turns parse exceptions off. Broken text then gives a discarded value,
    // which is not an object and so takes the same warning path as an array or a bare number.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        Log::Warning("The indicator balance \"indicators\" is not a JSON object; using start value 10");
        return nlohmann::json::object();
    }
    return parsed;
}

// A whole number of the balance from `lowest` to `highest`; anything else (a fraction, 1e10, a text) is
// logged with the value and the file, and the fallback is used.
int BalanceNumber(const nlohmann::json& entry, const char* key, const std::string& owner, int fallback, int lowest,
                  int highest)
{
    // A missing key uses the fallback silently; only a value that is present but unusable is
    // logged.
    const auto found = entry.find(key);
    if (found == entry.end())
        return fallback;
    if (found->is_number()) {
        const double value = found->get<double>();
        // The range is tested first, which keeps the cast to int within bounds; 1e10 already stops
        // there. 12.0 passes and gives 12, while 12.5 is cut to 12 by the cast, no longer matches
        // and is refused.
        if (value >= lowest && value <= highest && value == static_cast<double>(static_cast<int>(value)))
            return static_cast<int>(value);
    }
    Log::Warning("The indicator balance indicators.json: " + owner + " " + key + " " + found->dump() +
                 " is not a whole number from " + std::to_string(lowest) + " to " + std::to_string(highest) + "; " +
                 std::to_string(fallback) + " is used");
    return fallback;
}

std::pair<int, int> StartAndMax(const nlohmann::json& balance, IndicatorType type)
{
    int start = 10, max = 0;
    const auto entry = balance.find(ToString(type));
    // An indicator's own entry wins outright: one that holds only a MaxValue still starts at 10,
    // even beside a common StartValue of 20. The common value is read only where there is no such
    // entry, and the maximum then stays 0.
    if (entry != balance.end() && entry->is_object()) {
        start = BalanceNumber(*entry, "StartValue", ToString(type), start, 1, IndicatorSettings::HighestStartValue);
        max = BalanceNumber(*entry, "MaxValue", ToString(type), max, 0, IndicatorSettings::HighestMaxValue);
    } else if (balance.contains("StartValue")) {
        start = BalanceNumber(balance, "StartValue", "all indicators", start, 1, IndicatorSettings::HighestStartValue);
    }
    return {start, max};
}

// The card rises 160 units into place and grows from 0.9 to full size in 0.35 s, and is fully
// opaque by 0.25 s. The single rotation key holds the tilt at 0, so a tilt left by a leave clip
// does not stay on a card that is used again.
AnimationClip ComeInClip()
{
    AnimationClip clip(0.35f);
    clip.AddVector3Track("", "RectTransform.anchoredPosition", {{0, {0, -160, 0}}, {0.35f, {0, 0, 0}, Ease::OutQuad}})
        .AddLocalScaleTrack("", {{0, {0.9f, 0.9f, 1}}, {0.35f, {1, 1, 1}, Ease::OutQuad}})
        .AddLocalEulerAnglesTrack("", {{0, {0, 0, 0}}})
        .AddFloatTrack("", "CanvasGroup.alpha", {{0, 0.0f}, {0.25f, 1.0f}});
    return clip;
}

// A pulse of 2 percent that ends at the scale it began with, so nothing jumps when the clip is
// over.
AnimationClip ReadyClip()
{
    AnimationClip clip(0.2f);
    clip.AddLocalScaleTrack("", {{0, {1, 1, 1}}, {0.1f, {1.02f, 1.02f, 1}}, {0.2f, {1, 1, 1}}});
    return clip;
}

// Leaves along `to` with a tilt, fading, and gives the card back at the end.
AnimationClip LeaveClip(Vector3 to, float tilt)
{
    // The event sits at the very end of the clip, when the alpha has reached 0, so the panel does
    // not go while it can still be seen. Its name is a plain string that the compiler cannot check
    // against the receiver.
    AnimationClip clip(0.4f);
    clip.AddVector3Track("", "RectTransform.anchoredPosition", {{0, {0, 0, 0}}, {0.4f, to, Ease::InQuad}})
        .AddLocalEulerAnglesTrack("", {{0, {0, 0, 0}}, {0.4f, {0, 0, tilt}, Ease::InQuad}})
        .AddFloatTrack("", "CanvasGroup.alpha", {{0, 1.0f}, {0.4f, 0.0f, Ease::InQuad}})
        .AddEvent(0.4f, "DestroyPanel");
    return clip;
}

std::shared_ptr<const AnimatorController> CardAnimation()
{
    // Built on the first call and shared by the cards after that; it is handed out as const
    // because a change would reach all of them.
    static const auto controller = [] {
        auto made = std::make_shared<AnimatorController>();
        made->AddInteger("Direction").AddTrigger("Destroy").AddTrigger("Ready");
        // The clip of Waiting has no tracks, so it moves nothing while the card waits for a
        // trigger.
        made->AddState("ComeIn", ComeInClip())
            .AddState("Waiting", AnimationClip(1.0f, true))
            .AddState("Ready", ReadyClip())
            .AddState("LeaveRight", LeaveClip({1400, -120, 0}, -18))
            .AddState("LeaveLeft", LeaveClip({-1400, -120, 0}, 18))
            .AddState("LeaveDown", LeaveClip({0, -1700, 0}, 0));
        made->AddTransition("ComeIn", "Waiting").AtClipEnd();
        // Only a card still coming in or waiting becomes ready; a leaving card must finish leaving.
        made->AddTransition("ComeIn", "Ready").When(AnimatorCondition::Trigger("Ready"));
        // Ready has no transition of its own to another state, so a card rests there until Destroy
        // is triggered.
        made->AddTransition("Waiting", "Ready").When(AnimatorCondition::Trigger("Ready"));
        // Direction picks the exit: 0 leaves to the right, 1 to the left and anything above 1
        // downwards, while a negative value matches none. Each exit needs both conditions, so
        // Direction has to be set by the time the Destroy trigger is evaluated.
        made->AddAnyStateTransition("LeaveRight")
            .When(AnimatorCondition::Trigger("Destroy"))
            .When(AnimatorCondition::Equals("Direction", 0));
        made->AddAnyStateTransition("LeaveLeft")
            .When(AnimatorCondition::Trigger("Destroy"))
            .When(AnimatorCondition::Equals("Direction", 1));
        made->AddAnyStateTransition("LeaveDown")
            .When(AnimatorCondition::Trigger("Destroy"))
            .When(AnimatorCondition::Greater("Direction", 1));
        return std::shared_ptr<const AnimatorController>(made);
    }();
    return controller;
}

GameObject& MakeCanvas()
{
    GameObject* canvas = GameObject::Create("Canvas");
    // Any window shape shows the whole portrait layout; wider or taller windows give the edges more room.
    canvas->AddComponent<Engine::Canvas>()->SetMatchMode(Engine::Canvas::ScreenMatchMode::Expand);
    // As the canvas's first child the background is drawn behind what is added later, and it takes
    // no pointer hits.
    AddImage(UiBuilder::Stretch(*canvas, "Background").gameObject(), nullptr, Palette::Background).SetRaycastTarget(false);
    return *canvas;
}

} // namespace

namespace GameScene {

std::vector<IndicatorSettingsRef> IndicatorsSettings()
{
    std::vector<IndicatorSettingsRef> settings;
    // Parsed once for the whole table, so a broken balance is reported once per call and the
    // indicators all work from the same content.
    const nlohmann::json balance = LoadBalance();
    for (const IndicatorLook& look : Looks) {
        auto entry = std::make_shared<IndicatorSettings>();
        const auto [start, max] = StartAndMax(balance, look.type);
        SceneSetup::Configure(*entry, {.type = look.type,
                                       .icon = SpriteAssets::Load(look.icon),
                                       .iconGray = SpriteAssets::Load(look.grayIcon),
                                       .startValue = start,
                                       .maxValue = max});
        settings.push_back(std::move(entry));
    }
    return settings;
}

// A cream disc with a dark rim, drawn once: it reads on the dark screen and over any icon.
SpriteRef PreviewDotSprite()
{
    static const SpriteRef made = [] {
        constexpr int Size = 64;
        std::vector<std::uint8_t> pixels(Size * Size * 4);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - Size / 2.0f, dy = static_cast<float>(y) + 0.5f - Size / 2.0f;
                const float distance = std::sqrt(dx * dx + dy * dy);
                const float outer = std::clamp(Size / 2.0f - distance, 0.0f, 1.0f);   // edge of the disc
                const float inner = std::clamp(Size / 2.0f - 6 - distance, 0.0f, 1.0f); // inside the rim
                const Color rim{0.08f, 0.07f, 0.12f, 1}, fill = Palette::Cream;
                const Color c{rim.r + (fill.r - rim.r) * inner, rim.g + (fill.g - rim.g) * inner,
                              rim.b + (fill.b - rim.b) * inner, 1};
                std::uint8_t* p = &pixels[static_cast<std::size_t>((y * Size + x) * 4)];
                p[0] = static_cast<std::uint8_t>(std::lround(c.r * 255));
                p[1] = static_cast<std::uint8_t>(std::lround(c.g * 255));
                p[2] = static_cast<std::uint8_t>(std::lround(c.b * 255));
                p[3] = static_cast<std::uint8_t>(std::lround(outer * 255));
            }
        return Sprite::Make("preview-dot", Texture::FromPixels("preview-dot", Size, Size, std::move(pixels)));
    }();
    return made;
}

TemplateRef IndicatorTemplate()
{
    static const auto made = MakeTemplate("Indicator", [](GameObject& root) {
        RectOf(root).SetSizeDelta({190, 200});
        root.AddComponent<LayoutElement>()->SetPreferredWidth(190);
        auto* indicator = root.AddComponent<Indicator>();
        Image& icon = AddImage(UiBuilder::Rect(root, "Icon", {150, 150}, {0, 15}).gameObject(), nullptr);
        icon.SetRaycastTarget(false);
        RectTransform& barRect = UiBuilder::Rect(root, "Bar", {150, 150}, {0, 15});
        Image& mask = AddImage(barRect.gameObject(), nullptr, Color(1, 1, 1, 0.0f));
        mask.SetRaycastTarget(false);
        auto* bar = barRect.gameObject().AddComponent<ProgressBar>();
        // The empty part of the indicator is the icon's grey variant over the coloured icon, from the
        // top down: the meter reads as the icon filling up, in the icon's own shape.
        // A dark silhouette: the filled part in the icon's own colours stands out against it on every
        // icon, the grey steel of the sword, shield and microscope included.
        Image& empty = AddImage(UiBuilder::Stretch(barRect.gameObject(), "Empty").gameObject(), nullptr, Palette::MeterEmpty);
        empty.SetType(Image::Type::Filled);
        empty.SetFillMethod(Image::FillMethod::Vertical);
        empty.SetFillOrigin(Image::FillOrigin::End);
        empty.SetRaycastTarget(false);
        SceneSetup::Configure(*bar, &empty);
        RichText& value = AddLabel(UiBuilder::Rect(root, "Value", {190, 40}, {0, -85}).gameObject(), "", 30, Color::White());
        SceneSetup::Configure(*indicator, {.indicatorIcon = &icon,
                                           .progressBar = bar,
                                           .valueIncreasedColor = Palette::Increased,
                                           .valueDecreasedColor = Palette::Decreased,
                                           .value = &value});
        // The number the player may turn on in the settings, under the icon.
        RichText& number = AddLabel(UiBuilder::Rect(root, "Number", {190, 44}, {0, -82}).gameObject(), "", 36, Palette::Cream);
        number.SetFontStyle(FontStyle::Bold);
        SceneSetup::Configure(*root.AddComponent<IndicatorNumber>(), {.indicator = indicator, .label = &number});
        SceneSetup::Configure(*root.AddComponent<IndicatorWarning>(), {.indicator = indicator,
                                                                       .empty = &empty,
                                                                       .emptyColor = Palette::MeterEmpty,
                                                                       .warningColor = Palette::MeterWarning});
        // While an answer is weighed: a dot at the icon's upper left, its size telling how much the
        // answer moves this indicator.
        Image& dot = AddImage(UiBuilder::Rect(root, "PreviewDot", {42, 42}, {-68, 72}).gameObject(), nullptr);
        dot.SetSprite(PreviewDotSprite());
        dot.SetRaycastTarget(false);
        SceneSetup::Configure(*root.AddComponent<IndicatorPreviewDot>(), {.indicator = indicator, .dot = &dot});
    });
    return made;
}

TemplateRef StarTemplate()
{
    static const auto made = MakeTemplate("Star", [](GameObject& root) {
        RectOf(root).SetSizeDelta({54, 54});
        auto* element = root.AddComponent<LayoutElement>();
        element->SetPreferredWidth(54);
        element->SetPreferredHeight(54);
        AddImage(root, "sprites/star").SetRaycastTarget(false);
    });
    return made;
}

TemplateRef OptionButtonTemplate()
{
    static const auto made = MakeTemplate("OptionButton", [](GameObject& root) {
        RectOf(root).SetSizeDelta(AnswerButtonLook::Size);
        root.AddComponent<LayoutElement>()->SetPreferredHeight(AnswerButtonLook::Size.y);
        AddImage(root, "sprites/button");
        root.AddComponent<Engine::Button>();
        auto* option = root.AddComponent<OptionButton>();
        root.AddComponent<AnswerPreview>();
        RichText& name = AddLabel(UiBuilder::Stretch(root, "Name", AnswerButtonLook::LabelInset).gameObject(), "",
                                  AnswerButtonLook::LabelMaxSize, Color::White());
        name.SetBestFit(true, AnswerButtonLook::LabelMinSize, AnswerButtonLook::LabelMaxSize);
        name.SetFontStyle(FontStyle::Bold);
        RichText& debug = AddLabel(UiBuilder::Rect(root, "Debug", {200, 30}, {0, -50}).gameObject(), "", 20, Color::White());
        SceneSetup::Configure(*option, {.optionName = &name, .debugText = &debug});
    });
    return made;
}

TemplateRef CardTemplate()
{
    static const auto made = MakeTemplate("QuestionPanel", [](GameObject& root) {
        RectOf(root).SetSizeDelta(CardSize);
        // A tap on the card (beside its buttons) shows the question whole.
        AddImage(root, "sprites/card");
        root.AddComponent<TapToComplete>();
        root.AddComponent<CanvasGroup>();
        auto* card = root.AddComponent<QuestionPanel>();
        root.AddComponent<Animator>()->SetController(CardAnimation());

        // However hard the question, its stars stay on the card: past one row they wrap, then shrink.
        // Between the card's frame and the question.
        // Clear of the card's inner frame even when two rows of stars fill it.
        RectTransform& starsRect = UiBuilder::Rect(root, "Stars", {760, 80}, {0, -94}, {0.5f, 1});
        auto* stars = starsRect.gameObject().AddComponent<DifficultyPanel>();
        auto* starRow = starsRect.gameObject().AddComponent<FittingGridLayoutGroup>();
        starRow->SetMaxCellSize(54);
        starRow->SetMaxRows(2);
        starRow->SetSpacing(6);

        // Who speaks the card, when the bank names someone: the portrait at the left, the name beside it.
        RectTransform& speakerRect = UiBuilder::Rect(root, "Speaker", {820, 150}, {0, -200}, {0.5f, 1});
        Image& portrait = AddImage(UiBuilder::Rect(speakerRect.gameObject(), "Portrait", {150, 150}, {-335, 0}).gameObject(),
                                   nullptr);
        portrait.SetPreserveAspect(true);
        portrait.SetRaycastTarget(false);
        RichText& speakerName = AddLabel(UiBuilder::Rect(speakerRect.gameObject(), "Name", {650, 90}, {85, 0}).gameObject(),
                                         "", 44, Palette::Ink, TextAnchor::MiddleLeft);
        speakerName.SetBestFit(true, 26, 44);
        speakerName.SetFontStyle(FontStyle::Bold);
        speakerRect.gameObject().SetActive(false);

        // Narrower than the card's inner frame by a margin, so no line of text runs onto it.
        RectTransform& questionRect = UiBuilder::Rect(root, "Question", {780, 540}, {0, -414}, {0.5f, 1});
        RichText& question = AddLabel(questionRect.gameObject(), "", 50, Palette::Ink, TextAnchor::UpperCenter);
        question.SetBestFit(true, 30, 50);
        auto* writer = questionRect.gameObject().AddComponent<TypeWriter>();
        // About 30 letters a second, the pace of a quick reader: a median question of 114 letters
        // appears in under 4 s, and a tap shows it whole at once.
        writer->delay = CardTypingDelay;
        writer->timeBtwChars = CardTimeBtwChars;

        RectTransform& optionsRect = UiBuilder::Rect(root, "Options", {820, 440}, {0, 250}, {0.5f, 0});
        auto* options = optionsRect.gameObject().AddComponent<VerticalLayoutGroup>();
        options->SetSpacing(22);
        options->SetChildAlignment(TextAnchor::LowerCenter);
        options->SetControlChildSize(true, true);
        options->SetChildForceExpand(true, false);
        SceneSetup::Configure(*card, {.difficultyPanel = stars,
                                      .questionWriter = writer,
                                      .optionsPanel = &optionsRect,
                                      .speaker = &speakerRect.gameObject(),
                                      .speakerPortrait = &portrait,
                                      .speakerName = &speakerName,
                                      .speakerHeight = 160});
    });
    return made;
}

void Build(const GameSceneOptions& options)
{
    RegisterUiAnimatedProperties();
    GameObject& canvas = MakeCanvas();

    RectTransform& indicatorsRect = UiBuilder::Rect(canvas, "Indicators", {1040, 220}, {0, -130}, {0.5f, 1});
    auto* row = indicatorsRect.gameObject().AddComponent<HorizontalLayoutGroup>();
    row->SetChildAlignment(TextAnchor::MiddleCenter);
    row->SetChildForceExpand(true, false);
    row->SetControlChildSize(true, false);

    // The day counter under its name in the player's language.
    RichText& dayName = AddLabel(UiBuilder::Rect(canvas, "DayName", {400, 44}, {-300, -262}, {0.5f, 1}).gameObject(),
                                 Localization::ToUpper(Localization::Translate("day")), 32, Palette::Cream, TextAnchor::MiddleLeft);
    dayName.SetRaycastTarget(false);
    GameObject& counter = UiBuilder::Rect(canvas, "DayCounter", {400, 90}, {-300, -318}, {0.5f, 1}).gameObject();
    RichText& days = AddLabel(counter, "0", 64, Palette::Gold, TextAnchor::MiddleLeft);
    days.SetFontStyle(FontStyle::Bold);
    // The ruler's name beside the counter.
    RichText& rulerName = AddLabel(UiBuilder::Rect(canvas, "RulerName", {520, 90}, {120, -318}, {0.5f, 1}).gameObject(),
                                   "", 44, Palette::Cream, TextAnchor::MiddleLeft);
    rulerName.SetRaycastTarget(false);
    auto* uiController = counter.AddComponent<UIController>();
    SceneSetup::Configure(*uiController, &days, &rulerName);

    // At the column's right edge, as everything else is placed from its centre: in a landscape window
    // the column stays in the middle with its pause button beside the day counter's row.
    GameObject& pause = UiBuilder::Rect(canvas, "Pause", {110, 110}, {450, -290}, {0.5f, 1}).gameObject();
    AddImage(pause, "sprites/pause");
    Handle<UIController> pauseTarget(uiController);
    auto* pauseButton = pause.AddComponent<Engine::Button>();
    pauseButton->OnClick().AddListener([pauseTarget] {
        if (UIController* target = pauseTarget.Get())
            target->Pause();
    });
    // With no dialog open, Escape / Back presses the pause button.
    SceneSetup::Configure(*canvas.AddComponent<KeyButtons>(), {.backButton = pauseButton});

    // Shown only when the store cannot be written, between the counter and the card.
    GameObject& notice = UiBuilder::Rect(canvas, "SaveProblemNotice", {1000, 150}, {0, -415}, {0.5f, 1}).gameObject();
    AddLabel(notice, "", 34, Palette::Gold);
    notice.AddComponent<SaveProblemNotice>();

    RectTransform& questionParent = UiBuilder::Rect(canvas, "QuestionParent", CardSize, {0, -130});

    GameObject* spawners = GameObject::Create("Spawners");
    SceneSetup::Configure(*spawners->AddComponent<QuestionPanelSpawner>(), CardTemplate());
    SceneSetup::Configure(*spawners->AddComponent<OptionButtonSpawner>(), OptionButtonTemplate());
    SceneSetup::Configure(*spawners->AddComponent<DifficultyStarSpawner>(), StarTemplate());

    GameObject* controllerObject = GameObject::Create("GameController");
    auto* controller = controllerObject->AddComponent<GameController>();
    SceneSetup::Configure(*controller, {.questionParent = &questionParent,
                                        .indicatorsSettings = IndicatorsSettings(),
                                        .indicatorTemplate = IndicatorTemplate(),
                                        .indicatorsParent = &indicatorsRect});
    if (options.startAtOnce)
        controllerObject->AddComponent<DevelopmentStart>();
    if (options.autoplay)
        controllerObject->AddComponent<AutoPlayer>();
}

void Register(GameSceneOptions options)
{
    // The options are captured by value, because the scene may be built, and built again, after
    // this call has returned.
    SceneManager::Register(Name, [options] { Build(options); });
}

} // namespace GameScene
