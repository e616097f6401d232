#pragma once
// Asks for a rating and sends the player to the game's page in the store application.

#include <string>

#include "core/UI/PopUpDialog.h"

class RateUsDialog : public CORE::UI::PopUpDialog {
public:
    static constexpr const char* Name = "RateUsDialog";

    // Bound to the rate button: closes, then opens the store application's page of this package.
    void Rate();

    // The store application's link (a build setting) with the query key "id" = the package identifier.
    static std::string StoreAppLink();
};
