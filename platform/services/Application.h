#pragma once
// Facts about the running application, and handing addresses to the system.

#include <string>
#include <string_view>

namespace Engine {

class Application {
public:
    // The package identifier, from the setting ApplicationIdentifier.
    static std::string Identifier();
    static std::string ProductName();
    static std::string Version();

    // Hands the address to the desktop opener (the setting UrlOpener, else xdg-open) as its only
    // argument, without a shell, and returns at once; the opener is reaped in the background.
    // Only http, https, mailto and market addresses without control characters are opened; a market
    // address opens the store's web page (the setting StoreWebAddress), as a desktop has no store app.
    // Returns false (and logs) when the address is refused or the opener cannot be started.
    static bool OpenURL(std::string_view url);
};

} // namespace Engine
