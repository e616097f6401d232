/*
 * Fetches the records table and shows it as a virtual list: only entries near the view have rows,
 * and two spacers stand for the rest. An answer passes from sendRequest's callback to
 * OnGetRecordsDone, is read at once or by the readAnswer routine, and goes through showRead to
 * showEntries, which stores the entries and builds the first window. Update then calls buildRows
 * whenever scrolling changes the window. buildRows relies on row k of tableRows showing entry
 * firstRow + k, so records, tableRows and firstRow must change together. Rows that leave the
 * window are reused through spareRows.
 */
#include "ui/RecordsDialog.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "core/Extensions/MonoBeheviourExtensions.h"
#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "online/ServerController.h"
#include "platform/services/Log.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "ui/RecordsAnswerReader.h"
#include "ui/RecordsTableRow.h"

namespace {

void SetActive(const Engine::Handle<Engine::GameObject>& object, bool active)
{
    if (Engine::GameObject* live = object.Get())
        live->SetActive(active);
}

// A spacer standing for rows not built; its height is set as the view moves.
Engine::GameObject& MakeSpacer(Engine::GameObject& content, const char* name)
{
    Engine::GameObject& spacer = *Engine::GameObject::Create(name, content.transform());
    Engine::RectOf(spacer);
    spacer.AddComponent<Engine::LayoutElement>();
    spacer.SetActive(false);
    return spacer;
}

// A height of zero or less turns the spacer off. Expects a spacer from MakeSpacer, since the
// LayoutElement is used unchecked.
void SetSpacerHeight(Engine::GameObject* spacer, float height)
{
    if (!spacer)
        return;
    spacer->SetActive(height > 0);
    if (height > 0) {
        spacer->GetComponent<Engine::LayoutElement>()->SetPreferredHeight(height);
        spacer->GetComponent<Engine::LayoutElement>()->SetMinHeight(height);
    }
}

// The scroll position of the player's first entry, from 1 at the top of the table to 0 at the
// bottom: index 3 of 5 entries gives 1 - 3/4 = 0.25. Fewer than two entries give nullopt, which
// also avoids a division by zero.
template <class Entries> std::optional<float> FirstOwnTarget(const Entries& records)
{
    if (records.size() < 2)
        return std::nullopt;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].IsMine)
            return 1.0f - static_cast<float>(i) / static_cast<float>(records.size() - 1);
    return std::nullopt;
}

} // namespace

std::optional<std::vector<ScoreItem>> RecordsDialog::ReadRecords(const std::string& answer, std::string& error)
{
    return RecordsAnswerReader::Read(answer, error);
}

void RecordsDialog::OpenDialog()
{
    ComeOutDialog::OpenDialog();
    SetActive(m_LocalNote, ServerController::UsesLocalServer());
    sendRequest();
    ActionController::HighscoreSubmit(PlayerData::MaxDaysPerGameCount());
}

void RecordsDialog::Retry()
{
    Engine::Log::Info("RecordsDialog: asking for the records table again");
    sendRequest();
}

// Shows the loading message in place of the table and the failure message, then asks. The
// request's number identifies late failures: with two requests sent, a failure of request 1 is
// ignored, but a table that request 1 still brings is shown.
void RecordsDialog::sendRequest()
{
    if (Engine::RichText* loading = m_LoadingMessage.Get())
        loading->gameObject().SetActive(true);
    SetActive(m_Content, false);
    SetActive(m_FailureMessage, false);
    const unsigned long request = ++requestsSent;
    const Engine::Handle<RecordsDialog> self(this);
    ServerController::Instance().StoreRecord(
        PlayerData::MaxDaysPerGameCount(), [self, request](bool hasConnection, const std::string& answer, int id) {
            RecordsDialog* dialog = self.Get();
            // A failure of a request that a later one has replaced says nothing about the table now.
            if (!dialog || (!hasConnection && request != dialog->requestsSent))
                return;
            dialog->OnGetRecordsDone(hasConnection, answer, id);
        });
}

void RecordsDialog::showFailure()
{
    if (Engine::RichText* loading = m_LoadingMessage.Get())
        loading->gameObject().SetActive(false);
    SetActive(m_Content, false);
    SetActive(m_FailureMessage, true);
}

