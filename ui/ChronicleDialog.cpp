/*
 * Rebuilds one scrolling list for whichever of three pages is chosen. ShowPage destroys the old
 * entries, recolours the page buttons and calls the page's Fill method, which sets the summary
 * line and adds entries through AddEntry. Each Fill method asks Chronicle for its data again, so
 * between pages the dialog keeps only the page shown and the handles to its entries.
 */
#include "ui/ChronicleDialog.h"

#include <algorithm>

#include "data/Achievement.h"
#include "data/Chronicle.h"
#include "data/Ending.h"
#include "data/QuestionsStorage.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/SpriteAssets.h"
#include "platform/text/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/ChronicleEntry.h"

using Engine::Localization;

namespace {

std::string T(const std::string& term) { return Localization::Translate(term); }

// The term's text with each {field} replaced.
std::string Format(const std::string& term, std::initializer_list<std::pair<const char*, std::string>> fields)
{
    std::string text = T(term);
    for (const auto& [field, value] : fields) {
        const std::string key = std::string("{") + field + "}";
        // Only the first occurrence of a key is replaced, and a field the text does not mention is
        // skipped. The field "count" with the value "12" turns "{count}" into "12".
        if (const auto at = text.find(key); at != std::string::npos)
            text.replace(at, key.size(), value);
    }
    return text;
}

// The indicator's term: its name in lower case ("finance").
std::string IndicatorTerm(IndicatorType type)
{
    std::string term = ToString(type);
    for (char& c : term)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return term;
}

std::string DaysText(int days) { return Localization::TranslateCount("dayscount", days); }

// The answer's button text, or "" for a card or answer the bank no longer has.
std::string AnswerText(const Chronicle::Decision& decision)
{
    // A decision holds just a card and an answer index, so the wording is looked up when the page
    // is filled. FillReigns takes the empty result as the sign to leave the decision out.
    const Question* question = QuestionsStorage::AllQuestions().Find(decision.card);
    if (!question || decision.answer < 0 || static_cast<std::size_t>(decision.answer) >= question->Answers().size())
        return {};
    return T(question->Answers()[static_cast<std::size_t>(decision.answer)].first);
}

} // namespace

void ChronicleDialog::OpenDialog()
{
    PopUpDialog::OpenDialog();
    ShowPage(Page::Reigns);
}

// From Achievements (2) this gives (2 + 1) % 3 = 0, which is Reigns. The 3 is the number of pages,
// so it has to change along with the Page enum, whose values must stay consecutive from 0.
void ChronicleDialog::NextPage() { ShowPage(static_cast<Page>((static_cast<int>(shown) + 1) % 3)); }

std::vector<ChronicleEntry*> ChronicleDialog::Entries() const
{
    std::vector<ChronicleEntry*> live;
    // Handles whose entry no longer exists give null and are left out.
    for (const auto& entry : entries)
        if (ChronicleEntry* shownEntry = entry.Get())
            live.push_back(shownEntry);
    return live;
}

std::string ChronicleDialog::Summary() const
{
    const Engine::RichText* summary = m_Summary.Get();
    return summary ? summary->GetText() : std::string();
}

// Clones the entry template under the list's content and records it in `entries`, where the next
// ShowPage finds it to destroy it. The result is null when the content, the template or the
// clone's ChronicleEntry is missing, and the Fill methods stop there.
ChronicleEntry* ChronicleDialog::AddEntry()
{
    Engine::GameObject* content = m_Content.Get();
    if (!content || !m_Entry)
        return nullptr;
    Engine::GameObject* object = m_Entry->Instantiate(&content->transform(), false);
    ChronicleEntry* entry = object ? object->GetComponent<ChronicleEntry>() : nullptr;
    if (entry)
        entries.emplace_back(entry);
    return entry;
}

