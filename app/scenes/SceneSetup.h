/*
 * Copies values chosen by scene builders into the fields of game components, with one static
 * Configure overload per component, selected by the type of the first argument. A builder adds a
 * component, creates the parts it needs and passes both here; strings, lists, templates and shared
 * pointers are moved in, while parts of the scene are stored as bare pointers that stay owned by
 * their objects. Every field of a struct is written on each call, so a second call replaces the
 * whole set and resets whatever it leaves out. Nothing is checked or started here. A dialog with
 * base classes needs one call for each layer.
 */
#pragma once
// The one place that sets the scene-configured (m_) fields of the game's components: scene builders
// and tests configure components through it, and the fields stay private to everyone else. Build the
// object inside a World::ConstructionScope and configure it there, so its creation hooks see the fields.
// A component with more than one field takes them as a struct, named where they are given
// (SceneSetup::Configure(audio, {.mainMixer = mixer, .click = click, ...})), so two values of one type
// cannot swap places unnoticed; a field left out keeps its empty default.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "analytics/GoogleAnalytics.h"
#include "services/AudioController.h"
#include "services/LoadingController.h"
#include "core/Examples/DebugScreen.h"
#include "core/FrameAnimator.h"
#include "core/UI/ComeOutDialog.h"
#include "core/UI/CustomButton.h"
#include "core/UI/DebugPanel/DebugPanel.h"
#include "core/UI/Dialog.h"
#include "core/UI/JumpingDialog.h"
#include "core/UI/PopUpDialog.h"
#include "core/UI/PopUpText.h"
#include "core/UI/PopUpTextItem.h"
#include "core/UI/ProgressBar.h"
#include "game/DifficultyPanel.h"
#include "game/DifficultyStarSpawner.h"
#include "game/GameController.h"
#include "game/OptionButton.h"
#include "game/OptionButtonSpawner.h"
#include "game/QuestionPanel.h"
#include "game/QuestionPanelSpawner.h"
#include "game/UIController.h"
#include "game/TypeWriter.h"
#include "game/Indicator.h"
#include "game/IndicatorNumber.h"
#include "game/IndicatorPreviewDot.h"
#include "game/IndicatorWarning.h"
#include "game/IndicatorSettings.h"
#include "game/ProgressBar.h"
#include "platform/ui/SpriteRenderer.h"
#include "ui/AchievementNotice.h"
#include "ui/ChronicleDialog.h"
#include "ui/ChronicleEntry.h"
#include "ui/EmojiInputText.h"
#include "ui/EnterNameDialog.h"
#include "ui/GameOverDialog.h"
#include "ui/IndicatorStartInfo.h"
#include "ui/KeyButtons.h"
#include "ui/PolicyDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/RecordsTableRow.h"
#include "ui/SettingsDialog.h"
#include "ui/StartDialog.h"

// Private fields can be reached only because the components name this type as a friend. Being a
// struct and not a namespace, it needs just one such declaration for all the overloads.
struct SceneSetup {
    // The bridge does not own the tracker, so the tracker has to live as long as the bridge; the
    // loading scene puts both on one object.
    static void Configure(GoogleAnalytics& bridge, Engine::AnalyticsTracker* tracker) { bridge.m_Analytics = tracker; }

    // Taken by value and then moved, so the caller's own reference is untouched.
    static void Configure(DifficultyStarSpawner& spawner, Engine::TemplateRef star) { spawner.m_DifficultyStar = std::move(star); }

    // As with every struct here, a call must name the fields in the order they are declared,
    // because C++ rejects designated initializers in another order. Moving a member therefore
    // breaks the calls that use it.
    struct FrameAnimatorFields {
        Engine::SpriteRenderer* spriteRenderer = nullptr;
        std::vector<CORE::FrameAnimation> frameAnimations{};
    };
    static void Configure(CORE::FrameAnimator& animator, FrameAnimatorFields fields)
    {
        animator.m_SpriteRenderer = fields.spriteRenderer;
        // Replaces the whole list of animations and does not add to it.
        animator.m_FrameAnimations = std::move(fields.frameAnimations);
    }