void RecordsDialog::OnGetRecordsDone(bool hasConnection, const std::string& answer, int)
{
    const unsigned long arrival = ++answersArrived;
    if (!hasConnection) {
        // A failure takes its place in the order of arrival too, so a table still being read from
        // an earlier answer cannot replace the message afterwards.
        arrivalShown = arrival;
        showFailure();
        return;
    }
    // A short answer is read at once; a long one a piece per frame, so no frame waits for all of it.
    if (answer.size() <= ReadBytesPerFrame) {
        RecordsAnswerReader reader;
        reader.Feed(answer, true);
        std::string error;
        auto read = reader.TakeEntries(error);
        showRead(std::move(read), error, arrival);
        return;
    }
    StartRoutine(readAnswer(answer, arrival));
}

// Takes the answer by value because piece and rest only point into it and must stay valid across
// frames. A refusal makes Done true, so the loop ends without another wait, as it does after the
// last piece.
Engine::Routine RecordsDialog::readAnswer(std::string answer, unsigned long arrival)
{
    RecordsAnswerReader reader;
    std::string_view rest = answer;
    while (!reader.Done()) {
        const std::string_view piece = rest.substr(0, ReadBytesPerFrame);
        rest.remove_prefix(piece.size());
        if (reader.Feed(piece, rest.empty()) && !rest.empty())
            co_await Engine::WaitForNextFrame();
    }
    std::string error;
    auto read = reader.TakeEntries(error);
    showRead(std::move(read), error, arrival);
}

// If a long answer arrives as number 1 and a short one as number 2, the short one is shown first
// and sets arrivalShown to 2; once the long one has been read, 1 < 2 drops it.
void RecordsDialog::showRead(std::optional<std::deque<ScoreItem>> read, const std::string& error, unsigned long arrival)
{
    // Of two answers the one that arrived last is the table: an earlier one read more slowly is dropped.
    if (arrival < arrivalShown)
        return;
    arrivalShown = arrival;
    if (Engine::RichText* loading = m_LoadingMessage.Get())
        loading->gameObject().SetActive(false);
    if (!read) {
        Engine::Log::Error("RecordsDialog: the records answer cannot be read: " + error);
        showFailure();
        return;
    }
    SetActive(m_FailureMessage, false);
    Engine::Log::Info("RecordsDialog: showing a table of " + std::to_string(read->size()) + " entries");
    showEntries(std::move(*read));
}

// Measures only once: a positive rowHeight marks the work as done. Spacing and top padding come
// from the content's own layout, so that the window arithmetic agrees with where the rows are
// placed.
void RecordsDialog::measureRows()
{
    Engine::GameObject* content = m_Content.Get();
    if (rowHeight > 0 || !content)
        return;
    if (const auto* layout = content->GetComponent<Engine::VerticalLayoutGroup>()) {
        rowSpacing = layout->Spacing();
        paddingTop = layout->GetPadding().top;
    }
    // One row of the template, kept as the first spare, tells how tall a row is.
    if (RecordsTableRow* row = takeRow()) {
        rowHeight = Engine::GetLayoutSizes(row->gameObject(), 1).preferred;
        if (rowHeight <= 0)
            rowHeight = Engine::RectOf(row->gameObject()).Size().y;
        row->gameObject().SetActive(false);
        spareRows.emplace_back(row);
    }
    if (rowHeight <= 0)
        rowHeight = 1;
}

// Prefers a spare, passing over destroyed ones, and copies the template only when none is left. A
// spare still holds the values of its last use, so the caller must set them. Returns null if no
// row can be made.
RecordsTableRow* RecordsDialog::takeRow()
{
    while (!spareRows.empty()) {
        const Engine::Handle<RecordsTableRow> spare = spareRows.back();
        spareRows.pop_back();
        if (RecordsTableRow* row = spare.Get()) {
            row->gameObject().SetActive(true);
            return row;
        }
    }
    Engine::GameObject* content = m_Content.Get();
    if (!content || !m_TableRow)
        return nullptr;
    Engine::GameObject* made =
        m_TableRow->Instantiate(content->transform().Position(), Engine::Quaternion::Identity(), &content->transform());
    return made ? made->GetComponent<RecordsTableRow>() : nullptr;
}

