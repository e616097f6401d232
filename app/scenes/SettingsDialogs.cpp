/*
 * Builds the settings, language, rate and policy dialogs as object trees under a canvas. Each
 * builder lays a dimmed root and panel with AddDialogFrame, adds the dialog component to the root,
 * fills the panel with texts and buttons bound to that component, then passes the finished parts
 * to SceneSetup::Configure. The settings and language dialogs also get an Animator with one shared
 * controller, while the rate and policy dialogs are configured as pop-ups without it. Components
 * are added before they are configured, so the public build functions wrap the work in a
 * World::ConstructionScope.
 */
#include "app/scenes/SettingsDialogs.h"

#include <functional>
#include <memory>
#include <string>

#include "app/scenes/Palette.h"
#include "app/scenes/SceneSetup.h"
#include "app/scenes/UiBuilder.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/objects/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UiAnimatedProperties.h"
#include "ui/KeyButtons.h"
#include "ui/LocalizationDialog.h"
#include "ui/PolicyDialog.h"
#include "ui/RateUsDialog.h"
#include "ui/SettingsDialog.h"

using namespace Engine;
using UiBuilder::AddImage;
using UiBuilder::Stretch;
using UiBuilder::Bind;
using UiBuilder::DialogFrame;
using UiBuilder::AddDialogFrame;
using SettingsDialogs::ComeOutController;