    static void Configure(CORE::UI::CustomButton& button, std::string buttonName)
    {
        button.m_ButtonName = std::move(buttonName);
    }

    // Sets only the name held by the base class. A derived dialog is passed as a CORE::UI::Dialog
    // reference, as the records dialogs do, and gets its remaining fields from other overloads.
    static void Configure(CORE::UI::Dialog& dialog, std::string dialogName)
    {
        dialog.m_DialogName = std::move(dialogName);
    }

    // The panel's title label and the rectangle that holds its content.
    struct DebugPanelFields {
        Engine::Text* title = nullptr;
        Engine::RectTransform* content = nullptr;
    };
    static void Configure(CORE::UI::DebugPanel::DebugPanel& panel, DebugPanelFields fields)
    {
        panel.m_Title = fields.title;
        panel.m_Content = fields.content;
    }

    // The two panels share one type and so do the three templates, so only the names at the call
    // keep them apart.
    struct DebugScreenFields {
        CORE::UI::DebugPanel::DebugPanel* firstPanel = nullptr;
        CORE::UI::DebugPanel::DebugPanel* secondPanel = nullptr;
        Engine::TemplateRef button;
        Engine::TemplateRef text;
        Engine::TemplateRef inputField;
    };
    static void Configure(CORE::Examples::DebugScreen& screen, DebugScreenFields fields)
    {
        screen.m_FirstPanel = fields.firstPanel;
        screen.m_SecondPanel = fields.secondPanel;
        screen.m_Button = std::move(fields.button);
        screen.m_Text = std::move(fields.text);
        screen.m_InputField = std::move(fields.inputField);
    }

    // There are two ProgressBar classes. This one, from CORE::UI, is given the rectangle of its
    // moving part.
    static void Configure(CORE::UI::ProgressBar& bar, Engine::RectTransform* progress) { bar.m_Progress = progress; }

    // The unqualified ProgressBar is the game's own class, which is given an image and not a
    // rectangle.
    static void Configure(ProgressBar& bar, Engine::Image* progress) { bar.m_Progress = progress; }

    struct IndicatorSettingsFields {
        // A type that is left out becomes Finance, not an empty value, so other indicators must
        // name theirs.
        IndicatorType type = IndicatorType::Finance;
        Engine::SpriteRef icon{};
        Engine::SpriteRef iconGray{};
        int startValue = 0;
        int maxValue = 0;
    };
    // The settings are a data object and not a component, but are filled in the same way. The
    // numbers are stored as given, so the start value and the maximum have to suit each other at
    // the call.
    static void Configure(IndicatorSettings& settings, IndicatorSettingsFields fields)
    {
        settings.m_Type = fields.type;
        settings.m_Icon = std::move(fields.icon);
        settings.m_IconGray = std::move(fields.iconGray);
        settings.m_StartValue = fields.startValue;
        settings.maxValue = fields.maxValue;
    }

    // The inner panel and the group fade of an animated dialog (its name is set by the overload above).
    struct DialogPanelFields {
        Engine::Transform* panel = nullptr;
        Engine::CanvasGroup* group = nullptr;
    };
    // The three animated dialog classes each declare their own pair of fields, so each needs an
    // overload although the bodies look alike. They share one struct, and the static type of the
    // dialog decides which pair is written.
    static void Configure(CORE::UI::PopUpDialog& dialog, DialogPanelFields fields)
    {
        dialog.m_Dialog = fields.panel;
        dialog.m_CanvasGroup = fields.group;
    }
    static void Configure(CORE::UI::JumpingDialog& dialog, DialogPanelFields fields)
    {
        dialog.m_Dialog = fields.panel;
        dialog.m_CanvasGroup = fields.group;
    }
    // The name entry and the records table use this one: they cast themselves to ComeOutDialog
    // here, after setting their name through Dialog.
    static void Configure(CORE::UI::ComeOutDialog& dialog, DialogPanelFields fields)
    {
        dialog.m_Dialog = fields.panel;
        dialog.m_CanvasGroup = fields.group;
    }

