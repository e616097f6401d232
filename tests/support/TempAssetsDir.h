#pragma once
// A copy of the shipped assets for one test, with a question bank of the test's own, so that a boot
// (which loads the bank by its resource name) sees exactly the questions the test expects. The
// assets folder moves back when the test ends.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "platform/text/Localization.h"
#include "platform/services/Paths.h"

namespace TestSupport {

class TempAssetsDir {
public:
    // `bank` is written as resources/state_questions.json; an empty view writes none.
    explicit TempAssetsDir(std::string_view bank)
    {
        previous = Engine::Paths::AssetsDir();
        std::random_device seed;
        path = std::filesystem::temp_directory_path() /
               ("quorvane-assets-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path / "resources");
        const auto copy = std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing;
        for (const char* part : {"settings.json", "resources/localization.json", "sounds", "sprites"})
            if (std::filesystem::exists(previous / part))
                std::filesystem::copy(previous / part, path / part, copy);
        if (!bank.empty())
            Write("resources/state_questions.json", bank);
        Engine::Paths::SetAssetsDir(path);
        Engine::Localization::Reload();
    }
    ~TempAssetsDir()
    {
        Engine::Paths::SetAssetsDir(previous);
        Engine::Localization::Reload();
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    TempAssetsDir(const TempAssetsDir&) = delete;
    TempAssetsDir& operator=(const TempAssetsDir&) = delete;

    const std::filesystem::path& Path() const { return path; }

    // Writes a file below the copied assets ("resources/indicators.json").
    void Write(const std::filesystem::path& relative, std::string_view text) const
    {
        std::filesystem::create_directories((path / relative).parent_path());
        std::ofstream out(path / relative, std::ios::binary);
        out << text;
    }

private:
    std::filesystem::path previous;
    std::filesystem::path path;
};

} // namespace TestSupport
