/*
 * Builds the name entry and the records table under a canvas, and the templates for one table row
 * and one emoji picture. Each dialog starts as a frame with a shared animation; its parts are then
 * created, its buttons are bound to the dialog component, and SceneSetup finally passes the parts
 * to that component. BuildRecordsDialogs runs both builds inside one construction scope, which
 * lets the fields be set after the components are added. The emoji table and both templates are
 * kept in local statics and shared by the name field, the rows and the dialog.
 */
#include "app/scenes/RecordsDialogs.h"

#include <functional>
#include <memory>
#include <string>

#include "app/scenes/Palette.h"
#include "app/scenes/SceneSetup.h"
#include "app/scenes/SettingsDialogs.h"
#include "app/scenes/UiBuilder.h"
#include "platform/animation/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/text/Localization.h"
#include "platform/text/TextLanguage.h"
#include "platform/text/TextResources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAnimatedProperties.h"
#include "ui/EmojiInputText.h"
#include "ui/EnterNameDialog.h"
#include "ui/KeyButtons.h"
#include "ui/RecordsDialog.h"
#include "ui/RecordsTableRow.h"
#include "game/TypeWriter.h"

using namespace Engine;
using UiBuilder::AddImage;
using UiBuilder::Stretch;
using UiBuilder::Bind;
using UiBuilder::DialogFrame;

namespace {

using Palette::Dim;
using Palette::Gold;
using Palette::Light;
// The placeholder of the empty name field.
constexpr Color Faint{0.70f, 0.70f, 0.74f, 1};
// Anchors on the panel's top and bottom edges. Positions count upwards, so an offset from Top is
// negative to move into the panel and one from Bottom is positive.
constexpr Vector2 Top{0.5f, 1};
constexpr Vector2 Bottom{0.5f, 0};
constexpr float RowHeight = 96;
// Used as the font size of a row's name and score, as the upper limit when a long name shrinks,
// and as the side of an emoji picture, so that pictures match full-size letters.
constexpr float RowNameSize = 44;
// The names the server keeps are at most this long; the field takes no more.
constexpr int NameCharacterLimit = 32;

// Translates at the moment of the call, so the labels are given finished text and not the term.
std::string T(const char* term) { return Localization::Translate(term); }

// The shipped emoji table, read once for the name field and all rows; each parses it for itself.
std::shared_ptr<const std::string> EmojiTable()
{
    // A table that cannot be loaded becomes an empty string, so callers always get a valid
    // pointer.
    static const auto table = std::make_shared<const std::string>(TextResources::Load("emoji_table").value_or(""));
    return table;
}

// A dialog frame with the settings dialogs' come-out animation.
DialogFrame AddFrame(GameObject& canvas, const char* name, Vector2 panelSize)
{
    const DialogFrame frame = UiBuilder::AddDialogFrame(canvas, name, panelSize);
    frame.root->AddComponent<Animator>()->SetController(SettingsDialogs::ComeOutController());
    return frame;
}

// Position and size are in the parent's units and the anchor defaults to the top edge, which is
// why most callers pass a negative y.
RichText& AddText(GameObject& parent, std::string name, Vector2 size, Vector2 position, std::string text, float fontSize,
                  Color color, Vector2 anchor = Top)
{
    GameObject& object = UiBuilder::Rect(parent, std::move(name), size, position, anchor).gameObject();
    return UiBuilder::AddLabel(object, std::move(text), fontSize, color, TextAnchor::MiddleCenter);
}

// The primary flag also picks the label's look: size 46 in white, otherwise size 40 in the softer
// Light.
Button& AddButton(GameObject& parent, std::string name, Vector2 size, Vector2 position, Vector2 anchor, bool primary,
                  std::string text, std::function<void()> action)
{
    return UiBuilder::AddMenuButton(parent, std::move(name), size, position, anchor, primary, std::move(text),
                                    std::move(action), primary ? 46 : 40, primary ? Color::White() : Light);
}

// A plain label: names are shown as typed, never read as markup.
Text& AddPlainText(GameObject& object, float fontSize, Color color, TextAnchor alignment)
{
    Text* label = object.AddComponent<Text>();
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(alignment);
    // Labels let the pointer through, so a tap on the text reaches the field beneath it.
    label->SetRaycastTarget(false);
    return *label;
}

void BuildEnterNameDialog(GameObject& canvas)
{
    const DialogFrame frame = AddFrame(canvas, EnterNameDialog::Name, {920, 800});
    GameObject& panel = *frame.panel;
    // Added before the buttons because their callbacks bind to this pointer. Its fields are filled
    // only at the end, which relies on the construction scope holding back its creation hooks
    // until then.
    auto* dialog = frame.root->AddComponent<EnterNameDialog>();

    GameObject& header = UiBuilder::Rect(panel, "Header", {820, 200}, {0, -150}, Top).gameObject();
    // Left empty here: the dialog gets the TypeWriter on this same object as its header.
    UiBuilder::AddLabel(header, "", 48, Light, TextAnchor::MiddleCenter);
    TypeWriter* writer = header.AddComponent<TypeWriter>();
    writer->delay = 0.2f;
    writer->timeBtwChars = 0.04f;

    GameObject& fieldObject = UiBuilder::Rect(panel, "NameField", {760, 120}, {0, -360}, Top).gameObject();
    AddImage(fieldObject, "sprites/field");
    auto* field = fieldObject.AddComponent<InputField>();
    // The name slides inside a clipped viewport to keep the caret, a thin bar of the letters' colour, in view.
    RectTransform& viewport = Stretch(fieldObject, "Viewport", 28);
    viewport.gameObject().AddComponent<RectMask>();
    // A local colour for the typed text and the caret, so the two stay alike; it is not the
    // Palette colour of the same name.
    constexpr Color Ink{0.12f, 0.12f, 0.16f, 1};
    Text& typed = AddPlainText(Stretch(viewport.gameObject(), "Text").gameObject(), 46, Ink, TextAnchor::MiddleLeft);
    // A child of the typed text, so it moves along when the text slides and is clipped by the same
    // viewport.
    Image* caret = UiBuilder::Rect(typed.gameObject(), "Caret", {4, 50}).gameObject().AddComponent<Image>();
    caret->SetColor(Ink);
    caret->SetRaycastTarget(false);
    // Sits on the field itself, outside the sliding viewport, with the same inset of 28 so that it
    // begins where typed text does.
    Text& placeholder = AddPlainText(Stretch(fieldObject, "Placeholder", 28).gameObject(), 42, Faint, TextAnchor::MiddleLeft);
    placeholder.SetFontStyle(FontStyle::Italic);
    placeholder.SetText(T("entername"));
    field->SetTextComponent(&typed);
    field->SetViewport(&viewport);
    field->SetCaret(caret);
    field->SetPlaceholder(&placeholder);
    field->SetCharacterLimit(NameCharacterLimit);
    // Emoji in the name show as the table's pictures; the value stays as typed.
    SceneSetup::Configure(*fieldObject.AddComponent<EmojiInputText>(), {.inputField = field,
                                                                        .label = &typed,
                                                                        .textAsset = EmojiTable,
                                                                        .rawImageToClone = RecordsDialogs::EmojiImageTemplate()});
    // The listener holds a handle instead of the bare pointer: if the dialog is gone when the
    // field reports a change, Get returns null and nothing happens.
    field->OnValueChanged().AddListener([target = Handle<EnterNameDialog>(dialog)](const std::string&) {
        if (EnterNameDialog* live = target.Get())
            live->OnNameValueChange();
    });

    Button& submit = AddButton(panel, "Submit", {620, 120}, {0, -540}, Top, true, T("ok"), Bind(dialog, &EnterNameDialog::Submit));
    // CloseDialog is declared in the base class, so Bind is told to treat the dialog as a
    // CORE::UI::Dialog.
    Button& back = AddButton(panel, "Back", {620, 100}, {0, 90}, Bottom, false, T("back"),
                             Bind<CORE::UI::Dialog>(dialog, &CORE::UI::Dialog::CloseDialog));
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(), {.mainButton = &submit, .backButton = &back});

