// Whatever bytes sit where the preferences database should be: the store opens it or works from memory,
// and a value written is read back.

#include "fuzz/FuzzSupport.h"
#include "platform/services/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto& dir = FuzzSupport::DataDir();
    FuzzSupport::QuietLog();
    const auto file = dir / "fuzzed.sqlite";
    std::error_code error;
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(file.string() + suffix, error);
    FuzzSupport::WriteFile(file, FuzzSupport::AsText(data, size));
    {
        Engine::Preferences preferences(file);
        (void)preferences.GetString("GamesCount");
        preferences.SetString("GamesCount", "1");
        (void)preferences.Save();
        if (preferences.GetString("GamesCount").value_or("") != "1")
            __builtin_trap();
    }
    return 0;
}
