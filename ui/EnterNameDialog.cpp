/*
 * Asks for the player's name in stages. OpenDialog resets the widgets and starts showPrompt, which
 * types the prompt and only then reveals the field. From there the field's events drive
 * OnNameValueChange, and Submit stores the name and moves on to the records dialog.
 */
#include "ui/EnterNameDialog.h"

#include "data/PlayerData.h"
#include "platform/objects/GameObject.h"
#include "platform/text/Localization.h"
#include "game/TypeWriter.h"

namespace {
constexpr float PromptDelaySeconds = 0.5f;
constexpr float FieldDelaySeconds = 0.1f;
} // namespace

void EnterNameDialog::OpenDialog()
{
    // An opening during an earlier one starts over.
    StopAllRoutines();
    if (TypeWriter* header = m_HeaderText.Get())
        header->Clear();
    if (Engine::InputField* field = m_NameInputField.Get()) {
        field->SetText("");
        field->gameObject().SetActive(false);
    }
    if (Engine::Button* submit = m_Submit.Get())
        submit->gameObject().SetActive(false);
    ComeOutDialog::OpenDialog();
    StartRoutine(showPrompt(), "showPrompt");
}

Engine::Routine EnterNameDialog::showPrompt()
{
    co_await Engine::WaitForSeconds(PromptDelaySeconds);
    if (TypeWriter* header = m_HeaderText.Get())
        co_await header->TypeText(Engine::Localization::Translate("entername"));
    co_await Engine::WaitForSeconds(FieldDelaySeconds);
    // Fetched after the waits, not before them, since the field may have gone in the meantime.
    Engine::InputField* field = m_NameInputField.Get();
    if (!field)
        co_return;
    const std::string name = PlayerData::Name();
    // "Unknown" is treated as having no name, so the field stays empty instead of offering it.
    if (name != "Unknown")
        field->SetText(name);
    field->gameObject().SetActive(true);
}

void EnterNameDialog::OnNameValueChange()
{
    Engine::InputField* field = m_NameInputField.Get();
    if (Engine::Button* submit = m_Submit.Get())
        submit->gameObject().SetActive(field && !field->GetText().empty());
}

void EnterNameDialog::Submit()
{
    Engine::InputField* field = m_NameInputField.Get();
    if (!field || field->GetText().empty())
        return;
    // The name must be stored before the records dialog opens, because that dialog sends the
    // result under it.
    PlayerData::SetName(field->GetText());
    CloseDialog();
    CORE::UI::Dialog::OpenDialog(std::string("RecordsDialog"));
}