void RecordsDialog::ShowTable(std::vector<ScoreItem> shown)
{
    showEntries(std::deque<ScoreItem>(std::make_move_iterator(shown.begin()), std::make_move_iterator(shown.end())));
}

void RecordsDialog::showEntries(std::deque<ScoreItem> shown)
{
    Engine::GameObject* content = m_Content.Get();
    if (content)
        content->SetActive(true);
    // Every built row becomes a spare, because buildRows keeps rows by index alone and would
    // otherwise leave the old table's values in view.
    if (tableRows) {
        for (const auto& row : *tableRows)
            if (RecordsTableRow* built = row.Get()) {
                built->gameObject().SetActive(false);
                spareRows.emplace_back(built);
            }
        tableRows->clear();
    } else {
        tableRows.emplace();
    }
    firstRow = 0;
    records = std::move(shown);
    if (!content || !m_TableRow)
        return;
    if (!rowsAbove)
        rowsAbove = &MakeSpacer(*content, "RowsAbove");
    if (!rowsBelow)
        rowsBelow = &MakeSpacer(*content, "RowsBelow");
    measureRows();

    const auto target = FirstOwnTarget(records);
    // The rows for where the view will be once scrolled, so they are built once.
    const float pitch = rowHeight + rowSpacing;
    // With rows of 40, spacing 5 and top padding 10, ten entries take 10 * 45 - 5 + 10 = 455. A
    // view of 200 then hides 255, and a target of 2/3 (index 3) gives an offset of 1/3 * 255 = 85.
    const float tableHeight = records.empty() ? 0 : static_cast<float>(records.size()) * pitch - rowSpacing + paddingTop;
    const Engine::ScrollRect* view = m_ScrollRect.Get();
    const float viewHeight = view && view->Viewport() ? view->Viewport()->Size().y : 0;
    const float hidden = std::max(0.0f, tableHeight - viewHeight);
    buildRows(windowAt(target && hidden > 0 ? (1.0f - *target) * hidden : 0.0f));
    if (!target)
        return;
    // The rows are placed now as well, so the scroll lands right also when the table is shown outside
    // a frame (the layout stage of this frame would otherwise come after the scroll).
    Engine::LayoutGroup::RebuildNow(*content);
    const Engine::Handle<Engine::ScrollRect> scroll = m_ScrollRect;
    // On the next frame, once the layout has placed the new rows. A table that fits the view whole has
    // nothing to bring into view; a scroll would only pull its rows to the bottom of the view.
    CORE::Extensions::MonoBeheviourExtensions::InvokeRealtime(*this, [scroll, rows = m_Content, position = *target] {
        Engine::ScrollRect* view = scroll.Get();
        Engine::GameObject* table = rows.Get();
        if (!view || !table || !view->Viewport() ||
            Engine::RectOf(*table).Size().y <= view->Viewport()->Size().y)
            return;
        view->SetVerticalNormalizedPosition(position);
    });
}

// The entries to build for a view scrolled down by offset, as the first index and one past the
// last. With pitch 45, top padding 10, view height 200 and offset 85, they run from floor(75 / 45)
// = 1 to ceil(275 / 45) = 7, before RowsBeyondView widens both ends.
RecordsDialog::Window RecordsDialog::windowAt(float offset) const
{
    const float pitch = rowHeight + rowSpacing;
    const Engine::ScrollRect* view = m_ScrollRect.Get();
    const float viewHeight = view && view->Viewport() ? view->Viewport()->Size().y : 0;
    const auto count = static_cast<double>(records.size());
    const double top = std::floor((offset - paddingTop) / pitch) - static_cast<double>(RowsBeyondView);
    const double bottom = std::ceil((offset + viewHeight - paddingTop) / pitch) + static_cast<double>(RowsBeyondView);
    // Clamped while still a double, since converting a negative double to std::size_t is
    // undefined. The end is kept at or above first, so the window's length cannot wrap around.
    const auto first = static_cast<std::size_t>(std::clamp(top, 0.0, count));
    const auto end = static_cast<std::size_t>(std::clamp(bottom, static_cast<double>(first), count));
    return {first, end};
}