    // The new list takes the place of the old one, and its order is kept.
    static void Configure(CORE::UI::PopUpText& service, std::vector<Engine::TemplateRef> popUpTextItems)
    {
        service.m_PopUpTextItems = std::move(popUpTextItems);
    }

    // The last two members are both rectangles, the parent's and the item's own; swapping them
    // would still compile, so the names matter.
    struct PopUpTextItemFields {
        Engine::Text* text = nullptr;
        Engine::CanvasGroup* canvasGroup = nullptr;
        Engine::RectTransform* parentRectTransform = nullptr;
        Engine::RectTransform* rectTransform = nullptr;
    };
    static void Configure(CORE::UI::PopUpTextItem& item, PopUpTextItemFields fields)
    {
        item.m_Text = fields.text;
        item.m_CanvasGroup = fields.canvasGroup;
        item.m_ParentRectTransform = fields.parentRectTransform;
        item.m_RectTransform = fields.rectTransform;
    }

    // The bar is the game's ProgressBar, not the CORE::UI one. The two colours are for a rising
    // and a falling value and have the same type; left out, they take the Color type's default.
    struct IndicatorFields {
        Engine::Image* indicatorIcon = nullptr;
        ProgressBar* progressBar = nullptr;
        Engine::Color valueIncreasedColor{};
        Engine::Color valueDecreasedColor{};
        Engine::RichText* value = nullptr;
    };
    static void Configure(Indicator& indicator, IndicatorFields fields)
    {
        indicator.m_IndicatorIcon = fields.indicatorIcon;
        indicator.m_ProgressBar = fields.progressBar;
        indicator.m_ValueIncreasedColor = fields.valueIncreasedColor;
        indicator.m_ValueDecreasedColor = fields.valueDecreasedColor;
        indicator.m_Value = fields.value;
    }

    // The two spawners take the same kind of template, so the spawner's type alone selects the
    // right overload.
    static void Configure(OptionButtonSpawner& spawner, Engine::TemplateRef button) { spawner.m_OptionButton = std::move(button); }
    static void Configure(QuestionPanelSpawner& spawner, Engine::TemplateRef card) { spawner.m_QuestionPanel = std::move(card); }

    // The speaker's object, portrait and name are separate parts, so each can be left null. The
    // height is a plain number that defaults to 0.
    struct QuestionPanelFields {
        DifficultyPanel* difficultyPanel = nullptr;
        TypeWriter* questionWriter = nullptr;
        Engine::Transform* optionsPanel = nullptr;
        Engine::GameObject* speaker = nullptr;
        Engine::Image* speakerPortrait = nullptr;
        Engine::RichText* speakerName = nullptr;
        float speakerHeight = 0;
    };
    static void Configure(QuestionPanel& card, QuestionPanelFields fields)
    {
        card.m_DifficultyPanel = fields.difficultyPanel;
        card.m_QuestionWriter = fields.questionWriter;
        card.m_OptionsPanel = fields.optionsPanel;
        card.m_Speaker = fields.speaker;
        card.m_SpeakerPortrait = fields.speakerPortrait;
        card.m_SpeakerName = fields.speakerName;
        card.m_SpeakerHeight = fields.speakerHeight;
    }

    // Two labels of one type: the option's text and the debug text.
    struct OptionButtonFields {
        Engine::RichText* optionName = nullptr;
        Engine::RichText* debugText = nullptr;
    };
    static void Configure(OptionButton& button, OptionButtonFields fields)
    {
        button.m_OptionName = fields.optionName;
        button.m_DebugText = fields.debugText;
    }

