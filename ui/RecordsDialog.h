#pragma once
// The world records table. Every opening submits the player's best result with the store request,
// whose answer is the table; meanwhile a loading message shows. The table fills a scrolling list with
// one row per entry, the player's own entries in orange, scrolled so that the first of them is in view.
// A request that fails (no connection, a time-out, an HTTP error) or an answer that cannot be read
// shows a line saying the table cannot be reached, with a Retry button that asks again. With no records
// server configured a note under the title says the table holds this computer's players.
//
// Only the rows in view (and a few beyond) are built: rows are pooled and given new entries as the
// list scrolls, and two spacers stand for the rows above and below, so a table of any size costs the
// same per frame. A large answer is read over several frames.

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/UI/ComeOutDialog.h"
#include "platform/objects/GameObject.h"
#include "platform/base/Object.h"
#include "platform/routines/Routine.h"
#include "platform/scenes/Template.h"
#include "platform/ui/RichText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/ScoreItem.h"

class RecordsTableRow;
struct SceneSetup;

class RecordsDialog : public CORE::UI::ComeOutDialog {
public:
    static constexpr const char* Name = "RecordsDialog";
    // Bytes of an answer read per frame.
    static constexpr std::size_t ReadBytesPerFrame = 32 * 1024;
    // Rows built beyond each edge of the view, so a scroll never shows a gap before they are filled.
    static constexpr std::size_t RowsBeyondView = 2;

    void OpenDialog() override;
    // The receiver of the store request's answer.
    void OnGetRecordsDone(bool hasConnection, const std::string& answer, int id);
    // Replaces the rows shown by rows for these entries.
    void ShowTable(std::vector<ScoreItem> records);
    // Bound to the Retry button: asks for the table again.
    void Retry();

    // The entries of a records answer, in table order; nullopt with the reason in `error` when the
    // answer is not well-formed XML or an entry's "selected" is neither true nor false.
    static std::optional<std::vector<ScoreItem>> ReadRecords(const std::string& answer, std::string& error);

    // Where the view scrolls for these entries: 1 − i ÷ (n − 1) for the first own entry i of n (1 is the
    // top); none for fewer than two entries or none of the player's own.
    static std::optional<float> ScrollTarget(const std::vector<ScoreItem>& records);

    // The rows built now, in table order (empty before the first table), and the entry index of the
    // first of them.
    std::vector<RecordsTableRow*> Rows() const;
    std::size_t FirstRowIndex() const { return firstRow; }
    // The entries of the table shown.
    const std::deque<ScoreItem>& Records() const { return records; }

protected:
    void Update() override;

private:
    friend struct SceneSetup;

    // Sends the store request for the best result; its answer arrives in OnGetRecordsDone.
    void sendRequest();
    void showFailure();
    Engine::Routine readAnswer(std::string answer, unsigned long arrival);
    void showRead(std::optional<std::deque<ScoreItem>> read, const std::string& error, unsigned long arrival);
    void showEntries(std::deque<ScoreItem> entries);

    struct Window {
        std::size_t first = 0, end = 0;
        bool operator==(const Window&) const = default;
    };
    // The rows that cover the view when the content's top lies `offset` above the view's top.
    Window windowAt(float offset) const;
    float scrollOffset() const;
    // Builds the rows of `window`, reusing those already built and the spares; sizes the spacers.
    void buildRows(Window window);
    RecordsTableRow* takeRow();
    void measureRows();

    Engine::Handle<Engine::ScrollRect> m_ScrollRect;
    Engine::Handle<Engine::GameObject> m_Content;
    Engine::Handle<Engine::RichText> m_LoadingMessage;
    Engine::TemplateRef m_TableRow;
    Engine::TemplateRef m_RawImageToClone;
    // The line saying the table cannot be reached, with the Retry button under it.
    Engine::Handle<Engine::GameObject> m_FailureMessage;
    // "On this computer", shown while the table comes from the game's own server.
    Engine::Handle<Engine::GameObject> m_LocalNote;

    std::optional<std::vector<Engine::Handle<RecordsTableRow>>> tableRows;
    std::deque<ScoreItem> records;
    std::size_t firstRow = 0;
    std::vector<Engine::Handle<RecordsTableRow>> spareRows;
    Engine::Handle<Engine::GameObject> rowsAbove;
    Engine::Handle<Engine::GameObject> rowsBelow;
    float rowHeight = 0;
    float rowSpacing = 0;
    float paddingTop = 0;
    // Requests sent and answers arrived: a failure counts only for the latest request, and of two
    // tables the one that arrived last is shown even when the earlier one takes longer to read.
    unsigned long requestsSent = 0;
    unsigned long answersArrived = 0;
    unsigned long arrivalShown = 0;
};
