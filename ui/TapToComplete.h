#pragma once
// Put on a card or a dialog whose texts are typed: a tap on it shows every typed text under it whole
// at once (TypeWriter::Complete), and Enter does the same while the dialog's main button is not yet
// live. Buttons under it keep their own clicks.

#include "platform/objects/Component.h"
#include "platform/ui/PointerEvents.h"

class TapToComplete : public Engine::Component, public Engine::IPointerClickHandler {
public:
    // Completes the typewriters under this object; true when one of them was typing.
    bool CompleteTyping();
    // Whether a typewriter under this object is typing.
    bool IsTyping() const;

    void OnPointerClick(const Engine::PointerEventData& data) override;
};
