#pragma once
// The one place that sets the scene-configured (m_) fields of the game's components: scene builders
// and tests configure components through it, and the fields stay private to everyone else. Build the
// object inside a World::ConstructionScope and configure it there, so its creation hooks see the fields.

#include <string>
#include <utility>
#include <vector>

#include "analytics/GoogleAnalytics.h"
#include "app/AudioController.h"
#include "app/LoadingController.h"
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
#include "ui/TypeWriter.h"
#include "game/Indicator.h"
#include "game/IndicatorSettings.h"
#include "game/ProgressBar.h"
#include "platform/objects/SpriteRenderer.h"
#include "ui/GameOverDialog.h"
#include "ui/IndicatorStartInfo.h"
#include "ui/PolicyDialog.h"
#include "ui/SettingsDialog.h"
#include "ui/StartDialog.h"

struct SceneSetup {
    static void Configure(GoogleAnalytics& bridge, Engine::AnalyticsTracker* tracker) { bridge.m_Analytics = tracker; }

    static void Configure(DifficultyStarSpawner& spawner, Engine::TemplateRef star) { spawner.m_DifficultyStar = std::move(star); }

    static void Configure(CORE::FrameAnimator& animator, Engine::SpriteRenderer* spriteRenderer,
                          std::vector<CORE::FrameAnimation> frameAnimations)
    {
        animator.m_SpriteRenderer = spriteRenderer;
        animator.m_FrameAnimations = std::move(frameAnimations);
    }

    static void Configure(CORE::UI::CustomButton& button, std::string buttonName)
    {
        button.m_ButtonName = std::move(buttonName);
    }

    static void Configure(CORE::UI::Dialog& dialog, std::string dialogName)
    {
        dialog.m_DialogName = std::move(dialogName);
    }

    static void Configure(CORE::UI::DebugPanel::DebugPanel& panel, Engine::Text* title, Engine::RectTransform* content)
    {
        panel.m_Title = title;
        panel.m_Content = content;
    }

    static void Configure(CORE::Examples::DebugScreen& screen, CORE::UI::DebugPanel::DebugPanel* first,
                          CORE::UI::DebugPanel::DebugPanel* second, Engine::TemplateRef button, Engine::TemplateRef text,
                          Engine::TemplateRef inputField)
    {
        screen.m_FirstPanel = first;
        screen.m_SecondPanel = second;
        screen.m_Button = std::move(button);
        screen.m_Text = std::move(text);
        screen.m_InputField = std::move(inputField);
    }

    static void Configure(CORE::UI::ProgressBar& bar, Engine::RectTransform* progress) { bar.m_Progress = progress; }

    static void Configure(ProgressBar& bar, Engine::Image* progress) { bar.m_Progress = progress; }

    static void Configure(IndicatorSettings& settings, IndicatorType type, Engine::SpriteRef icon,
                          Engine::SpriteRef iconGray, int startValue, int maxValue)
    {
        settings.m_Type = type;
        settings.m_Icon = std::move(icon);
        settings.m_IconGray = std::move(iconGray);
        settings.m_StartValue = startValue;
        settings.maxValue = maxValue;
    }

    // The inner panel and the group fade of an animated dialog (its name is set by the overload above).
    static void Configure(CORE::UI::PopUpDialog& dialog, Engine::Transform* panel, Engine::CanvasGroup* group)
    {
        dialog.m_Dialog = panel;
        dialog.m_CanvasGroup = group;
    }
    static void Configure(CORE::UI::JumpingDialog& dialog, Engine::Transform* panel, Engine::CanvasGroup* group)
    {
        dialog.m_Dialog = panel;
        dialog.m_CanvasGroup = group;
    }
    static void Configure(CORE::UI::ComeOutDialog& dialog, Engine::Transform* panel, Engine::CanvasGroup* group)
    {
        dialog.m_Dialog = panel;
        dialog.m_CanvasGroup = group;
    }

    static void Configure(CORE::UI::PopUpText& service, std::vector<Engine::TemplateRef> popUpTextItems)
    {
        service.m_PopUpTextItems = std::move(popUpTextItems);
    }

    static void Configure(CORE::UI::PopUpTextItem& item, Engine::Text* text, Engine::CanvasGroup* canvasGroup,
                          Engine::RectTransform* parentRectTransform, Engine::RectTransform* rectTransform)
    {
        item.m_Text = text;
        item.m_CanvasGroup = canvasGroup;
        item.m_ParentRectTransform = parentRectTransform;
        item.m_RectTransform = rectTransform;
    }

    static void Configure(Indicator& indicator, Engine::Image* indicatorIcon, ProgressBar* progressBar,
                          Engine::Color valueIncreasedColor, Engine::Color valueDecreasedColor, Engine::RichText* value)
    {
        indicator.m_IndicatorIcon = indicatorIcon;
        indicator.m_ProgressBar = progressBar;
        indicator.m_ValueIncreasedColor = valueIncreasedColor;
        indicator.m_ValueDecreasedColor = valueDecreasedColor;
        indicator.m_Value = value;
    }

