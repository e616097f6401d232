#pragma once
// The world records table. Every opening submits the player's best result with the store request,
// whose answer is the table; meanwhile a loading message shows. The table fills a scrolling list with
// one row per entry, the player's own entries in orange, scrolled so that the first of them is in view.
// No answer (offline, an HTTP error) leaves the loading message up; an answer that cannot be read is
// logged and shows no rows.

#include <optional>
#include <string>
#include <vector>

#include "core/UI/ComeOutDialog.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Object.h"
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

    void OpenDialog() override;
    // The receiver of the store request's answer.
    void OnGetRecordsDone(bool hasConnection, const std::string& answer, int id);
    // Replaces the rows shown by rows for these entries.
    void ShowTable(const std::vector<ScoreItem>& records);

    // The entries of a records answer, in table order; nullopt with the reason in `error` when the
    // answer is not well-formed XML or an entry's "selected" is neither true nor false.
    static std::optional<std::vector<ScoreItem>> ReadRecords(const std::string& answer, std::string& error);

    // Where the view scrolls for these entries: 1 − i ÷ (n − 1) for the first own entry i of n (1 is the
    // top); none for fewer than two entries or none of the player's own.
    static std::optional<float> ScrollTarget(const std::vector<ScoreItem>& records);

    // The rows shown, in table order (empty before the first table).
    std::vector<RecordsTableRow*> Rows() const;

private:
    friend struct SceneSetup;

    Engine::Handle<Engine::ScrollRect> m_ScrollRect;
    Engine::Handle<Engine::GameObject> m_Content;
    Engine::Handle<Engine::RichText> m_LoadingMessage;
    Engine::TemplateRef m_TableRow;
    Engine::TemplateRef m_RawImageToClone;

    std::optional<std::vector<Engine::Handle<RecordsTableRow>>> tableRows;
};