    struct GameControllerFields {
        Engine::Transform* questionParent = nullptr;
        // The list holds shared references to settings, so moving it hands over the references and
        // does not copy the settings themselves.
        std::vector<IndicatorSettingsRef> indicatorsSettings{};
        Engine::TemplateRef indicatorTemplate{};
        Engine::Transform* indicatorsParent = nullptr;
    };
    // The two parents are places in the scene that the controller does not own, while the template
    // is kept by reference count.
    static void Configure(GameController& controller, GameControllerFields fields)
    {
        controller.m_QuestionParent = fields.questionParent;
        controller.m_IndicatorsSettings = std::move(fields.indicatorsSettings);
        controller.m_IndicatorTemplate = std::move(fields.indicatorTemplate);
        controller.m_IndicatorsParent = fields.indicatorsParent;
    }

    // Takes plain arguments instead of a struct, so order counts: the day label first, the ruler's
    // name second. Calling it with one argument sets the ruler's label to null, even if it was set
    // before.
    static void Configure(UIController& counter, Engine::RichText* daysPassed, Engine::RichText* rulerName = nullptr)
    {
        counter.m_DaysPassed = daysPassed;
        counter.m_RulerName = rulerName;
    }

    // The shell: the start and game-over dialogs, the indicator lines, the boot.
    struct StartDialogFields {
        // The header and the warning are typed out by a TypeWriter, whereas the start button's
        // text and the ruler's line are ordinary labels.
        TypeWriter* headerText = nullptr;
        std::vector<IndicatorStartInfo*> indicatorsInfo{};
        TypeWriter* warningText = nullptr;
        Engine::RichText* startButtonText = nullptr;
        Engine::CanvasGroup* buttonsGroup = nullptr;
        Engine::Button* highscores = nullptr;
        Engine::Button* settings = nullptr;
        Engine::RichText* rulerText = nullptr;
        Engine::Button* chronicle = nullptr;
    };
    static void Configure(StartDialog& dialog, StartDialogFields fields)
    {
        dialog.m_RulerText = fields.rulerText;
        dialog.m_HeaderText = fields.headerText;
        // Assigning through iterators converts each bare pointer to the element type of the
        // member, which a direct vector assignment could not do if the types differ. Earlier
        // contents are dropped and the order is kept.
        dialog.m_IndicatorsInfo.assign(fields.indicatorsInfo.begin(), fields.indicatorsInfo.end());
        dialog.m_WarningText = fields.warningText;
        dialog.m_StartButtonText = fields.startButtonText;
        dialog.m_ButtonsGroup = fields.buttonsGroup;
        dialog.m_Highscores = fields.highscores;
        dialog.m_Settings = fields.settings;
        dialog.m_Chronicle = fields.chronicle;
    }

    // Links one line of the start dialog to the settings it describes, with its icon and the
    // writer for the name.
    struct IndicatorStartInfoFields {
        IndicatorSettingsRef settings{};
        Engine::Image* icon = nullptr;
        TypeWriter* writerName = nullptr;
    };
    static void Configure(IndicatorStartInfo& line, IndicatorStartInfoFields fields)
    {
        // A shared reference, so the line keeps its settings alive by itself.
        line.m_IndicatorSettings = std::move(fields.settings);
        line.m_Icon = fields.icon;
        line.m_WriterName = fields.writerName;
    }

