/*
 * Builds the chronicle dialog and the achievement notice in code, under a canvas it is given. Each
 * builder first creates the objects and their labels, buttons and images, then hands pointers to
 * them to the components through SceneSetup::Configure, so a component finds its parts without
 * searching by name. The dialog's rows are not built here: it receives the template from
 * EntryTemplate() and the scroll list's content to put them in. The notice is built last and so
 * lies above the dialog.
 */
#include "app/scenes/ChronicleDialogs.h"

#include <functional>
#include <memory>
#include <string>

#include "app/scenes/Palette.h"
#include "app/scenes/SceneSetup.h"
#include "app/scenes/UiBuilder.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/ScrollRect.h"
#include "ui/AchievementNotice.h"
#include "ui/ChronicleDialog.h"
#include "ui/ChronicleEntry.h"
#include "ui/KeyButtons.h"

using namespace Engine;
using UiBuilder::AddImage;
using UiBuilder::Stretch;

namespace {

using Palette::Gold;
using Palette::Light;
// Anchors at the middle of the parent's top and bottom edge. Positions are offsets from them with
// y up, so y is negative below Top and positive above Bottom.
constexpr Vector2 Top{0.5f, 1};
constexpr Vector2 Bottom{0.5f, 0};
constexpr float EntryWidth = 880;

// The wording is looked up at the moment of the call, so a label built from it keeps the language
// the dialog was built in.
std::string T(const char* term) { return Localization::Translate(term); }


// Makes a label that starts empty. The header is filled at once, while the summary and the
// notice's labels are left to the components that receive them.
RichText& AddText(GameObject& parent, std::string name, Vector2 size, Vector2 position, float fontSize, Color color,
                  TextAnchor alignment = TextAnchor::MiddleCenter, bool bold = false)
{
    GameObject& object = UiBuilder::Rect(parent, std::move(name), size, position, Top).gameObject();
    RichText& label = UiBuilder::AddLabel(object, "", fontSize, color, alignment);
    // A label takes no taps, so a press on the text reaches whatever lies beneath it.
    label.SetRaycastTarget(false);
    if (bold)
        label.SetFontStyle(FontStyle::Bold);
    return label;
}

Button& AddButton(GameObject& parent, std::string name, Vector2 size, Vector2 position, Vector2 anchor, bool primary,
                  std::string text, std::function<void()> action, float fontSize = 38)
{
    return UiBuilder::AddMenuButton(parent, std::move(name), size, position, anchor, primary, std::move(text),
                                    std::move(action), fontSize, Color::White());
}

TemplateRef EntryTemplate()
{
    // Made on the first call and shared by every dialog built later, in later scenes too. The
    // builder therefore captures nothing: a pointer into the first scene would dangle once that
    // scene is gone.
    static const TemplateRef entry = std::make_shared<Template>("ChronicleEntry", [](GameObject& root) {
        RectOf(root).SetSizeDelta({EntryWidth, 150});
        AddImage(root, "sprites/row").SetRaycastTarget(false);
        auto* layout = root.AddComponent<LayoutElement>();
        // This is the starting height, equal to the size set above. The element itself is passed
        // to ChronicleEntry below, which can then change it.
        layout->SetPreferredHeight(150);

        GameObject& pictureObject = UiBuilder::Rect(root, "Picture", {ChronicleEntry::PictureHeight, ChronicleEntry::PictureHeight},
                                                    {80, -12 - ChronicleEntry::PictureHeight / 2}, {0, 1})
                                        .gameObject();
        Image& picture = AddImage(pictureObject, nullptr);
        picture.SetPreserveAspect(true);
        picture.SetRaycastTarget(false);

        // Places one label in a band that stretches across the row, measured from the row's top
        // edge. For the title, left 160 and right 150 leave 880 - 160 - 150 = 570 units of width,
        // beginning 12 below the top.
        const auto line = [&root](const char* name, float top, float height, float left, float right, float size, Color color,
                                  TextAnchor alignment, bool bold) -> RichText& {
            GameObject& object = Stretch(root, name).gameObject();
            RectTransform& rect = RectOf(object);
            rect.SetAnchors({0, 1}, {1, 1});
            rect.SetPivot({0.5f, 1});
            // The offsets are measured from the anchors, so the anchors are set first. The right
            // and top distances are negated because they run inwards from the upper right corner.
            rect.SetOffsetMin({left, -top - height});
            rect.SetOffsetMax({-right, -top});
            RichText& label = UiBuilder::AddLabel(object, "", size, color, alignment);
            label.SetRaycastTarget(false);
            if (bold)
                label.SetFontStyle(FontStyle::Bold);
            return label;
        };
        RichText& title = line("Title", 12, ChronicleEntry::TitleHeight, 160, 150, 36, Light, TextAnchor::MiddleLeft, true);
        RichText& note = line("Note", 12, ChronicleEntry::TitleHeight, 640, 28, 30, Gold, TextAnchor::MiddleRight, false);
        // The body begins where the title's band ends and is four lines high. It keeps the title's
        // left edge, clear of the picture.
        RichText& body = line("Body", 12 + ChronicleEntry::TitleHeight, ChronicleEntry::LineHeight * 4, 160, 28, 31,
                              Light, TextAnchor::UpperLeft, false);
        SceneSetup::Configure(*root.AddComponent<ChronicleEntry>(),
                              {.picture = &picture, .title = &title, .note = &note, .body = &body, .layout = layout});
    });
    return entry;
}

void BuildChronicleDialog(GameObject& canvas)
{
    // The frame's root carries the dialog and its keys, while the visible parts go into the panel.
    const UiBuilder::DialogFrame frame = UiBuilder::AddDialogFrame(canvas, ChronicleDialog::Name, {960, 1760});
    GameObject& panel = *frame.panel;
    auto* dialog = frame.root->AddComponent<ChronicleDialog>();

    AddText(panel, "Header", {860, 110}, {0, -80}, 64, Gold, TextAnchor::MiddleCenter, true).SetText(T("chronicle"));
    // The three page buttons are 280 wide with centres 290 apart, which leaves gaps of 10 and
    // fills the header's 860: 3 * 280 + 2 * 10.
    Button& reigns = AddButton(panel, "Reigns", {280, 90}, {-290, -200}, Top, true, T("chronicle_reigns"),
                               UiBuilder::Bind(dialog, &ChronicleDialog::ShowReigns), 31);
    Button& endings = AddButton(panel, "Endings", {280, 90}, {0, -200}, Top, true, T("chronicle_endings"),
                                UiBuilder::Bind(dialog, &ChronicleDialog::ShowEndings), 31);
    Button& achievements = AddButton(panel, "Achievements", {280, 90}, {290, -200}, Top, true, T("chronicle_achievements"),
                                     UiBuilder::Bind(dialog, &ChronicleDialog::ShowAchievements), 31);
    RichText& summary = AddText(panel, "Summary", {860, 60}, {0, -285}, 36, Light);

    // The list takes its width from the same constant as the rows, so the two change together.
    const UiBuilder::ScrollList list = UiBuilder::AddScrollList(panel, {EntryWidth, 1220}, {0, -930}, 10, Top);

    // Bind is given the base type by name because CloseDialog is a member of Dialog, while the
    // pointer is to ChronicleDialog.
    Button& back = AddButton(panel, "Back", {620, 100}, {0, 70}, Bottom, false, T("back"),
                             UiBuilder::Bind<CORE::UI::Dialog>(dialog, &CORE::UI::Dialog::CloseDialog));
    // Enter turns to the next page, Escape closes, 1-3 choose a page. Enter needs a button of its own,
    // out of sight, that turns the page.
    GameObject& nextObject = UiBuilder::Rect(panel, "NextPage", {1, 1}, {0, 0}).gameObject();
    Button* next = nextObject.AddComponent<Button>();
    next->OnClick().AddListener(UiBuilder::Bind(dialog, &ChronicleDialog::NextPage));
    // The position in numberButtons decides the key. The same order is given as pageButtons below,
    // so key 2 and the second page button are both Endings; change the two lists together.
    SceneSetup::Configure(*frame.root->AddComponent<KeyButtons>(),
                          {.mainButton = next, .backButton = &back, .numberButtons = {&reigns, &endings, &achievements}});

    // Each class of the dialog's inheritance chain has settings of its own, and the casts choose
    // which set is filled: the name for Dialog, the panel and group for PopUpDialog, then the
    // chronicle's own.
    SceneSetup::Configure(static_cast<CORE::UI::Dialog&>(*dialog), ChronicleDialog::Name);
    SceneSetup::Configure(static_cast<CORE::UI::PopUpDialog&>(*dialog), {.panel = &panel.transform(), .group = frame.group});
    SceneSetup::Configure(*dialog, {.summary = &summary,
                                    .scrollRect = list.scroll,
                                    .content = list.content,
                                    .entry = EntryTemplate(),
                                    .pageButtons = {&reigns, &endings, &achievements},
                                    .highlight = Gold,
                                    .plain = Color::White()});
}

void BuildAchievementNotice(GameObject& canvas)
{
    GameObject& root = UiBuilder::Rect(canvas, "AchievementNotice", {900, 170}, {0, -40}, Top).gameObject();
    // Neither this picture nor the labels take taps, so the notice can lie over the game without
    // blocking the buttons beneath it.
    AddImage(root, "sprites/row_mine").SetRaycastTarget(false);
    auto* group = root.AddComponent<CanvasGroup>();
    RichText& title = AddText(root, "Title", {860, 60}, {0, -18}, 32, Light);
    RichText& name = AddText(root, "Name", {860, 80}, {0, -76}, 46, Gold, TextAnchor::MiddleCenter, true);
    SceneSetup::Configure(*root.AddComponent<AchievementNotice>(), {.group = group, .title = &title, .name = &name});
}

} // namespace

namespace ChronicleDialogs {

void BuildChronicleDialogs(GameObject& canvas)
{
    // The scope spans both builders and ends on return, when every component has been given its
    // parts.
    World::ConstructionScope scope;
    BuildChronicleDialog(canvas);
    BuildAchievementNotice(canvas);
}

} // namespace ChronicleDialogs
