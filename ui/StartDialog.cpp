/*
 * Runs the dialog that precedes a game. An event leads to open(), which clears what an earlier
 * showing left, refreshes the button row, the start label and the ruler's line, and hands the rest
 * to the typeText() coroutine. That coroutine works through header, indicators and warning in
 * turn, then reaches ShowButtons() directly or by way of an ad's closing. Whether the introduction
 * was cut short is not stored here: it is read from the warning's typewriter.
 */
#include "ui/StartDialog.h"

#include "ads/Module/AdManager.h"
#include "data/PlayerData.h"
#include "data/Ruler.h"
#include "hub/ActionController.h"
#include "game/GameController.h"
#include "game/QuestionPanel.h" // GameController.h reads its card through a handle
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/text/Localization.h"
#include "ui/IndicatorStartInfo.h"
#include "game/TypeWriter.h"
#include "platform/services/ProcessState.h"

using Ads::Module::AdManager;

namespace {
constexpr float PauseSeconds = 0.05f;
// From one button of the row under the start button to the next.
constexpr float RowButtonStep = 280;

// Whether this launch has introduced the indicators already: the start dialog types them before the
// first game only, and shows them whole before the others.
bool& IntroducedThisLaunch()
{
    // The flag is shared by every instance of the dialog, so a new one does not repeat the
    // introduction. The registered callback sets it back to false.
    static bool introduced = false;
    static const Engine::ProcessState::Registration registration{"StartDialog introduction",
                                                                 Engine::ProcessState::Scope::World,
                                                                 [] { introduced = false; }};
    return introduced;
}
} // namespace

void StartDialog::Awake()
{
    PopUpDialog::Awake();
    opening = ActionController::OpenStartDialog.Subscribe(this, &StartDialog::open);
}

void StartDialog::OnDestroy()
{
    // Both subscriptions call methods of this object, so they are cut before the base class tears
    // it down.
    opening.Disconnect();
    adClosed.Disconnect();
    buttons.Stop();
    PopUpDialog::OnDestroy();
}

void StartDialog::open(bool showInterstitial)
{
    ActionController::DaysChanged(PlayerData::DaysPerGameCount());

    buttons.Hide(m_ButtonsGroup.Get());
    // An opening during an earlier one starts over: its typing and its wait for an ad end here.
    StopAllRoutines();
    adClosed.Disconnect();

    if (TypeWriter* header = m_HeaderText.Get())
        header->Clear();
    if (TypeWriter* warning = m_WarningText.Get())
        warning->Clear();
    for (const auto& line : m_IndicatorsInfo)
        if (IndicatorStartInfo* info = line.Get())
            info->Clear();

    // Must be settled before the row is built, since the loop below takes only buttons whose
    // ActiveSelf() is true.
    const bool recordsShown = PlayerData::GamesCount() != 0;
    if (Engine::Button* records = m_Highscores.Get())
        records->gameObject().SetActive(recordsShown);
    // The row under the start button, centred on the buttons it shows.
    std::vector<Engine::Button*> row;
    for (const auto* handle : {&m_Highscores, &m_Chronicle, &m_Settings})
        if (Engine::Button* button = handle->Get(); button && button->gameObject().ActiveSelf())
            row.push_back(button);
    for (std::size_t i = 0; i < row.size(); ++i) {
        Engine::RectTransform& rect = Engine::RectOf(row[i]->gameObject());
        // Three buttons land at -280, 0 and 280, two at -140 and 140, one at 0. With an empty row
        // the loop body never runs, so size() - 1 cannot wrap around.
        const float x = (static_cast<float>(i) - static_cast<float>(row.size() - 1) / 2) * RowButtonStep;
        rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
    }
    // A negative question ID means no game is in progress; ID 0 already counts as one to continue.
    if (Engine::RichText* label = m_StartButtonText.Get())
        label->SetText(Engine::Localization::Translate(PlayerData::CurrentQuestionID() < 0 ? "start" : "continue"));

    if (Engine::RichText* ruler = m_RulerText.Get()) {
        std::string line = Engine::Localization::Translate("ruler_on_throne");
        const std::string title = Ruler::OnThrone().Title();
        // The 7 is the length of "{ruler}" and must change with it. A translation lacking the
        // placeholder is replaced by the bare title, so the ruler is still named.
        if (const auto at = line.find("{ruler}"); at != std::string::npos)
            line.replace(at, 7, title);
        else
            line = title;
        ruler->SetText(line);
    }

    OpenDialog();

    // Read before it is set, so the first opening skips this call and later ones complete the
    // writers before typeText() starts.
    if (IntroducedThisLaunch())
        CompleteIntroduction();
    IntroducedThisLaunch() = true;

    StartRoutine(typeText(Engine::Localization::Translate("info"), Engine::Localization::Translate("warning"),
                          showInterstitial),
                 "typeText");
}

void StartDialog::CompleteIntroduction()
{
    if (TypeWriter* header = m_HeaderText.Get())
        header->Complete();
    for (const auto& line : m_IndicatorsInfo)
        if (IndicatorStartInfo* info = line.Get())
            info->Complete();
    if (TypeWriter* warning = m_WarningText.Get())
        warning->Complete();
}

bool StartDialog::IntroductionCompleted() const
{
    // Without a warning writer this stays false, and typeText() keeps all its pauses.
    const TypeWriter* warning = m_WarningText.Get();
    return warning && warning->IsCompleting();
}

Engine::Routine StartDialog::typeText(std::string header, std::string warning, bool showInterstitial)
{
    if (TypeWriter* writer = m_HeaderText.Get())
        co_await writer->TypeText(std::move(header));
    // Asked anew before each pause, so a tap midway drops the pauses still to come.
    if (!IntroductionCompleted())
        co_await Engine::WaitForSeconds(PauseSeconds);

    // A copy: the list is scene data, but a line may be destroyed while another is presented.
    const auto lines = m_IndicatorsInfo;
    for (const auto& line : lines) {
        // The handle is resolved at its turn; a line destroyed meanwhile yields null and is passed
        // over.
        if (IndicatorStartInfo* info = line.Get())
            co_await info->Enable();
        if (!IntroductionCompleted())
            co_await Engine::WaitForSeconds(PauseSeconds);
    }

    if (TypeWriter* writer = m_WarningText.Get())
        co_await writer->TypeText(std::move(warning));
    if (!IntroductionCompleted())
        co_await Engine::WaitForSeconds(PauseSeconds);

    if (showInterstitial && AdManager::Instance().IsInterstitialReadyToShow()) {
        // Subscribed before the ad is shown, so even an immediate close would be heard.
        adClosed = AdManager::Action_AdIsClosed.Subscribe(this, &StartDialog::ShowButtons);
        AdManager::Instance().ShowInterstitialAd();
    } else {
        ShowButtons();
    }
}

void StartDialog::ShowButtons()
{
    // Makes the subscription serve once: a later ad's closing does not bring the buttons up again.
    adClosed.Disconnect();
    buttons.Show(m_ButtonsGroup.Get());
}

void StartDialog::StartGame()
{
    CloseDialog();
    GameController::Instance().StartGame();
}

void StartDialog::Highscores() { CORE::UI::Dialog::OpenDialog(std::string("EnterNameDialog")); }

void StartDialog::Settings() { CORE::UI::Dialog::OpenDialog(std::string("SettingsDialog")); }

void StartDialog::Chronicle() { CORE::UI::Dialog::OpenDialog(std::string("ChronicleDialog")); }
