/*
 * Turns the program's arguments into a CommandLine value. Parse registers one handler per option
 * with an OptionScanner, and the scan then runs the handlers, which fill the fields of a single
 * local object. Bad values and scanner problems are gathered as messages in `errors` rather than
 * thrown, so the caller has to look there. Parsing changes no paths; Apply does that as a separate
 * step.
 */
#include "platform/services/CommandLine.h"

#include <string_view>

#include "base/OptionScanner.h"
#include "base/ParseNumber.h"
#include "platform/services/Paths.h"

namespace Engine {

CommandLine CommandLine::Parse(int argc, const char* const* argv)
{
    CommandLine line;
    Base::OptionScanner options;
    // The handlers hold references to `line`, so it must outlive the scan; both live in this
    // function.
    options.Value("--data-dir", [&](std::string_view dir) { line.dataDir = std::filesystem::path(dir); })
        .Value("--assets", [&](std::string_view dir) { line.assetsDir = std::filesystem::path(dir); })
        .Flag({"--headless"}, [&] { line.headless = true; })
        .Value("--frames",
               [&](std::string_view text) {
                   // Zero passes and a negative count is refused; after an error `frames` keeps
                   // the value it had.
                   const auto frames = Base::ParseNumber<long>(text);
                   if (!frames || *frames < 0)
                       line.errors.push_back("--frames needs a whole number of frames, not '" + std::string(text) + "'");
                   else
                       line.frames = *frames;
               })
        .Value("--screenshot", [&](std::string_view path) { line.screenshot = std::filesystem::path(path); })
        .Flag({"--steady"}, [&] { line.steady = true; })
        .Flag({"--autoplay"}, [&] { line.autoplay = true; })
        .Flag({"--verbose"}, [&] { line.verbose = true; })
        .Value("--window",
               [&](std::string_view text) {
                   // Without a cross, find_first_of gives npos: the width is parsed from the whole
                   // text and the height stays empty, so "720" is an error. "720x480" splits at
                   // index 3 into 720 and 480.
                   const std::size_t cross = text.find_first_of("xX");
                   const auto width = Base::ParseNumber<int>(text.substr(0, cross));
                   const auto height = cross == std::string_view::npos ? std::nullopt
                                                                        : Base::ParseNumber<int>(text.substr(cross + 1));
                   // Both sides must lie in 1 to 16384; the tests for empty values come first
                   // because the later ones dereference them.
                   if (!width || !height || *width <= 0 || *height <= 0 || *width > 16384 || *height > 16384)
                       line.errors.push_back("--window needs a size like 720x480, not '" + std::string(text) + "'");
                   else
                       line.windowSize = std::pair{*width, *height};
               })
        .Flag({"--demo"}, [&] { line.demo = true; })
        .Flag({"--example"}, [&] { line.example = true; })
        .Flag({"--records"}, [&] { line.records = true; })
        .Value("--chronicle",
               [&](std::string_view page) {
                   // Page names are matched exactly, so "Reigns" is refused.
                   if (page == "reigns" || page == "endings" || page == "achievements")
                       line.chronicle = std::string(page);
                   else
                       line.errors.push_back("--chronicle needs reigns, endings or achievements, not '" + std::string(page) + "'");
               })
        .Flag({"--help", "-h"}, [&] { line.help = true; });
    options.Scan(argc, argv, [&](const Base::OptionScanner::Problem& problem) {
        line.errors.push_back(problem.kind == Base::OptionScanner::Problem::Kind::MissingValue
                                  ? problem.option + " needs a value"
                                  : "unknown option '" + problem.option + "'");
        return true;
    });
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
    // A directory that was not given leaves the one in Paths as it is.
    if (dataDir)
        Paths::SetDataDir(*dataDir);
    if (assetsDir)
        Paths::SetAssetsDir(*assetsDir);
}

} // namespace Engine