namespace {

using Palette::Dim;
using Palette::Gold;
using Palette::Light;
// Anchor at the middle of the parent's top edge: x counts from the centre line and negative y goes
// down, so {0, -230} lies 230 below the top of the panel.
constexpr Vector2 Top{0.5f, 1};

std::string T(const char* term) { return Localization::Translate(term); }

// The label comes from AddLabel, so it takes no pointer input unless the caller turns that on.
RichText& AddText(GameObject& parent, std::string name, Vector2 size, Vector2 position, std::string text, float fontSize,
                  Color color, bool bold = false)
{
    GameObject& object = UiBuilder::Rect(parent, std::move(name), size, position, Top).gameObject();
    RichText& label = UiBuilder::AddLabel(object, std::move(text), fontSize, color, TextAnchor::MiddleCenter);
    if (bold)
        label.SetFontStyle(FontStyle::Bold);
    return label;
}

// Borrowed pointers into the built tree. The label comes along for callers that recolour it or
// hand it to the dialog as a state text.
struct BuiltButton {
    Button* button;
    RichText* label;
};

// A named button (its clicks reach the click sound) that runs `action` when pressed.
BuiltButton AddButton(GameObject& parent, std::string name, Vector2 size, Vector2 position, bool primary,
                      std::string text, std::function<void()> action)
{
    // The name is copied here because it is needed again below, where it is moved into the
    // CustomButton's configuration.
    GameObject& object = UiBuilder::Rect(parent, name, size, position, Top).gameObject();
    Image& background = primary ? AddImage(object, "sprites/button", Palette::MenuButton)
                                : AddImage(object, "sprites/button_secondary");
    Button* button = object.AddComponent<Button>();
    button->SetTargetGraphic(&background);
    button->OnClick().AddListener(std::move(action));
    SceneSetup::Configure(*object.AddComponent<CORE::UI::CustomButton>(), std::move(name));
    // The label covers the whole button, but AddLabel keeps it out of raycasts, so a press reaches
    // the background image beneath.
    RichText& label = UiBuilder::AddLabel(Stretch(object, "Label").gameObject(), std::move(text), primary ? 46 : 40,
                                          primary ? Color::White() : Light, TextAnchor::MiddleCenter);
    label.SetFontStyle(FontStyle::Bold);
    return {button, &label};
}

constexpr Vector2 MenuButton{720, 104};
// Row pitch of the language list: buttons 104 high leave a gap of 18.
constexpr float MenuStep = 122;

void BuildSettingsDialog(GameObject& canvas)
{
    const DialogFrame frame = AddDialogFrame(canvas, SettingsDialog::Name, {920, 1620});
    GameObject& panel = *frame.panel;
    frame.root->AddComponent<Animator>()->SetController(ComeOutController());
    // Added before its fields are configured at the end of the function, so this must run inside
    // the caller's construction scope.
    auto* dialog = frame.root->AddComponent<SettingsDialog>();

    AddText(panel, "Header", {820, 120}, {0, -100}, T("settings"), 64, Gold, true);
    float y = -230;
    // Twelve buttons: a little closer than the other menus' so they stay on the panel.
    constexpr float SettingsStep = 108;
    // Hands out the current row and lowers y for the following one, so the order of the calls is
    // the order on screen: -230, -338, -446 and so on to -1418 for the twelfth. With MenuStep the
    // twelfth would be at -1572, where a button 104 high no longer fits on a panel 1620 high.
    const auto next = [&y] { const float at = y; y -= SettingsStep; return Vector2{0, at}; };
    AddButton(panel, "NewGame", MenuButton, next(), true, T("newgame"), Bind(dialog, &SettingsDialog::NewGame));
    // The labels of the five switches are kept, since the dialog receives them as its state texts
    // below.
    RichText& sounds = *AddButton(panel, "Sounds", MenuButton, next(), false, "", Bind(dialog, &SettingsDialog::Sounds)).label;
    RichText& music = *AddButton(panel, "Music", MenuButton, next(), false, "", Bind(dialog, &SettingsDialog::Music)).label;
    RichText& vibro = *AddButton(panel, "Vibro", MenuButton, next(), false, "", Bind(dialog, &SettingsDialog::Vibro)).label;
    RichText& numbers = *AddButton(panel, "Numbers", MenuButton, next(), false, "", Bind(dialog, &SettingsDialog::Numbers)).label;
    RichText& hints = *AddButton(panel, "Hints", MenuButton, next(), false, "", Bind(dialog, &SettingsDialog::Hints)).label;
    AddButton(panel, "Language", MenuButton, next(), false, T("language"), Bind(dialog, &SettingsDialog::Language));
    AddButton(panel, "Highscore", MenuButton, next(), false, T("highscores"), Bind(dialog, &SettingsDialog::Highscore));
    AddButton(panel, "RateUs", MenuButton, next(), false, T("rate"), Bind(dialog, &SettingsDialog::RateUs));
    AddButton(panel, "ShareUs", MenuButton, next(), false, T("share"), Bind(dialog, &SettingsDialog::ShareUs));
    AddButton(panel, "MoreGames", MenuButton, next(), false, T("moregames"), Bind(dialog, &SettingsDialog::MoreGames));
    // Bind's type is spelled out because CloseDialog belongs to the base class: deduction would
    // find SettingsDialog from one argument and Dialog from the other, and fail to compile.
    const BuiltButton back =
        AddButton(panel, "Back", MenuButton, next(), true, T("back"), Bind<CORE::UI::Dialog>(dialog, &CORE::UI::Dialog::CloseDialog));
    // Back takes both roles; NewGame, though drawn as a primary button, is not the main one here.
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(), {.mainButton = back.button, .backButton = back.button});
    // Shown for a moment after Share copied the message, under the last button and clear of the frame.
    RichText& shareNote = AddText(panel, "ShareNote", {820, 56}, {0, y + SettingsStep - 96}, "", 36, Gold);
    shareNote.gameObject().SetActive(false);