// How far the content's top edge lies above the viewport's, measured in the viewport's own space:
// with the viewport's top at 0 and the content's at 85, the offset is 85. Without a viewport it is
// 0.
float RecordsDialog::scrollOffset() const
{
    Engine::GameObject* content = m_Content.Get();
    const Engine::ScrollRect* scroll = m_ScrollRect.Get();
    if (!content || !scroll || !scroll->Viewport())
        return 0;
    const Engine::RectTransform& viewport = *scroll->Viewport();
    float contentTop = -1e30f;
    for (const Engine::Vector3& corner : Engine::RectOf(*content).GetWorldCorners())
        contentTop = std::max(contentTop, viewport.InverseTransformPoint(corner).y);
    return contentTop - viewport.GetRect().Max().y;
}

// Moves the built rows to a new window. If rows 0 to 9 are built and the window becomes 3 to 13
// (end excluded), rows 3 to 9 move to slots 0 to 6, rows 0 to 2 become spares, and entries 10 to
// 12 are filled from spares or new rows.
void RecordsDialog::buildRows(Window window)
{
    if (!tableRows)
        return;
    std::vector<Engine::Handle<RecordsTableRow>> built(window.end - window.first);
    // Rows still in view keep their entries; the others become spares for the entries coming in.
    for (std::size_t k = 0; k < tableRows->size(); ++k) {
        const std::size_t index = firstRow + k;
        RecordsTableRow* row = (*tableRows)[k].Get();
        if (!row)
            continue;
        if (index >= window.first && index < window.end) {
            built[index - window.first] = row;
        } else {
            row->gameObject().SetActive(false);
            spareRows.emplace_back(row);
        }
    }
    for (std::size_t index = window.first; index < window.end; ++index) {
        if (built[index - window.first])
            continue;
        RecordsTableRow* row = takeRow();
        if (!row)
            continue;
        const ScoreItem& record = records[index];
        row->SetValues("", record.Username, record.Recordvalue, record.IsMine, m_RawImageToClone);
        built[index - window.first] = row;
    }
    std::erase_if(built, [](const Engine::Handle<RecordsTableRow>& row) { return !row; });
    *tableRows = std::move(built);
    firstRow = window.first;

    // Stacked by the content's layout: the spacer above, the rows in table order, the spacer below.
    const float pitch = rowHeight + rowSpacing;
    std::size_t sibling = 0;
    if (Engine::GameObject* above = rowsAbove.Get()) {
        // The layout adds its own spacing after the spacer, so one spacing is taken off: three
        // rows of 40 with spacing 5 need 3 * 45 - 5 = 130. For first = 0 the height is not
        // positive and the spacer is turned off.
        SetSpacerHeight(above, static_cast<float>(window.first) * pitch - rowSpacing);
        above->transform().SetSiblingIndex(sibling++);
    }
    for (const auto& row : *tableRows)
        if (RecordsTableRow* shown = row.Get())
            shown->gameObject().transform().SetSiblingIndex(sibling++);
    if (Engine::GameObject* below = rowsBelow.Get()) {
        SetSpacerHeight(below, static_cast<float>(records.size() - window.end) * pitch - rowSpacing);
        below->transform().SetSiblingIndex(sibling);
    }
}

// Leaves the rows alone until scrolling changes the window, and does nothing while the content is
// hidden behind the loading or failure message.
void RecordsDialog::Update()
{
    const Engine::GameObject* content = m_Content.Get();
    if (!tableRows || records.empty() || !content || !content->ActiveInHierarchy())
        return;
    const Window window = windowAt(scrollOffset());
    if (window != Window{firstRow, firstRow + tableRows->size()})
        buildRows(window);
}

std::optional<float> RecordsDialog::ScrollTarget(const std::vector<ScoreItem>& records) { return FirstOwnTarget(records); }

// Only the rows built for the present window, in table order; entries outside it have none.
std::vector<RecordsTableRow*> RecordsDialog::Rows() const
{
    std::vector<RecordsTableRow*> rows;
    if (tableRows)
        for (const auto& row : *tableRows)
            if (RecordsTableRow* shown = row.Get())
                rows.push_back(shown);
    return rows;
}
