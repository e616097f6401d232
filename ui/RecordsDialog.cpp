/*
 * Turns the server's XML answer into rows of a scrolling table. OpenDialog sends the request, the
 * callback leads to OnGetRecordsDone, ReadRecords parses the answer and ShowTable replaces the
 * rows. The scroll follows in a later callback. Both callbacks capture handles instead of
 * pointers, since the dialog or its list may be destroyed before they run.
 */
#include "ui/RecordsDialog.h"

#include <pugixml.hpp>

#include "core/Extensions/MonoBeheviourExtensions.h"
#include "data/PlayerData.h"
#include "game/ActionController.h"
#include "online/ServerController.h"
#include "platform/services/Log.h"
#include "platform/ui/LayoutGroup.h"
#include "ui/RecordsTableRow.h"

namespace {

// All the text inside the element, markup left out. Walked without recursion: a hostile answer may
// nest elements far deeper than the stack would allow.
std::string InnerText(const pugi::xml_node& node)
{
    std::string text;
    pugi::xml_node current = node.first_child();
    // Goes down to the first child where there is one, otherwise on to the next sibling. For
    // "A<b>B</b>C" it takes "A", descends to "B", climbs back to b and moves on to "C", giving
    // "ABC". A missing element has no first child and gives an empty string.
    while (current) {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            text += current.value();
        if (current.type() == pugi::node_element && current.first_child()) {
            current = current.first_child();
            continue;
        }
        // Climbs to the nearest ancestor that still has a sibling to visit. Stopping at `node`
        // keeps the walk from running on into the siblings of `node` itself.
        while (current && !current.next_sibling() && current != node)
            current = current.parent();
        if (!current || current == node)
            break;
        current = current.next_sibling();
    }
    return text;
}

// The range from '\t' to '\r' also takes in line feed, vertical tab and form feed.
bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\0'; }

// "true" or "false" in any letter case, white space around allowed; nullopt for anything else.
std::optional<bool> ParseBoolean(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    std::string lower(text);
    // Only A to Z are lowered, so the result does not depend on the device's locale.
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

} // namespace

// The result is all or nothing: one bad "selected" discards the entries already read. A missing
// child element is no error and leaves its field empty. The strings are copied into the items, so
// they outlive the document.
std::optional<std::vector<ScoreItem>> RecordsDialog::ReadRecords(const std::string& answer, std::string& error)
{
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(answer.data(), answer.size());
    const pugi::xml_node root = document.document_element();
    if (!parsed || !root) {
        error = parsed ? "it has no root element" : std::string("it is not well-formed XML: ") + parsed.description();
        return std::nullopt;
    }
    std::vector<ScoreItem> records;
    for (pugi::xml_node record : root.children("record")) {
        ScoreItem item;
        item.Position = InnerText(record.child("position"));
        item.Username = InnerText(record.child("username"));
        item.Description = InnerText(record.child("description"));
        item.Recordvalue = InnerText(record.child("recordvalue"));
        // The mark sits on the username element, and an entry without it stays IsMine = false. "
        // True " is accepted, while an empty value or "1" fails the whole answer.
        if (const pugi::xml_attribute selected = record.child("username").attribute("selected")) {
            const auto mine = ParseBoolean(selected.value());
            if (!mine) {
                error = "an entry's \"selected\" is neither true nor false";
                return std::nullopt;
            }
            item.IsMine = *mine;
        }
        records.push_back(std::move(item));
    }
    return records;
}

void RecordsDialog::OpenDialog()
{
    ComeOutDialog::OpenDialog();
    // The view is reset before the request goes out; done afterwards, it could hide a table that
    // the callback had already shown.
    if (Engine::RichText* loading = m_LoadingMessage.Get())
        loading->gameObject().SetActive(true);
    if (Engine::GameObject* content = m_Content.Get())
        content->SetActive(false);
    const int best = PlayerData::MaxDaysPerGameCount();
    const Engine::Handle<RecordsDialog> self(this);
    ServerController::Instance().StoreRecord(best, [self](bool hasConnection, const std::string& answer, int id) {
        if (RecordsDialog* dialog = self.Get())
            dialog->OnGetRecordsDone(hasConnection, answer, id);
    });
    ActionController::HighscoreSubmit(best);
}

void RecordsDialog::OnGetRecordsDone(bool hasConnection, const std::string& answer, int)
{
    // Returns before the loading message is touched, so it stays up.
    if (!hasConnection)
        return;
    if (Engine::RichText* loading = m_LoadingMessage.Get())
        loading->gameObject().SetActive(false);
    std::string error;
    const auto records = ReadRecords(answer, error);
    if (!records) {
        Engine::Log::Error("RecordsDialog: the records answer cannot be read: " + error);
        return;
    }
    ShowTable(*records);
}

void RecordsDialog::ShowTable(const std::vector<ScoreItem>& records)
{
    Engine::GameObject* content = m_Content.Get();
    if (content)
        content->SetActive(true);
    // Each old row is destroyed with its whole game object, and handles whose row is already gone
    // are skipped. Clearing the list afterwards keeps Rows() to the new table.
    if (tableRows) {
        for (const auto& row : *tableRows)
            if (RecordsTableRow* shown = row.Get())
                Engine::Destroy(&shown->gameObject());
        tableRows->clear();
    } else {
        tableRows.emplace();
    }
    if (!content || !m_TableRow)
        return;
    for (const ScoreItem& record : records) {
        Engine::GameObject* made = m_TableRow->Instantiate(content->transform().Position(), Engine::Quaternion::Identity(),
                                                           &content->transform());
        RecordsTableRow* row = made ? made->GetComponent<RecordsTableRow>() : nullptr;
        // A copy without the row component gets no values and is not listed in tableRows.
        if (!row)
            continue;
        row->SetValues("", record.Username, record.Recordvalue, record.IsMine, m_RawImageToClone);
        tableRows->emplace_back(row);
    }
    // Without a target the scroll position is left as it is.
    const auto target = ScrollTarget(records);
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
        // The objects are looked up again here because a frame has passed, and the heights are
        // compared only now that the rows are laid out.
        if (!view || !table || !view->Viewport() ||
            Engine::RectOf(*table).Size().y <= view->Viewport()->Size().y)
            return;
        view->SetVerticalNormalizedPosition(position);
    });
}

// With five entries and the player's own at index 1 the result is 1 - 1/4 = 0.75; the last entry
// gives 0, the bottom. The size check also prevents a division by zero for a single entry.
std::optional<float> RecordsDialog::ScrollTarget(const std::vector<ScoreItem>& records)
{
    if (records.size() < 2)
        return std::nullopt;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].IsMine)
            return 1.0f - static_cast<float>(i) / static_cast<float>(records.size() - 1);
    return std::nullopt;
}

// Leaves out rows that have been destroyed, so the pointers are not null when returned. They do
// not keep the rows alive and should not be stored across frames.
std::vector<RecordsTableRow*> RecordsDialog::Rows() const
{
    std::vector<RecordsTableRow*> rows;
    if (tableRows)
        for (const auto& row : *tableRows)
            if (RecordsTableRow* shown = row.Get())
                rows.push_back(shown);
    return rows;
}