    // The static type picks the Configure overload, so each cast fills one level of the class: the
    // name for Dialog, the panel and group for ComeOutDialog, and last the dialog's own labels.
    SceneSetup::Configure(static_cast<CORE::UI::Dialog&>(*dialog), SettingsDialog::Name);
    SceneSetup::Configure(static_cast<CORE::UI::ComeOutDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
    SceneSetup::Configure(*dialog, {.soundStateText = &sounds, .musicStateText = &music, .vibroStateText = &vibro, .numbersStateText = &numbers,
                                    .shareNoteText = &shareNote, .hintsStateText = &hints});
}

void BuildLocalizationDialog(GameObject& canvas)
{
    const DialogFrame frame = AddDialogFrame(canvas, LocalizationDialog::Name, {920, 1000});
    GameObject& panel = *frame.panel;
    frame.root->AddComponent<Animator>()->SetController(ComeOutController());
    auto* dialog = frame.root->AddComponent<LocalizationDialog>();

    AddText(panel, "Header", {820, 120}, {0, -100}, T("language"), 64, Gold, true);
    // One language button: the object's name, the translation key of its label, the code compared
    // with the current language, and the method a click runs. The code has to match
    // CurrentLanguage's spelling exactly, or the button is not marked as current.
    struct Choice {
        const char* name;
        const char* term;
        const char* code;
        void (LocalizationDialog::*operation)();
    };
    // The order sets the places: the first five entries fill the left column from the top, the
    // rest the right one.
    const Choice choices[] = {
        {"English", "english", "EN", &LocalizationDialog::English},
        {"Russian", "russian", "RU", &LocalizationDialog::Russian},
        {"German", "german", "DE", &LocalizationDialog::German},
        {"Spanish", "spanish", "ES", &LocalizationDialog::Spanish},
        {"Portuguese", "portuguese", "PT_BR", &LocalizationDialog::Portuguese},
        {"French", "french", "FR", &LocalizationDialog::French},
        {"Italian", "italian", "IT", &LocalizationDialog::Italian},
        {"Polish", "polish", "PL", &LocalizationDialog::Polish},
        {"Arabic", "arabic", "AR", &LocalizationDialog::Arabic},
        {"Japanese", "japanese", "JA", &LocalizationDialog::Japanese},
    };
    // Two columns of five: each language named in its own language.
    constexpr Vector2 ChoiceButton{400, 104};
    // Two columns of this many rows hold ten entries. An eleventh would get x = 210 and row 0, the
    // place of the sixth, so a longer list needs more rows and a higher panel.
    constexpr int Rows = 5;
    float y = -230;
    for (std::size_t k = 0; k < std::size(choices); ++k) {
        const Choice& choice = choices[k];
        // For k = 7, Polish, x is 210 and the row is 7 % 5 = 2, which puts it at -230 - 2 * 122 =
        // -474. Columns 420 apart leave 20 between buttons 400 wide.
        const float x = k < Rows ? -210.0f : 210.0f;
        const float rowY = -230.0f - MenuStep * static_cast<float>(k % Rows);
        // The scene is built again on every change of language, so the language it is built in is the
        // current one: its button is marked in the main buttons' look with a gold label.
        const bool current = Localization::CurrentLanguage() == choice.code;
        const BuiltButton button =
            AddButton(panel, choice.name, ChoiceButton, {x, rowY}, current, T(choice.term), Bind(dialog, choice.operation));
        if (current)
            button.label->SetColor(Gold);
        // Keeps the place one step below the lowest row: the fifth row is at -718, so y ends at
        // -840 and Back goes to -860.
        y = std::min(y, rowY - MenuStep);
    }
    const BuiltButton back = AddButton(panel, "Back", MenuButton, {0, y - 20}, true, T("back"),
                                       Bind<CORE::UI::Dialog>(dialog, &CORE::UI::Dialog::CloseDialog));
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(), {.mainButton = back.button, .backButton = back.button});

    SceneSetup::Configure(static_cast<CORE::UI::Dialog&>(*dialog), LocalizationDialog::Name);
    SceneSetup::Configure(static_cast<CORE::UI::ComeOutDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
}

void BuildPolicy(GameObject& canvas)
{
    const DialogFrame frame = AddDialogFrame(canvas, PolicyDialog::Name, {940, 940});
    GameObject& panel = *frame.panel;
    // No Animator is added here: this dialog is configured as a PopUpDialog, from its panel and
    // group.
    auto* dialog = frame.root->AddComponent<PolicyDialog>();

    AddText(panel, "Header", {820, 120}, {0, -100}, T("policytitle"), 64, Gold, true);
    RichText& text = AddText(panel, "PrivacyText", {820, 520}, {0, -430}, T("policy"), 46, Light);
    text.SetLineSpacing(1.15f);
    // AddLabel switches raycasts off, so this has to come after AddText.
    text.SetRaycastTarget(true); // its clicks reach the dialog, which finds the link under them
    const BuiltButton accept = AddButton(panel, "Accept", {620, 130}, {0, -790}, true, T("accept"), Bind(dialog, &PolicyDialog::OK));
    // Accept is the one button, so no back button is named.
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(), {.mainButton = accept.button});