    // Eight of these members are TypeWriters, so a value under the wrong name would compile and
    // show up only as text in the wrong place.
    struct GameOverDialogFields {
        TypeWriter* headerText = nullptr;
        TypeWriter* daysPassedText = nullptr;
        TypeWriter* recordsText = nullptr;
        TypeWriter* averageText = nullptr;
        Engine::Color recordColor{};
        Engine::CanvasGroup* buttonsGroup = nullptr;
        Engine::RichText* highscoresButtonText = nullptr;
        TypeWriter* causeText = nullptr;
        TypeWriter* rulerText = nullptr;
        TypeWriter* endingTitle = nullptr;
        TypeWriter* endingText = nullptr;
        Engine::Image* endingPicture = nullptr;
        Engine::RichText* newEnding = nullptr;
    };
    // The assignments follow a different order from the struct. That is harmless, since each one
    // writes its own field and reads no other.
    static void Configure(GameOverDialog& dialog, GameOverDialogFields fields)
    {
        dialog.m_RulerText = fields.rulerText;
        dialog.m_EndingTitle = fields.endingTitle;
        dialog.m_EndingText = fields.endingText;
        dialog.m_EndingPicture = fields.endingPicture;
        dialog.m_NewEnding = fields.newEnding;
        dialog.m_HeaderText = fields.headerText;
        dialog.m_DaysPassedText = fields.daysPassedText;
        dialog.m_RecordsText = fields.recordsText;
        dialog.m_AverageText = fields.averageText;
        dialog.m_RecordColor = fields.recordColor;
        dialog.m_ButtonsGroup = fields.buttonsGroup;
        dialog.m_HighscoresButtonText = fields.highscoresButtonText;
        dialog.m_CauseText = fields.causeText;
    }

    struct LoadingControllerFields {
        Engine::Image* splashImage = nullptr;
        std::vector<Engine::TemplateRef> serviceTemplates{};
    };
    // Keeps the order of the templates, which is the order in which the boot makes the services.
    // The splash image is only pointed to and belongs to its canvas.
    static void Configure(LoadingController& controller, LoadingControllerFields fields)
    {
        controller.m_SplashImage = fields.splashImage;
        controller.m_ServiceTemplates = std::move(fields.serviceTemplates);
    }

    // Six sources of one type next to the mixer they play through. The loading scene creates the
    // sources as children of the object that carries the controller, so they share its lifetime.
    struct AudioControllerFields {
        Engine::AudioMixerRef mainMixer{};
        Engine::AudioSource* click = nullptr;
        Engine::AudioSource* start = nullptr;
        Engine::AudioSource* chatWriting = nullptr;
        Engine::AudioSource* gameOver = nullptr;
        Engine::AudioSource* cardSwipe = nullptr;
        Engine::AudioSource* music = nullptr;
    };
    static void Configure(AudioController& audio, AudioControllerFields fields)
    {
        // The mixer is the only shared reference here; the controller keeps it alive by holding
        // it.
        audio.m_MainMixer = std::move(fields.mainMixer);
        audio.m_Click = fields.click;
        audio.m_Start = fields.start;
        audio.m_ChatWriting = fields.chatWriting;
        audio.m_GameOver = fields.gameOver;
        audio.m_CardSwipe = fields.cardSwipe;
        audio.m_Music = fields.music;
    }

    // The settings menu's three state labels, and the policy text with its links.
    struct SettingsDialogFields {
        // Six labels of the same type, so naming them at the call is what keeps a state from
        // appearing on the wrong line. Any that are left out become null.
        Engine::RichText* soundStateText = nullptr;
        Engine::RichText* musicStateText = nullptr;
        Engine::RichText* vibroStateText = nullptr;
        Engine::RichText* numbersStateText = nullptr;
        Engine::RichText* shareNoteText = nullptr;
        Engine::RichText* hintsStateText = nullptr;
    };
    static void Configure(SettingsDialog& dialog, SettingsDialogFields fields)
    {
        dialog.m_SoundStateText = fields.soundStateText;
        dialog.m_MusicStateText = fields.musicStateText;
        dialog.m_VibroStateText = fields.vibroStateText;
        dialog.m_NumbersStateText = fields.numbersStateText;
        dialog.m_ShareNoteText = fields.shareNoteText;
        dialog.m_HintsStateText = fields.hintsStateText;
    }

