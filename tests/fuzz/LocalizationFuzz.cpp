// The localization table as shipped assets could hold it, and upper-casing of any text.

#include "fuzz/FuzzSupport.h"
#include "platform/text/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = FuzzSupport::DataDir();
    FuzzSupport::QuietLog();
    const auto text = FuzzSupport::AsText(data, size);
    // The assets directory is pointed into the run's own folder, so the table is written to the
    // same place that is set for the reload.
    Engine::Paths::SetAssetsDir(dir / "assets");
    FuzzSupport::WriteFile(dir / "assets" / "resources" / "localization.json", text);
    Engine::Localization::Reload();
    // The last term is a UTF-8 lead byte without its continuation. The results are discarded.
    for (const char* term : {"start", "gameover", "", "\xc3"})
        (void)Engine::Localization::Translate(term);
    (void)Engine::Localization::SetLanguage("DE");
    (void)Engine::Localization::Translate("start");
    (void)Engine::Localization::ToUpper(text);
    (void)Engine::Localization::ToUpper(text, "FR");
    return 0;
}
