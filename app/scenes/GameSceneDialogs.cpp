/*
 * Builds the start and game-over dialogs on the game scene's canvas and registers a scene builder
 * that adds them after the scene itself. Small helpers make pictures, labels, typed labels,
 * buttons and the dimmed frame, and the two dialog builders assemble trees from these. Each then
 * hands the pieces over through SceneSetup::Configure, which leaves the dialog components to fill
 * in and run what was laid out. Components are added before their fields are set, so both trees go
 * up inside one World::ConstructionScope. Button presses travel back to a dialog through a Handle
 * that is looked up at press time.
 */
#include "app/scenes/GameSceneDialogs.h"

#include <functional>
#include <string>

#include "app/scenes/ChronicleDialogs.h"
#include "app/scenes/Palette.h"
#include "app/scenes/RecordsDialogs.h"
#include "app/scenes/SceneSetup.h"
#include "app/scenes/SettingsDialogs.h"
#include "app/scenes/UiBuilder.h"
#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/services/Log.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/scenes/SceneManager.h"
#include "platform/objects/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "ui/GameOverDialog.h"
#include "ui/IndicatorStartInfo.h"
#include "ui/KeyButtons.h"
#include "ui/TapToComplete.h"
#include "ui/StartDialog.h"
#include "game/TypeWriter.h"

using namespace Engine;
using UiBuilder::Stretch;