    // There is just one field, so it is passed directly and needs no struct.
    static void Configure(PolicyDialog& dialog, Engine::RichText* privacyText) { dialog.m_PrivacyText = privacyText; }

    // Ties a label to the indicator whose number it shows.
    struct IndicatorNumberFields {
        Indicator* indicator = nullptr;
        Engine::RichText* label = nullptr;
    };
    static void Configure(IndicatorNumber& number, IndicatorNumberFields fields)
    {
        number.m_Indicator = fields.indicator;
        number.m_Label = fields.label;
    }

    struct IndicatorWarningFields {
        Indicator* indicator = nullptr;
        Engine::Image* empty = nullptr;
        // The two colours have no initializer of their own, but a call that leaves them out still
        // initialises them from empty braces, so they get the Color type's default.
        Engine::Color emptyColor;
        Engine::Color warningColor;
    };
    static void Configure(IndicatorWarning& warning, IndicatorWarningFields fields)
    {
        warning.m_Indicator = fields.indicator;
        warning.m_Empty = fields.empty;
        warning.m_EmptyColor = fields.emptyColor;
        warning.m_WarningColor = fields.warningColor;
    }

    struct IndicatorPreviewDotFields {
        Indicator* indicator = nullptr;
        Engine::Image* dot = nullptr;
    };
    // Both pointers refer to objects that exist elsewhere in the scene, so they must outlive the
    // preview or go away with it.
    static void Configure(IndicatorPreviewDot& preview, IndicatorPreviewDotFields fields)
    {
        preview.m_Indicator = fields.indicator;
        preview.m_Dot = fields.dot;
    }

    // What Enter and Escape / Back press while the object is the top of the screen.
    struct ChronicleDialogFields {
        Engine::RichText* summary = nullptr;
        Engine::ScrollRect* scrollRect = nullptr;
        Engine::GameObject* content = nullptr;
        Engine::TemplateRef entry{};
        std::vector<Engine::Button*> pageButtons{};
        // These two have real defaults, unlike other colours here: a call that leaves them out
        // gets an opaque warm yellow for the highlight and opaque white for the plain state.
        Engine::Color highlight{1, 0.8f, 0.2f, 1};
        Engine::Color plain{1, 1, 1, 1};
    };
    static void Configure(ChronicleDialog& dialog, ChronicleDialogFields fields)
    {
        dialog.m_Summary = fields.summary;
        dialog.m_ScrollRect = fields.scrollRect;
        dialog.m_Content = fields.content;
        dialog.m_Entry = std::move(fields.entry);
        // Copied pointer by pointer into the member's element type, replacing earlier buttons; the
        // position in the list is kept.
        dialog.m_PageButtons.assign(fields.pageButtons.begin(), fields.pageButtons.end());
        dialog.m_Highlight = fields.highlight;
        dialog.m_Plain = fields.plain;
    }

    // The parts of a single entry. The layout element is passed along with the picture and labels
    // so that the entry can reach its own size settings.
    struct ChronicleEntryFields {
        Engine::Image* picture = nullptr;
        Engine::RichText* title = nullptr;
        Engine::RichText* note = nullptr;
        Engine::RichText* body = nullptr;
        Engine::LayoutElement* layout = nullptr;
    };
    static void Configure(ChronicleEntry& entry, ChronicleEntryFields fields)
    {
        entry.m_Picture = fields.picture;
        entry.m_Title = fields.title;
        entry.m_Note = fields.note;
        entry.m_Body = fields.body;
        entry.m_Layout = fields.layout;
    }

    // The title and the name are both labels; the group covers the notice as a whole.
    struct AchievementNoticeFields {
        Engine::CanvasGroup* group = nullptr;
        Engine::RichText* title = nullptr;
        Engine::RichText* name = nullptr;
    };
    static void Configure(AchievementNotice& notice, AchievementNoticeFields fields)
    {
        notice.m_Group = fields.group;
        notice.m_Title = fields.title;
        notice.m_Name = fields.name;
    }

