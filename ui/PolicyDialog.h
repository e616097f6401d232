#pragma once
// The privacy policy and terms, with clickable links, and the player's acceptance. The boot opens it on
// first start and waits for UpdateTermsDialogAcceptClicked, which OK raises only while the terms are
// not yet accepted. The links are localization content, so only http and https addresses are opened:
// a link must never hand an arbitrary scheme to the system.

#include <string_view>

#include "core/UI/PopUpDialog.h"
#include "platform/base/Object.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RichText.h"

struct SceneSetup;

class PolicyDialog : public CORE::UI::PopUpDialog, public Engine::IPointerClickHandler {
public:
    static constexpr const char* Name = "PolicyDialog";

    // Bound to the accept button.
    void OK();
    // Every click on the dialog: opens the address of the link under the pointer, if there is one.
    void OnPointerClick(const Engine::PointerEventData& eventData) override;

    static bool IsWebAddress(std::string_view address);

private:
    friend struct SceneSetup;
    Engine::Handle<Engine::RichText> m_PrivacyText;
};