namespace {

using Palette::Cream;
using Palette::Dim;
using Palette::Gold;
using Palette::Panel;
using Palette::PrimaryButton;
using Palette::SecondaryButton;
// Anchors at the middle of the parent's upper and lower edges. With Top a negative y moves down
// into the panel, with Bottom a positive y moves up.
constexpr Vector2 Top{0.5f, 1};
constexpr Vector2 Bottom{0.5f, 0};

// The picture at the path as painted, or the plain colour while it is not shipped.
Image& AddPicture(GameObject& object, const char* spritePath, Color standIn)
{
    Image* image = object.AddComponent<Image>();
    // A null path skips loading and always ends in the plain colour, which is how the dim backdrop
    // and the initially empty icons are made.
    SpriteRef sprite = spritePath ? SpriteAssets::Load(spritePath) : nullptr;
    // The tint has to be chosen before the sprite is moved into the image on the next line,
    // because the reference can't be tested after that. White leaves the picture's own colours
    // unchanged.
    image->SetColor(sprite ? Color::White() : standIn);
    image->SetSprite(std::move(sprite));
    return *image;
}

// Starts with an empty text: a typewriter, the dialog or a later SetText supplies the words.
RichText& AddLabel(GameObject& object, float fontSize, Color color, TextAnchor alignment, bool bold = false)
{
    RichText& label = UiBuilder::AddLabel(object, "", fontSize, color, alignment);
    if (bold)
        label.SetFontStyle(FontStyle::Bold);
    return label;
}

// A label typed by a typewriter at the given pace.
TypeWriter& AddWriter(GameObject& parent, std::string name, Vector2 size, Vector2 position, float fontSize,
                      TextAnchor alignment, float delay, float timeBtwChars, bool bold = false)
{
    // Places the text from the parent's top edge, so callers pass negative y values that grow
    // downwards. The label and its writer share this one object.
    GameObject& object = UiBuilder::Rect(parent, std::move(name), size, position, Top).gameObject();
    AddLabel(object, fontSize, Cream, alignment, bold);
    TypeWriter* writer = object.AddComponent<TypeWriter>();
    writer->delay = delay;
    writer->timeBtwChars = timeBtwChars;
    return *writer;
}

// Plain pointers into the object tree, returned so that the builders can pass the button and its
// label to the dialog and the key handling.
struct BuiltButton {
    Button* button;
    RichText* label;
};

// A named button (its clicks reach the click sound) that runs `action` when pressed.
BuiltButton AddButton(GameObject& parent, std::string name, Vector2 size, Vector2 position, bool primary,
                      std::function<void()> action)
{
    // The name is copied here and not moved, since the click component below still needs it.
    GameObject& object = UiBuilder::Rect(parent, name, size, position).gameObject();
    Image& background = primary ? AddPicture(object, "sprites/button", PrimaryButton)
                                : AddPicture(object, "sprites/button_secondary", SecondaryButton);
    Button* button = object.AddComponent<Button>();
    button->SetTargetGraphic(&background);
    button->OnClick().AddListener(std::move(action));
    SceneSetup::Configure(*object.AddComponent<CORE::UI::CustomButton>(), std::move(name));
    RectTransform& labelRect = Stretch(object, "Label");
    // The label stretches over the whole button and starts empty at size 52 for a primary button
    // or 42 for a secondary one. Callers either set the text themselves or give the label to the
    // dialog.
    RichText& label = AddLabel(labelRect.gameObject(), primary ? 52 : 42, Cream, TextAnchor::MiddleCenter, true);
    return {button, &label};
}

// The dimmed full-screen root (its group fade is the dialog's) and the panel that slides in.
struct DialogFrame {
    GameObject* root;
    CanvasGroup* group;
    GameObject* panel;
};

// Returns the three parts a dialog is configured with. The group sits on the root, so fading it
// covers the backdrop and the panel together, while the panel is a separate child that can move on
// its own.
DialogFrame AddFrame(GameObject& canvas, const char* name, Vector2 panelSize)
{
    RectTransform& rootRect = Stretch(canvas, name);
    GameObject& root = rootRect.gameObject();
    AddPicture(root, nullptr, Dim); // also keeps the pointer off the game beneath
    CanvasGroup* group = root.AddComponent<CanvasGroup>();
    GameObject& panel = UiBuilder::Rect(root, "Panel", panelSize, {0, 0}).gameObject();
    // With raycasts off, the panel's picture doesn't catch the pointer; the root's dim picture
    // behind it still does.
    AddPicture(panel, "sprites/panel", Panel).SetRaycastTarget(false);
    return {&root, group, &panel};
}

// About 0.015 seconds a letter, so a text of 130 letters takes two seconds after its delay.
constexpr float IntroductionTimeBtwChars = 1.0f / 65;
// Three of these at x -280, 0 and 280 leave gaps of 20 and span 820 of the 860 wide button area.
constexpr Vector2 SecondaryRowButton{260, 100};

// Lays the panel out from the top down: ruler, header, one line for each indicator, then the
// warning, with the buttons tied to the bottom edge. The rows push the warning down, so a longer
// indicator list needs room in the fixed 1500 height.
void BuildStartDialog(GameObject& canvas, const std::vector<IndicatorSettingsRef>& indicators)
{
    const DialogFrame frame = AddFrame(canvas, GameSceneDialogs::StartDialogName, {960, 1500});
    GameObject& panel = *frame.panel;
    auto* dialog = frame.root->AddComponent<StartDialog>();
    // The button actions capture this handle and not the raw pointer. Each press asks for the
    // dialog again and does nothing if it is gone.
    const Handle<StartDialog> target(dialog);

    // The introduction types at 65 letters a second: it is read once a launch, and a tap shows it whole.
    TypeWriter& header = AddWriter(panel, "Header", {860, 300}, {0, -210}, 46, TextAnchor::LowerCenter, 0.05f, IntroductionTimeBtwChars);
    // A plain label without a typewriter, unlike the ruler in the game-over dialog, which is
    // typed.
    GameObject& rulerObject = UiBuilder::Rect(panel, "Ruler", {860, 60}, {0, -60}, Top).gameObject();
    RichText& ruler = AddLabel(rulerObject, 42, Gold, TextAnchor::MiddleCenter, true);

    std::vector<IndicatorStartInfo*> lines;
    const float lineHeight = 112;
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        // Rows begin 400 below the top, and the half puts y at the middle of a row: the first is
        // at -456, the second at -568. The object is 12 shorter than the row, which leaves a gap
        // between neighbours.
        const float y = -400 - lineHeight * (static_cast<float>(i) + 0.5f);
        GameObject& line = UiBuilder::Rect(panel, "Indicator" + std::to_string(i), {700, lineHeight - 12}, {0, y}, Top).gameObject();
        // Fully transparent until it is given a picture and a visible colour, so no blank square
        // shows in the meantime.
        Image& icon = AddPicture(UiBuilder::Rect(line, "Icon", {96, 96}, {-290, 0}).gameObject(), nullptr, Color(0, 0, 0, 0));
        icon.SetRaycastTarget(false);
        GameObject& name = UiBuilder::Rect(line, "Name", {540, 96}, {60, 0}).gameObject();
        AddLabel(name, 44, Cream, TextAnchor::MiddleLeft, true);
        TypeWriter* writer = name.AddComponent<TypeWriter>();
        writer->delay = 0;
        writer->timeBtwChars = IntroductionTimeBtwChars;
        auto* info = line.AddComponent<IndicatorStartInfo>();
        // Ties one indicator's settings to the icon and writer of its own row. The order of the
        // rows, and of the list given to the dialog, follows the order of the indicators.
        SceneSetup::Configure(*info, {.settings = indicators[i], .icon = &icon, .writerName = writer});
        lines.push_back(info);
    }
    // The lower edge of the last row. Four indicators give -848 and put the warning at -958; an
    // empty list gives -400 and the warning moves up to -510.
    const float afterLines = -400 - lineHeight * static_cast<float>(indicators.size());
    TypeWriter& warning =
        AddWriter(panel, "Warning", {860, 180}, {0, afterLines - 110}, 42, TextAnchor::MiddleCenter, 0.05f,
                  IntroductionTimeBtwChars);