    // One call for each layer of the class: the casts select the overloads that set the base
    // dialog's name and then the panel and fade group, and the last call sets the dialog's own
    // fields. Dropping one would leave that layer with its defaults.
    SceneSetup::Configure(static_cast<CORE::UI::Dialog&>(*dialog), EnterNameDialog::Name);
    SceneSetup::Configure(static_cast<CORE::UI::ComeOutDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
    SceneSetup::Configure(*dialog, {.headerText = writer, .nameInputField = field, .submit = &submit});
}

void BuildRecordsDialog(GameObject& canvas)
{
    const DialogFrame frame = AddFrame(canvas, RecordsDialog::Name, {960, 1620});
    GameObject& panel = *frame.panel;
    // Created ahead of its contents because the Retry and Back buttons bind to it.
    auto* dialog = frame.root->AddComponent<RecordsDialog>();

    AddText(panel, "Header", {860, 120}, {0, -100}, T("highscores"), 60, Gold).SetFontStyle(FontStyle::Bold);
    RichText& localNote = AddText(panel, "LocalNote", {860, 44}, {0, -158}, T("recordslocal"), 32, Faint);
    // Starts hidden, like the failure block below; the dialog is given both objects so that it can
    // show them. The loading text is left active.
    localNote.gameObject().SetActive(false);
    RichText& loading = AddText(panel, "Loading", {860, 120}, {0, -700}, T("loading"), 46, Light);

    // The list is 880 wide, the same as a row, so rows fill it from side to side.
    const UiBuilder::ScrollList list = UiBuilder::AddScrollList(panel, {880, 1200}, {0, -780}, 8, Top);

    // Over the empty view, so that the Retry button takes the click.
    GameObject& failure = UiBuilder::Rect(panel, "Failure", {860, 360}, {0, -640}, Top).gameObject();
    AddText(failure, "Message", {820, 180}, {0, 0}, T("recordsunreachable"), 46, Light);
    // A child of the failure block, so the message and its button appear and disappear together.
    AddButton(failure, "Retry", {520, 110}, {0, -220}, Top, true, T("retry"), Bind(dialog, &RecordsDialog::Retry));
    failure.SetActive(false);

    Button& back = AddButton(panel, "Back", {620, 100}, {0, 90}, Bottom, false, T("back"),
                             Bind<CORE::UI::Dialog>(dialog, &CORE::UI::Dialog::CloseDialog));
    // Back is the only button that is always present here, so it serves as both the main and the
    // back button and either key closes the dialog.
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(), {.mainButton = &back, .backButton = &back});

