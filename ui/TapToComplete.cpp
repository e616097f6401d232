/*
 * Finishes the typewriters below its object on a click, and tells callers whether typing was under
 * way.
 */
#include "ui/TapToComplete.h"

#include "platform/objects/GameObject.h"
#include "game/TypeWriter.h"

bool TapToComplete::CompleteTyping()
{
    bool typing = false;
    for (TypeWriter* writer : gameObject().GetComponentsInChildren<TypeWriter>(true)) {
        // Read before Complete(), which ends the typing; one busy writer is enough for true.
        typing = typing || writer->IsTyping();
        writer->Complete();
    }
    return typing;
}

bool TapToComplete::IsTyping() const
{
    for (TypeWriter* writer : gameObject().GetComponentsInChildren<TypeWriter>(true))
        if (writer->IsTyping())
            return true;
    return false;
}

void TapToComplete::OnPointerClick(const Engine::PointerEventData&) { CompleteTyping(); }
