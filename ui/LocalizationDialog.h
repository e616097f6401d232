#pragma once
// The language choice, opened above the settings menu. Each button switches the interface language,
// stores it and reloads the game scene, which closes every dialog on the way.

#include "core/UI/ComeOutDialog.h"
#include "hub/LocalizationType.h"

class LocalizationDialog : public CORE::UI::ComeOutDialog {
public:
    static constexpr const char* Name = "LocalizationDialog";

    void English();
    void Russian();
    void Spanish();
    void German();
    void French();
    void Portuguese();
    void Italian();
    void Polish();
    void Arabic();
    void Japanese();

    void ChangeLocalization(LocalizationType type);
};
