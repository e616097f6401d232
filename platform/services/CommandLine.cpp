#include "platform/services/CommandLine.h"

#include <charconv>
#include <string_view>

#include "platform/services/Paths.h"

namespace Engine {

CommandLine CommandLine::Parse(int argc, const char* const* argv)
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) {
                line.errors.push_back(std::string(option) + " needs a value");
                return std::nullopt;
            }
            return std::string_view(argv[++i]);
        };
        if (option == "--data-dir") {
            if (auto dir = value())
                line.dataDir = std::filesystem::path(*dir);
        } else if (option == "--assets") {
            if (auto dir = value())
                line.assetsDir = std::filesystem::path(*dir);
        } else if (option == "--headless") {
            line.headless = true;
        } else if (option == "--frames") {
            if (auto text = value()) {
                long frames = 0;
                auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), frames);
                if (error != std::errc{} || end != text->data() + text->size() || frames < 0)
                    line.errors.push_back("--frames needs a whole number of frames, not '" + std::string(*text) + "'");
                else
                    line.frames = frames;
            }
        } else if (option == "--screenshot") {
            if (auto path = value())
                line.screenshot = std::filesystem::path(*path);
        } else if (option == "--steady") {
            line.steady = true;
        } else if (option == "--autoplay") {
            line.autoplay = true;
        } else if (option == "--verbose") {
            line.verbose = true;
        } else if (option == "--window") {
            if (auto text = value()) {
                int width = 0, height = 0;
                const char* begin = text->data();
                const char* end = begin + text->size();
                auto [afterWidth, widthError] = std::from_chars(begin, end, width);
                bool good = widthError == std::errc{} && afterWidth != end && (*afterWidth == 'x' || *afterWidth == 'X');
                if (good) {
                    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, height);
                    good = heightError == std::errc{} && afterHeight == end;
                }
                if (!good || width <= 0 || height <= 0 || width > 16384 || height > 16384)
                    line.errors.push_back("--window needs a size like 720x480, not '" + std::string(*text) + "'");
                else
                    line.windowSize = std::pair{width, height};
            }
        } else if (option == "--demo") {
            line.demo = true;
        } else if (option == "--example") {
            line.example = true;
        } else if (option == "--records") {
            line.records = true;
        } else if (option == "--chronicle") {
            if (auto page = value()) {
                if (*page == "reigns" || *page == "endings" || *page == "achievements")
                    line.chronicle = std::string(*page);
                else
                    line.errors.push_back("--chronicle needs reigns, endings or achievements, not '" + std::string(*page) + "'");
            }
        } else if (option == "--help" || option == "-h") {
            line.help = true;
        } else {
            line.errors.push_back("unknown option '" + std::string(option) + "'");
        }
    }
    return line;
}

const char* CommandLine::Usage()
{
    return "usage: quorvane [--data-dir DIR] [--assets DIR] [--headless] [--frames N] [--screenshot PATH] "
           "[--steady] [--autoplay] [--window WxH] [--verbose] [--demo] [--example] [--records] "
           "[--chronicle reigns|endings|achievements]";
}

void CommandLine::Apply() const
{
    if (dataDir)
        Paths::SetDataDir(*dataDir);
    if (assetsDir)
        Paths::SetAssetsDir(*assetsDir);
}

} // namespace Engine