void ChronicleDialog::ShowPage(Page page)
{
    shown = page;
    // The objects are destroyed before the list is cleared, because these handles are what the
    // dialog uses to reach them.
    for (const auto& entry : entries)
        if (ChronicleEntry* old = entry.Get())
            Engine::Destroy(&old->gameObject());
    entries.clear();
    // Button i stands for the page with value i, so m_PageButtons must be in the order of the Page
    // enum.
    for (std::size_t i = 0; i < m_PageButtons.size(); ++i)
        if (Engine::Button* button = m_PageButtons[i].Get())
            if (auto* label = button->gameObject().GetComponentInChildren<Engine::RichText>())
                label->SetColor(static_cast<int>(i) == static_cast<int>(page) ? m_Highlight : m_Plain);
    switch (page) {
    case Page::Reigns: FillReigns(); break;
    case Page::Endings: FillEndings(); break;
    case Page::Achievements: FillAchievements(); break;
    }
    // Back to the top of the list (a normalized position would be read from the old list's height).
    if (Engine::GameObject* content = m_Content.Get())
        if (auto* rect = content->GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition({0, 0});
}

void ChronicleDialog::FillReigns()
{
    const std::vector<Chronicle::Reign> reigns = Chronicle::Reigns();
    const Chronicle::Folded folded = Chronicle::FoldedTotals();
    // Folded reigns count too: 20 kept and 15 folded show as 35, and the "empty" text appears only
    // when there are neither.
    const int all = static_cast<int>(reigns.size()) + folded.reigns;
    if (Engine::RichText* summary = m_Summary.Get())
        summary->SetText(all == 0 ? T("chronicle_empty") : Format("chronicle_reigns_count", {{"count", std::to_string(all)}}));
    // The newest reign is last in the store, so the walk goes backwards to put it on top.
    for (auto reign = reigns.rbegin(); reign != reigns.rend(); ++reign) {
        ChronicleEntry* entry = AddEntry();
        if (!entry)
            return;
        const Ending* ending = Ending::Find(reign->ending);
        std::string body = ending ? T(ending->TitleTerm()) : std::string();
        // The first line is the ending's title. With an unknown ending it stays blank but still
        // counts, since each decision below brings its own leading line break. A title and two
        // decisions make 3 lines, the number Fill needs for the entry's height.
        int lines = 1;
        for (const Chronicle::Decision& decision : reign->decisions) {
            const std::string answer = AnswerText(decision);
            if (answer.empty())
                continue;
            // Stored days count from 0, so a decision of day 0 reads as day 1.
            body += "\n" + Format("chronicle_decision", {{"day", std::to_string(decision.day + 1)}, {"answer", answer}});
            ++lines;
        }
        entry->Fill(reign->ruler.Title(), DaysText(reign->days), body, lines);
        entry->SetPicture(ending ? Engine::SpriteAssets::Load(ending->Sprite()) : nullptr, false);
    }
    // Of the folded reigns only their number and summed days are used, so they share one closing
    // entry without body or picture.
    if (folded.reigns > 0)
        if (ChronicleEntry* entry = AddEntry()) {
            entry->Fill(Format("chronicle_earlier", {{"count", std::to_string(folded.reigns)}}), DaysText(folded.days),
                        "", 0);
            entry->SetPicture(nullptr, false);
        }
}

void ChronicleDialog::FillEndings()
{
    const std::vector<std::string> found = Chronicle::EndingsFound();
    if (Engine::RichText* summary = m_Summary.Get())
        summary->SetText(Format("chronicle_endings_count", {{"found", std::to_string(found.size())},
                                                            {"all", std::to_string(Ending::All().size())}}));
    // The list follows the order of Ending::All(), not the order in which endings were found, so
    // an ending keeps its place when it is discovered.
    for (const Ending& ending : Ending::All()) {
        ChronicleEntry* entry = AddEntry();
        if (!entry)
            return;
        const bool isFound = std::find(found.begin(), found.end(), ending.id) != found.end();
        const std::string indicator = T(IndicatorTerm(ending.indicator));
        // The line counts are fixed room for the text, not measured from it: three lines for the
        // story of a found ending, one for the hint. The indicator is shown in both cases, so it
        // tells the player which way a hidden ending lies.
        if (isFound)
            entry->Fill(T(ending.TitleTerm()), indicator, T(ending.TextTerm()), 3);
        else
            entry->Fill("? ? ?", indicator, T("chronicle_ending_hidden"), 1);
        entry->SetTitleColor(isFound ? m_Highlight : m_Plain);
        entry->SetPicture(Engine::SpriteAssets::Load(ending.Sprite()), !isFound);
    }
}

void ChronicleDialog::FillAchievements()
{
    const std::vector<std::string> unlocked = Chronicle::Unlocked();
    // Read once before the loop, so the progress of every achievement on the page is worked out
    // from the same totals.
    const Achievement::Facts totals = Chronicle::Totals();
    if (Engine::RichText* summary = m_Summary.Get())
        summary->SetText(Format("chronicle_achievements_count", {{"unlocked", std::to_string(unlocked.size())},
                                                                 {"all", std::to_string(Achievement::All().size())}}));
    for (const Achievement& achievement : Achievement::All()) {
        ChronicleEntry* entry = AddEntry();
        if (!entry)
            return;
        const bool isUnlocked = std::find(unlocked.begin(), unlocked.end(), achievement.id) != unlocked.end();
        const Achievement::Progress progress = achievement.ProgressOf(totals, isUnlocked);
        // A locked achievement shows how far it has come, such as "3 / 10" for a value of 3 and a
        // target of 10.
        const std::string note = isUnlocked ? T("chronicle_unlocked")
                                            : std::to_string(progress.value) + " / " + std::to_string(progress.target);
        entry->Fill(T(achievement.NameTerm()), note, T(achievement.TextTerm()), 2);
        entry->SetTitleColor(isUnlocked ? m_Highlight : m_Plain);
        entry->SetPicture(Engine::SpriteAssets::Load("sprites/star"), !isUnlocked);
    }
}
