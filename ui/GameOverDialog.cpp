/*
 * Gathers the facts of a finished reign from events, then types them out line by line. OnGameOver
 * and OnReignEnded only store the cause and the ending, and `open` uses them up, so both must
 * arrive before OpenGameOverDialog for their lines to appear. `open` resets the widgets, prepares
 * every text and starts typeText, which reveals the texts in turn and the buttons last.
 */
#include "ui/GameOverDialog.h"

#include <utility>

#include "data/Ending.h"
#include "data/PlayerData.h"
#include "data/Ruler.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/SpriteAssets.h"
#include "hub/ActionController.h"
#include "platform/text/Localization.h"
#include "platform/services/Log.h"
#include "game/TypeWriter.h"

using Engine::Localization;

namespace {
constexpr float PauseSeconds = 0.05f;
} // namespace

void GameOverDialog::Awake()
{
    PopUpDialog::Awake();
    opening = ActionController::OpenGameOverDialog.Subscribe(this, &GameOverDialog::open);
    ended = ActionController::GameOver.Subscribe(this, &GameOverDialog::OnGameOver);
    reignEnded = ActionController::ReignEnded.Subscribe(this, &GameOverDialog::OnReignEnded);
}

void GameOverDialog::OnDestroy()
{
    opening.Disconnect();
    ended.Disconnect();
    reignEnded.Disconnect();
    // Stops a button fade still under way, so that it does not run on past the dialog.
    buttons.Stop();
    PopUpDialog::OnDestroy();
}

GameOverDialog::Lines GameOverDialog::BuildLines(int days, bool isRecord)
{
    // Each count takes its own plural form ("1 day", "2 dni", "5 dni").
    const auto daysOf = [](long long count) { return Localization::TranslateCount("dayscount", count); };
    const int games = PlayerData::GamesCount();
    int average = 0;
    if (games != 0) {
        // Whole-number division drops the remainder: 100 days over 3 games show as 33.
        average = PlayerData::AllDaysCount() / games;
    } else {
        // The controller counts the game before it opens this dialog; a count of 0 means the stored
        // statistics were tampered with, and the average is shown as 0 rather than dividing by it.
        Engine::Log::Warning("GameOverDialog: no finished game is stored; the average shows 0");
    }
    return {
        Localization::Translate("gameover"),
        Localization::Translate("dayspassed") + ": " + daysOf(days),
        Localization::Translate("best") + ": " + daysOf(PlayerData::MaxDaysPerGameCount()) + (isRecord ? "!" : ""),
        Localization::Translate("average") + ": " + daysOf(average),
    };
}

// Builds the term from the indicator's name, so "Finance" looks up "gameover_finance". An empty
// name or a term without a translation gives "", and typeText then skips the line.
std::string GameOverDialog::CauseLine(const std::string& indicatorName)
{
    if (indicatorName.empty())
        return {};
    std::string term = "gameover_";
    for (char c : indicatorName)
        term.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return Localization::HasTerm(term) ? Localization::Translate(term) : std::string();
}

void GameOverDialog::OnGameOver(int, std::string indicatorName) { cause = CauseLine(indicatorName); }

void GameOverDialog::OnReignEnded(std::string id, bool isNew)
{
    ending = std::move(id);
    endingIsNew = isNew;
}

// Turns the stored ending id into texts and loads its picture, but leaves the picture and the
// "new" mark hidden for typeText to reveal. An unknown or empty id gives empty texts and no
// sprite.
void GameOverDialog::ShowEnding()
{
    const Ending* shown = Ending::Find(ending);
    endingTitle = shown ? Localization::Translate(shown->TitleTerm()) : std::string();
    endingText = shown ? Localization::Translate(shown->TextTerm()) : std::string();
    if (Engine::Image* picture = m_EndingPicture.Get()) {
        Engine::SpriteRef sprite = shown ? Engine::SpriteAssets::Load(shown->Sprite()) : nullptr;
        picture->gameObject().SetActive(false);
        picture->SetSprite(std::move(sprite));
        picture->SetColor(Engine::Color::White());
    }
    if (Engine::RichText* mark = m_NewEnding.Get()) {
        mark->SetText(Localization::Translate("ending_new"));
        mark->gameObject().SetActive(false);
    }
    // The title is copied into a member because typeText reads it later, over many frames.
    const auto ruler = Ruler::Current();
    rulerLine = ruler ? ruler->Title() : std::string();
}