    SceneSetup::Configure(static_cast<CORE::UI::Dialog&>(*dialog), PolicyDialog::Name);
    SceneSetup::Configure(static_cast<CORE::UI::PopUpDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
    // The same label that takes the clicks is given to the dialog.
    SceneSetup::Configure(*dialog, &text);
}

void BuildRateUsDialog(GameObject& canvas)
{
    const DialogFrame frame = AddDialogFrame(canvas, RateUsDialog::Name, {920, 800});
    GameObject& panel = *frame.panel;
    auto* dialog = frame.root->AddComponent<RateUsDialog>();

    AddText(panel, "Header", {820, 120}, {0, -90}, T("rate"), 60, Gold, true);
    AddText(panel, "Message", {800, 280}, {0, -300}, T("ratemessage"), 46, Light);
    const BuiltButton rate = AddButton(panel, "Rate", {620, 130}, {0, -510}, true, T("rate"), Bind(dialog, &RateUsDialog::Rate));
    const BuiltButton notNow = AddButton(panel, "NotNow", {620, 100}, {0, -660}, false, T("notnow"),
                                         Bind<CORE::UI::Dialog>(dialog, &CORE::UI::Dialog::CloseDialog));
    // The two roles differ here: the main one rates, the back one closes the dialog.
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(), {.mainButton = rate.button, .backButton = notNow.button});

    SceneSetup::Configure(static_cast<CORE::UI::Dialog&>(*dialog), RateUsDialog::Name);
    SceneSetup::Configure(static_cast<CORE::UI::PopUpDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
}

} // namespace

namespace SettingsDialogs {

// Fades the dialog in while its panel grows to full size; the close fades it out and hands the end
// to the dialog, which hides itself.
std::shared_ptr<AnimatorController> ComeOutController()
{
    // Built on the first call and kept for the rest of the run. Both animated dialogs share this
    // one object, so a change to it reaches both.
    static const auto controller = [] {
        auto made = std::make_shared<AnimatorController>();
        AnimationClip open(0.25f);
        // The alpha belongs to the CanvasGroup on the dialog's root, and "Panel" has to match the
        // child name given in AddDialogFrame, or the scale track loses its target.
        open.AddFloatTrack("", "CanvasGroup.alpha", {{0, 0.0f}, {0.25f, 1.0f, Ease::OutQuad}})
            .AddLocalScaleTrack("Panel", {{0, {0.9f, 0.9f, 1}}, {0.25f, {1, 1, 1}, Ease::OutQuad}});
        // The keys start where the opening ends, at alpha 1 and full scale, so an opened dialog
        // closes without a jump. The event sits at the clip's very end, so a new length means
        // moving it as well.
        AnimationClip close(0.2f);
        close.AddFloatTrack("", "CanvasGroup.alpha", {{0, 1.0f}, {0.2f, 0.0f, Ease::InQuad}})
            .AddLocalScaleTrack("Panel", {{0, {1, 1, 1}}, {0.2f, {0.94f, 0.94f, 1}, Ease::InQuad}})
            .AddEvent(0.2f, "DialogClosed");
        made->AddTrigger("Open").AddTrigger("Close");
        made->AddState("Hidden", AnimationClip(0)).AddState("Opened", std::move(open)).AddState("Closing", std::move(close));
        // Transitions from any state let a close interrupt an opening. None leads back to Hidden.
        made->AddAnyStateTransition("Opened").When(AnimatorCondition::Trigger("Open"));
        made->AddAnyStateTransition("Closing").When(AnimatorCondition::Trigger("Close"));
        return made;
    }();
    return controller;
}


void BuildSettingsDialogs(GameObject& canvas)
{
    // A settings dialog stands for the whole set. Dialogs hide themselves, so the search passes
    // true to reach inactive objects too.
    if (canvas.GetComponentInChildren<SettingsDialog>(true))
        return;
    // Needed before the animated dialogs are built, as their clips address CanvasGroup.alpha by
    // name. BuildPolicyDialog does without it because the policy dialog has no Animator.
    RegisterUiAnimatedProperties();
    // The dialogs hide themselves at creation; their hooks must see the finished trees and fields.
    World::ConstructionScope scope;
    // Later siblings are drawn above earlier ones, so the other three dialogs lie over the
    // settings.
    BuildSettingsDialog(canvas);
    BuildLocalizationDialog(canvas);
    BuildRateUsDialog(canvas);
    BuildPolicy(canvas);
}

void BuildPolicyDialog(GameObject& canvas)
{
    if (canvas.GetComponentInChildren<PolicyDialog>(true))
        return;
    // Stays open until BuildPolicy has configured the dialog it adds.
    World::ConstructionScope scope;
    BuildPolicy(canvas);
}

} // namespace SettingsDialogs