    SceneSetup::Configure(static_cast<CORE::UI::Dialog&>(*dialog), RecordsDialog::Name);
    SceneSetup::Configure(static_cast<CORE::UI::ComeOutDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
    SceneSetup::Configure(*dialog, {.scrollRect = list.scroll,
                                    .content = list.content,
                                    .loadingMessage = &loading,
                                    .tableRow = RecordsDialogs::RowTemplate(),
                                    .rawImageToClone = RecordsDialogs::EmojiImageTemplate(),
                                    .failureMessage = &failure,
                                    .localNote = &localNote.gameObject()});
}

} // namespace

namespace RecordsDialogs {

// The template is made once, but the reading direction is worked out inside the lambda, so it is
// looked up again for each row that is built.
TemplateRef RowTemplate()
{
    static const TemplateRef row = std::make_shared<Template>("RecordsRow", [](GameObject& root) {
        RectTransform& rect = RectOf(root);
        rect.SetSizeDelta({880, RowHeight});
        AddImage(root, "sprites/row").SetRaycastTarget(false);
        // Tells the surrounding layout how tall the row is; it must agree with the height set on
        // the rectangle above.
        root.AddComponent<LayoutElement>()->SetPreferredHeight(RowHeight);
        // A row reads from the name to the score: from the right in a right-to-left language, where
        // every name starts at the right edge, whatever script it is written in.
        const bool mirrored = TextLanguage::IsRightToLeft(TextLanguage::Interface());
        GameObject& name = Stretch(root, "UserName").gameObject();
        // Offsets are measured from the row's left and right edges. In a row 880 wide the name
        // runs from 32 to 690 and the score from 700 to 848. Mirrored, the score takes 32 to 180
        // and the name 190 to 848, so both layouts keep a gap of 10. Change the four pairs
        // together or the columns overlap.
        RectOf(name).SetOffsetMin({mirrored ? 190.0f : 32.0f, 8});
        RectOf(name).SetOffsetMax({mirrored ? -32.0f : -190.0f, -8});
        Text& userName = AddPlainText(name, RowNameSize, Light, TextAnchor::MiddleLeft);
        // A long name shrinks from 44 down to 24 to fit its column; the score has no such fitting.
        userName.SetBestFit(true, 24, static_cast<int>(RowNameSize));
        GameObject& score = Stretch(root, "Score").gameObject();
        RectOf(score).SetOffsetMin({mirrored ? 32.0f : 700.0f, 8});
        RectOf(score).SetOffsetMax({mirrored ? -700.0f : -32.0f, -8});
        Text& scoreLabel = AddPlainText(score, RowNameSize, Gold, TextAnchor::MiddleRight);
        if (mirrored) {
            userName.SetDirection(TextDirection::RightToLeft);
            scoreLabel.SetDirection(TextDirection::RightToLeft);
        }
        // The table is passed as a shared pointer, so rows hold the same string and none copies
        // it.
        SceneSetup::Configure(*root.AddComponent<RecordsTableRow>(),
                              {.userName = &userName, .score = &scoreLabel, .textAsset = EmojiTable()});
    });
    return row;
}

TemplateRef EmojiImageTemplate()
{
    static const TemplateRef image = std::make_shared<Template>("EmojiImage", [](GameObject& root) {
        // Loaded when the first picture is built and then shared by all later ones.
        static const TextureRef atlas = Texture::FromAsset("sprites/emoji_atlas.png");
        RectTransform& rect = RectOf(root);
        // Placed at the left end of the em quad's baseline; a little of the picture hangs below it,
        // as letters' descenders do.
        rect.SetPivot({0, 0.2f});
        // With a side of 44, the pivot at 0.2 puts 8.8 units below the baseline and 35.2 above it.
        rect.SetSizeDelta({RowNameSize, RowNameSize});
        RawImage* picture = root.AddComponent<RawImage>();
        picture->SetTexture(atlas);
        picture->SetRaycastTarget(false);
    });
    return image;
}

void BuildRecordsDialogs(GameObject& canvas)
{
    // The argument true includes inactive objects, which matters because the dialogs hide
    // themselves once created. Finding the records dialog is enough, as both are built together.
    if (canvas.GetComponentInChildren<RecordsDialog>(true))
        return;
    // Comes before the dialogs, whose animators drive UI properties.
    RegisterUiAnimatedProperties();
    // The dialogs hide themselves at creation; their hooks must see the finished trees and fields.
    World::ConstructionScope scope;
    BuildEnterNameDialog(canvas);
    // Built second, so it is drawn above the name entry.
    BuildRecordsDialog(canvas);
}

} // namespace RecordsDialogs