void GameOverDialog::open(int days, bool isRecord)
{
    // All eight lines are emptied before the dialog opens, so it does not come up with the text of
    // the previous game.
    for (const auto* writer : {&m_HeaderText, &m_RulerText, &m_CauseText, &m_EndingTitle, &m_EndingText,
                               &m_DaysPassedText, &m_RecordsText, &m_AverageText})
        if (TypeWriter* line = writer->Get())
            line->Clear();
    // An opening during an earlier one starts its typing over.
    StopAllRoutines();

    buttons.Hide(m_ButtonsGroup.Get());

    OpenDialog();

    Engine::RichText* buttonLabel = m_HighscoresButtonText.Get();
    // Without a record the line borrows the colour of the highscores button's label, or white when
    // there is no label.
    if (TypeWriter* records = m_RecordsText.Get())
        records->SetTextColor(isRecord ? m_RecordColor : buttonLabel ? buttonLabel->GetColor() : Engine::Color::White());
    if (buttonLabel)
        buttonLabel->SetText(Localization::Translate(isRecord ? "submitrecord" : "highscores"));

    Lines lines = BuildLines(days, isRecord);
    // Takes the cause and leaves it empty, so an opening without a GameOver event of its own does
    // not repeat the last one.
    causeLine = std::exchange(cause, std::string());
    ShowEnding();
    // Cleared for the same reason, and only after ShowEnding has turned the id into text.
    // `endingIsNew` can stay as it is, since typeText reads it only when there is an ending title.
    ending.clear();
    StartRoutine(typeText(std::move(lines)), "typeText");
}

Engine::Routine GameOverDialog::typeText(Lines lines)
{
    // The pointers lead into `lines`, which the coroutine takes by value. Its frame keeps both
    // alive across the waits; a reference parameter could dangle after the first one.
    const std::pair<Engine::Handle<TypeWriter>, std::string*> steps[] = {
        {m_HeaderText, &lines.header},
        {m_DaysPassedText, &lines.days},
        {m_RecordsText, &lines.best},
        {m_AverageText, &lines.average},
    };
    for (const auto& [writer, text] : steps) {
        if (TypeWriter* line = writer.Get())
            co_await line->TypeText(*text);
        co_await Engine::WaitForSeconds(PauseSeconds);
        // The reign's own lines are slipped in right after the header, so the order on screen is
        // header, ruler, cause, ending title, ending text, days, best, average.
        if (writer == m_HeaderText) {
            // Who reigned, what ended it, and how the story tells that end.
            const std::pair<Engine::Handle<TypeWriter>, const std::string*> reign[] = {
                {m_RulerText, &rulerLine}, {m_CauseText, &causeLine}, {m_EndingTitle, &endingTitle}, {m_EndingText, &endingText}};
            for (const auto& [part, partText] : reign) {
                if (part == m_EndingTitle && !partText->empty()) {
                    // The ending's picture, and whether it is new, come with its title.
                    if (Engine::Image* picture = m_EndingPicture.Get())
                        picture->gameObject().SetActive(picture->GetSprite() != nullptr);
                    if (Engine::RichText* mark = m_NewEnding.Get())
                        mark->gameObject().SetActive(endingIsNew);
                }
                // An empty part is skipped together with its pause, so a missing cause or ending
                // leaves no gap in the rhythm.
                if (TypeWriter* line = part.Get(); line && !partText->empty()) {
                    co_await line->TypeText(*partText);
                    co_await Engine::WaitForSeconds(PauseSeconds);
                }
            }
        }
    }

    // Reached only when the last line has been typed; until then the row stays as `open` hid it.
    buttons.Show(m_ButtonsGroup.Get());
}

void GameOverDialog::Restart()
{
    CloseDialog();
    ActionController::OpenStartDialog(true);
}

// Unlike Restart, this does not itself call CloseDialog.
void GameOverDialog::Highscores() { CORE::UI::Dialog::OpenDialog(std::string("EnterNameDialog")); }