    GameObject& buttons = UiBuilder::Rect(panel, "Buttons", {860, 280}, {0, 170}, Bottom).gameObject();
    // One group over all the buttons lets the dialog treat them as a unit, apart from the fade of
    // the whole frame.
    CanvasGroup* buttonsGroup = buttons.AddComponent<CanvasGroup>();
    // Its label stays empty here and goes to the dialog as startButtonText, while the three
    // buttons below get their translated texts at once.
    const BuiltButton start = AddButton(buttons, "Start", {620, 130}, {0, 60}, true, [target] {
        if (StartDialog* opened = target.Get())
            opened->StartGame();
    });
    // The records, the chronicle and the settings in a row under the start button (StartDialog
    // places them by which are shown).
    const BuiltButton records = AddButton(buttons, "Highscores", SecondaryRowButton, {-280, -80}, false, [target] {
        if (StartDialog* opened = target.Get())
            opened->Highscores();
    });
    records.label->SetText(Localization::Translate("highscores"));
    // Lets the text size vary between 24 and 40 instead of the fixed 42 from AddButton, so that
    // longer translations can fit a button 260 wide.
    records.label->SetBestFit(true, 24, 40);
    const BuiltButton chronicle = AddButton(buttons, "Chronicle", SecondaryRowButton, {0, -80}, false, [target] {
        if (StartDialog* opened = target.Get())
            opened->Chronicle();
    });
    chronicle.label->SetText(Localization::Translate("chronicle"));
    chronicle.label->SetBestFit(true, 24, 40);
    const BuiltButton settings = AddButton(buttons, "Settings", SecondaryRowButton, {280, -80}, false, [target] {
        if (StartDialog* opened = target.Get())
            opened->Settings();
    });
    settings.label->SetText(Localization::Translate("settings"));
    settings.label->SetBestFit(true, 24, 40);
    frame.root->AddComponent<TapToComplete>();
    // 1 and 2 press the records and the chronicle buttons.
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(),
                          {.mainButton = start.button, .numberButtons = {records.button, chronicle.button}});

    // The same name as the root object was given in AddFrame; the two have to stay equal, which
    // the shared constant ensures.
    SceneSetup::Configure(*dialog, GameSceneDialogs::StartDialogName);
    // The cast selects the Configure overload for the fields of the PopUpDialog base. The next
    // call fills the fields of StartDialog itself, and both are needed.
    SceneSetup::Configure(static_cast<CORE::UI::PopUpDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
    // The list of rows is moved into the dialog, so `lines` must not be used after this call.
    SceneSetup::Configure(*dialog, {.headerText = &header,
                                    .indicatorsInfo = std::move(lines),
                                    .warningText = &warning,
                                    .startButtonText = start.label,
                                    .buttonsGroup = buttonsGroup,
                                    .highscores = records.button,
                                    .settings = settings.button,
                                    .rulerText = &ruler,
                                    .chronicle = chronicle.button});
}

