/*
 * Turns the accept button and clicks on the policy text into their effects: OK records a first
 * acceptance and closes the dialog, while a click is resolved to a link whose address is checked
 * before it is opened.
 */
#include "ui/PolicyDialog.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "data/PlayerData.h"
#include "hub/ActionController.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace {

// The length is compared first, so that std::equal does not read past the end of a shorter text.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               // std::tolower is undefined for negative values, which a plain char may hold for a
               // non-ASCII byte; hence the casts.
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

} // namespace

bool PolicyDialog::IsWebAddress(std::string_view address)
{
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

void PolicyDialog::OK()
{
    // When the policy is opened again after acceptance, OK only closes it.
    if (!PlayerData::AcceptNewTerms()) {
        ActionController::UpdateTermsDialogAcceptClicked();
        PlayerData::SetAcceptNewTerms(true);
    }
    CloseDialog();
}

void PolicyDialog::OnPointerClick(const Engine::PointerEventData& eventData)
{
    Engine::RichText* text = m_PrivacyText.Get();
    if (!text)
        return;
    const int link = text->FindIntersectingLink(eventData.position);
    if (link < 0)
        return;
    const std::string address = text->LinkId(link);
    if (!IsWebAddress(address)) {
        Engine::Log::Warning("PolicyDialog: a link of the policy text is not an http or https address; it is not opened");
        return;
    }
    Engine::Application::OpenURL(address);
}
