/*
 * Gives each language button a handler without parameters that passes its own LocalizationType to
 * ChangeLocalization, which hands it to the one LocalizationController. The dialog keeps no state,
 * so a further language needs only one more handler here and a button bound to it.
 */
#include "ui/LocalizationDialog.h"

#include "services/LocalizationController.h"

void LocalizationDialog::English() { ChangeLocalization(LocalizationType::EN); }
void LocalizationDialog::Russian() { ChangeLocalization(LocalizationType::RU); }
void LocalizationDialog::Spanish() { ChangeLocalization(LocalizationType::ES); }
void LocalizationDialog::German() { ChangeLocalization(LocalizationType::DE); }
void LocalizationDialog::French() { ChangeLocalization(LocalizationType::FR); }
void LocalizationDialog::Portuguese() { ChangeLocalization(LocalizationType::PT_BR); }
void LocalizationDialog::Italian() { ChangeLocalization(LocalizationType::IT); }
void LocalizationDialog::Polish() { ChangeLocalization(LocalizationType::PL); }
void LocalizationDialog::Arabic() { ChangeLocalization(LocalizationType::AR); }
void LocalizationDialog::Japanese() { ChangeLocalization(LocalizationType::JA); }

void LocalizationDialog::ChangeLocalization(LocalizationType type)
{
    LocalizationController::Instance().ChangeLocalization(type, true);
}