// Follows the same steps as the start dialog, but every position is fixed, because nothing here
// depends on the number of indicators. A text added between two others means shifting those below
// it by hand.
void BuildGameOverDialog(GameObject& canvas)
{
    const DialogFrame frame = AddFrame(canvas, GameSceneDialogs::GameOverDialogName, {960, 1720});
    GameObject& panel = *frame.panel;
    auto* dialog = frame.root->AddComponent<GameOverDialog>();
    const Handle<GameOverDialog> target(dialog);

    TypeWriter& header = AddWriter(panel, "Header", {860, 120}, {0, -110}, 72, TextAnchor::MiddleCenter, 0.1f, 0.03f, true);
    // The ruler, what ended the reign, and the ending with its picture.
    TypeWriter& ruler = AddWriter(panel, "Ruler", {860, 60}, {0, -205}, 44, TextAnchor::MiddleCenter, 0.05f, 0.025f, true);
    TypeWriter& cause = AddWriter(panel, "Cause", {860, 70}, {0, -272}, 38, TextAnchor::MiddleCenter, 0.05f, 0.025f);
    GameObject& pictureObject = UiBuilder::Rect(panel, "EndingPicture", {240, 240}, {0, -450}, Top).gameObject();
    Image& picture = AddPicture(pictureObject, nullptr, Color(0, 0, 0, 0));
    picture.SetRaycastTarget(false);
    // Endings with pictures of other proportions are fitted into the 240 square without being
    // stretched.
    picture.SetPreserveAspect(true);
    GameObject& newObject = UiBuilder::Rect(panel, "NewEnding", {600, 50}, {0, -598}, Top).gameObject();
    RichText& newEnding = AddLabel(newObject, 36, Gold, TextAnchor::MiddleCenter, true);
    // Hidden from the start. The dialog receives only the label, so showing the line means
    // activating the label's object as well as setting its text.
    newObject.SetActive(false);
    TypeWriter& endingTitle =
        AddWriter(panel, "EndingTitle", {860, 70}, {0, -660}, 50, TextAnchor::MiddleCenter, 0.05f, 0.025f, true);
    // Typed faster than the other texts as the longest block: 0.015 a letter is about 67 letters a
    // second, against 40 at 0.025.
    TypeWriter& endingText =
        AddWriter(panel, "EndingText", {860, 160}, {0, -780}, 36, TextAnchor::MiddleCenter, 0.05f, 0.015f);
    TypeWriter& days = AddWriter(panel, "DaysPassed", {860, 90}, {0, -915}, 46, TextAnchor::MiddleCenter, 0.05f, 0.025f);
    TypeWriter& best = AddWriter(panel, "Best", {860, 90}, {0, -1010}, 46, TextAnchor::MiddleCenter, 0.05f, 0.025f, true);
    TypeWriter& average = AddWriter(panel, "Average", {860, 90}, {0, -1105}, 46, TextAnchor::MiddleCenter, 0.05f, 0.025f);

    GameObject& buttons = UiBuilder::Rect(panel, "Buttons", {860, 300}, {0, 190}, Bottom).gameObject();
    CanvasGroup* buttonsGroup = buttons.AddComponent<CanvasGroup>();
    const BuiltButton restart = AddButton(buttons, "Restart", {620, 130}, {0, 70}, true, [target] {
        if (GameOverDialog* opened = target.Get())
            opened->Restart();
    });
    restart.label->SetText(Localization::Translate("restart"));
    // The label is left empty and handed over as highscoresButtonText, unlike the restart label,
    // which is final here.
    const BuiltButton records = AddButton(buttons, "Highscores", {620, 100}, {0, -80}, false, [target] {
        if (GameOverDialog* opened = target.Get())
            opened->Highscores();
    });

    frame.root->AddComponent<TapToComplete>();
    // The reign is over: leaving the summary, by either key, is the restart.
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(), {.mainButton = restart.button, .backButton = restart.button});

    SceneSetup::Configure(*dialog, GameSceneDialogs::GameOverDialogName);
    SceneSetup::Configure(static_cast<CORE::UI::PopUpDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
    SceneSetup::Configure(*dialog, {.headerText = &header,
                                    .daysPassedText = &days,
                                    .recordsText = &best,
                                    .averageText = &average,
                                    .recordColor = Gold,
                                    .buttonsGroup = buttonsGroup,
                                    .highscoresButtonText = records.label,
                                    .causeText = &cause,
                                    .rulerText = &ruler,
                                    .endingTitle = &endingTitle,
                                    .endingText = &endingText,
                                    .endingPicture = &picture,
                                    .newEnding = &newEnding});
}

} // namespace

namespace GameSceneDialogs {

void BuildStartAndGameOverDialogs(GameObject& canvas, const std::vector<IndicatorSettingsRef>& indicators)
{
    // The dialogs hide themselves at creation; their hooks must see the finished trees and fields.
    World::ConstructionScope scope;
    // Both builds have to stay below the scope's declaration, which holds until the function
    // returns. A dialog component exists well before its last Configure call, and the scope covers
    // that gap.
    BuildStartDialog(canvas, indicators);
    BuildGameOverDialog(canvas);
}

// Registers only; nothing is built until the scene manager runs the builder. The options are
// captured by value because this function has returned by then.
void RegisterGameSceneWithDialogs(GameSceneOptions options)
{
    SceneManager::Register(GameScene::Name, [options] {
        GameScene::Build(options);
        // The lookup must follow Build, which creates the scene's objects. Without a canvas the
        // scene still runs, only with no dialogs at all.
        GameObject* canvas = GameObject::Find("Canvas");
        if (!canvas) {
            Log::Warning("The game scene has no object named 'Canvas'; it runs without its start and game-over dialogs");
            return;
        }
        // The argument includes inactive objects, which matters because the dialogs hide
        // themselves at creation. A start dialog already on the canvas ends the builder here, so
        // the settings, records and chronicle dialogs are not added either.
        if (canvas->GetComponentInChildren<StartDialog>(true))
            return;
        // The indicators are asked for again here, so the introduction's rows come from the
        // scene's own settings and not from a separate list.
        BuildStartAndGameOverDialogs(*canvas, GameScene::IndicatorsSettings());
        SettingsDialogs::BuildSettingsDialogs(*canvas);
        RecordsDialogs::BuildRecordsDialogs(*canvas);
        ChronicleDialogs::BuildChronicleDialogs(*canvas);
    });
}

} // namespace GameSceneDialogs