    // The main and the back button may be the same one, as in the records table, where both keys
    // close the dialog. The number buttons are optional and default to an empty list.
    struct KeyButtonsFields {
        Engine::Button* mainButton = nullptr;
        Engine::Button* backButton = nullptr;
        std::vector<Engine::Button*> numberButtons{};
    };
    static void Configure(KeyButtons& keys, KeyButtonsFields fields)
    {
        keys.m_MainButton = fields.mainButton;
        keys.m_BackButton = fields.backButton;
        // The order given here is the order stored, so a button's place in the list must match its
        // number key.
        keys.m_NumberButtons.assign(fields.numberButtons.begin(), fields.numberButtons.end());
    }

    // The way to the records: the name entry, the records table and its rows.
    struct EnterNameDialogFields {
        // Only the dialog's own parts: its name, panel and fade group are set through the
        // overloads for its base classes.
        TypeWriter* headerText = nullptr;
        Engine::InputField* nameInputField = nullptr;
        Engine::Button* submit = nullptr;
    };
    static void Configure(EnterNameDialog& dialog, EnterNameDialogFields fields)
    {
        dialog.m_HeaderText = fields.headerText;
        dialog.m_NameInputField = fields.nameInputField;
        dialog.m_Submit = fields.submit;
    }

    struct EmojiInputTextFields {
        Engine::InputField* inputField = nullptr;
        Engine::Text* label = nullptr;
        // A function that returns the table, not the table itself, so loading can wait until the
        // text is needed. Left out, it is an empty std::function, and calling that throws
        // std::bad_function_call.
        std::function<std::shared_ptr<const std::string>()> textAsset{};
        Engine::TemplateRef rawImageToClone{};
    };
    static void Configure(EmojiInputText& shown, EmojiInputTextFields fields)
    {
        shown.m_InputField = fields.inputField;
        shown.m_Label = fields.label;
        shown.m_TextAsset = std::move(fields.textAsset);
        shown.m_RawImageToClone = std::move(fields.rawImageToClone);
    }

    // The failure message and the local note are whole objects, so that everything beneath them
    // can be shown or hidden at once, such as the Retry button. The loading message is passed as
    // its label.
    struct RecordsDialogFields {
        Engine::ScrollRect* scrollRect = nullptr;
        Engine::GameObject* content = nullptr;
        Engine::RichText* loadingMessage = nullptr;
        Engine::TemplateRef tableRow{};
        Engine::TemplateRef rawImageToClone{};
        Engine::GameObject* failureMessage = nullptr;
        Engine::GameObject* localNote = nullptr;
    };
    static void Configure(RecordsDialog& dialog, RecordsDialogFields fields)
    {
        dialog.m_FailureMessage = fields.failureMessage;
        dialog.m_LocalNote = fields.localNote;
        dialog.m_ScrollRect = fields.scrollRect;
        dialog.m_Content = fields.content;
        dialog.m_LoadingMessage = fields.loadingMessage;
        // Both templates are moved in as shared references; the dialog needs one for its rows and
        // one for the emoji pictures.
        dialog.m_TableRow = std::move(fields.tableRow);
        dialog.m_RawImageToClone = std::move(fields.rawImageToClone);
    }

    struct RecordsTableRowFields {
        Engine::Text* userName = nullptr;
        Engine::Text* score = nullptr;
        // Here the table is passed ready to use, in contrast to the name field, which takes a
        // function. A row that is given none holds a null pointer.
        std::shared_ptr<const std::string> textAsset{};
    };
    static void Configure(RecordsTableRow& row, RecordsTableRowFields fields)
    {
        row.m_UserName = fields.userName;
        row.m_Score = fields.score;
        // Moving the pointer passes on this copy's share of the table without copying the string.
        row.m_TextAsset = std::move(fields.textAsset);
    }
};
