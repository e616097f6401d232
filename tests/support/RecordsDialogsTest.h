#pragma once
// Fixture for the records dialogs: the game scene's dialogs (start, game over, name entry, records)
// on a phone-sized canvas with a fresh player record, and helpers to reach their pieces.

#include <string>

#include "app/scenes/RecordsDialogs.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "support/GameDialogsTest.h"
#include "ui/EnterNameDialog.h"
#include "ui/RecordsDialog.h"
#include "ui/RecordsTableRow.h"

namespace TestSupport {

class RecordsDialogsTest : public GameDialogsTest {
protected:
    RecordsDialogsTest() { RecordsDialogs::BuildRecordsDialogs(*canvas); }

    Engine::GameObject& NameRoot() { return At(*canvas, EnterNameDialog::Name); }
    Engine::GameObject& RecordsRoot() { return At(*canvas, RecordsDialog::Name); }
    EnterNameDialog& NameEntry() { return *NameRoot().GetComponent<EnterNameDialog>(); }
    RecordsDialog& Records() { return *RecordsRoot().GetComponent<RecordsDialog>(); }
    Engine::InputField& NameField() { return *At(NameRoot(), "Panel/NameField").GetComponent<Engine::InputField>(); }
    Engine::GameObject& SubmitButton() { return At(NameRoot(), "Panel/Submit"); }
    Engine::GameObject& Loading() { return At(RecordsRoot(), "Panel/Loading"); }
    Engine::GameObject& Content() { return At(RecordsRoot(), "Panel/Scroll/Content"); }
    Engine::GameObject& Failure() { return At(RecordsRoot(), "Panel/Failure"); }

    static Engine::Text& NameLabel(RecordsTableRow& row) { return *At(row.gameObject(), "UserName").GetComponent<Engine::Text>(); }
    static Engine::Text& ScoreLabel(RecordsTableRow& row) { return *At(row.gameObject(), "Score").GetComponent<Engine::Text>(); }
};

} // namespace TestSupport
