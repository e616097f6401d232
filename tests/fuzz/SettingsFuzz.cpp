// A settings file in the data directory, as a player or a broken install might leave it.

#include "fuzz/FuzzSupport.h"
#include "platform/services/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = FuzzSupport::DataDir();
    FuzzSupport::QuietLog();
    FuzzSupport::WriteFile(dir / "settings.json", FuzzSupport::AsText(data, size));
    Engine::Settings::Reload();
    for (const char* name : {"PreferenceCipherKey", "RecordsServerRoot", "", "\xff"})
        if (Engine::Settings::Has(name))
            (void)Engine::Settings::Get(name);
    return 0;
}