    static void Configure(OptionButtonSpawner& spawner, Engine::TemplateRef button) { spawner.m_OptionButton = std::move(button); }
    static void Configure(QuestionPanelSpawner& spawner, Engine::TemplateRef card) { spawner.m_QuestionPanel = std::move(card); }

    static void Configure(QuestionPanel& card, DifficultyPanel* difficultyPanel, TypeWriter* questionWriter,
                          Engine::Transform* optionsPanel)
    {
        card.m_DifficultyPanel = difficultyPanel;
        card.m_QuestionWriter = questionWriter;
        card.m_OptionsPanel = optionsPanel;
    }

    static void Configure(OptionButton& button, Engine::RichText* optionName, Engine::RichText* debugText)
    {
        button.m_OptionName = optionName;
        button.m_DebugText = debugText;
    }

    static void Configure(GameController& controller, Engine::Transform* questionParent,
                          std::vector<IndicatorSettingsRef> indicatorsSettings, Engine::TemplateRef indicatorTemplate,
                          Engine::Transform* indicatorsParent)
    {
        controller.m_QuestionParent = questionParent;
        controller.m_IndicatorsSettings = std::move(indicatorsSettings);
        controller.m_IndicatorTemplate = std::move(indicatorTemplate);
        controller.m_IndicatorsParent = indicatorsParent;
    }

    static void Configure(UIController& counter, Engine::RichText* daysPassed) { counter.m_DaysPassed = daysPassed; }

    // The shell: the start and game-over dialogs, the indicator lines, the boot.
    static void Configure(StartDialog& dialog, TypeWriter* headerText, std::vector<IndicatorStartInfo*> indicatorsInfo,
                          TypeWriter* warningText, Engine::RichText* startButtonText, Engine::CanvasGroup* buttonsGroup,
                          Engine::Button* highscores)
    {
        dialog.m_HeaderText = headerText;
        dialog.m_IndicatorsInfo.assign(indicatorsInfo.begin(), indicatorsInfo.end());
        dialog.m_WarningText = warningText;
        dialog.m_StartButtonText = startButtonText;
        dialog.m_ButtonsGroup = buttonsGroup;
        dialog.m_Highscores = highscores;
    }

    static void Configure(IndicatorStartInfo& line, IndicatorSettingsRef settings, Engine::Image* icon, TypeWriter* writerName)
    {
        line.m_IndicatorSettings = std::move(settings);
        line.m_Icon = icon;
        line.m_WriterName = writerName;
    }

    static void Configure(GameOverDialog& dialog, TypeWriter* headerText, TypeWriter* daysPassedText,
                          TypeWriter* recordsText, TypeWriter* averageText, Engine::Color recordColor,
                          Engine::CanvasGroup* buttonsGroup, Engine::RichText* highscoresButtonText)
    {
        dialog.m_HeaderText = headerText;
        dialog.m_DaysPassedText = daysPassedText;
        dialog.m_RecordsText = recordsText;
        dialog.m_AverageText = averageText;
        dialog.m_RecordColor = recordColor;
        dialog.m_ButtonsGroup = buttonsGroup;
        dialog.m_HighscoresButtonText = highscoresButtonText;
    }

    static void Configure(LoadingController& controller, Engine::Image* splashImage,
                          std::vector<Engine::TemplateRef> serviceTemplates)
    {
        controller.m_SplashImage = splashImage;
        controller.m_ServiceTemplates = std::move(serviceTemplates);
    }

    static void Configure(AudioController& audio, Engine::AudioMixerRef mainMixer, Engine::AudioSource* click,
                          Engine::AudioSource* start, Engine::AudioSource* chatWriting, Engine::AudioSource* gameOver,
                          Engine::AudioSource* cardSwipe, Engine::AudioSource* music)
    {
        audio.m_MainMixer = std::move(mainMixer);
        audio.m_Click = click;
        audio.m_Start = start;
        audio.m_ChatWriting = chatWriting;
        audio.m_GameOver = gameOver;
        audio.m_CardSwipe = cardSwipe;
        audio.m_Music = music;
    }

    // The settings menu's three state labels, and the policy text with its links.
    static void Configure(SettingsDialog& dialog, Engine::RichText* soundStateText, Engine::RichText* musicStateText,
                          Engine::RichText* vibroStateText)
    {
        dialog.m_SoundStateText = soundStateText;
        dialog.m_MusicStateText = musicStateText;
        dialog.m_VibroStateText = vibroStateText;
    }

    static void Configure(PolicyDialog& dialog, Engine::RichText* privacyText) { dialog.m_PrivacyText = privacyText; }
};
