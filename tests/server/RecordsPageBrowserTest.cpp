// The public records page as a phone-sized headless chromium draws it.

#include "RecordsServerTest.h"

#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <cstring>

namespace ServerTests {
namespace {

// Draws the records page in headless chromium and checks both its text and its pixels. The test
// fills a server with names, dumps the DOM to see how they were parsed, then takes a screenshot
// before and after renaming one player. Chromium runs the browser and leaves its result in files,
// which ReadText and ReadPng load back. The two pictures are compared pixel by pixel, so the pages
// must differ in nothing but that name.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t Pixel(int x, int y) const
    {
        std::uint32_t value = 0;
        // Copying four bytes avoids an unaligned or wrongly typed read of the byte vector. The
        // channel order inside the integer follows the machine's byte order, which is harmless
        // while values are only compared with each other.
        std::memcpy(&value, &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4], 4);
        return value;
    }
};

// Gives a Picture of width 0 when the file can't be read, so callers must check the size before
// calling Pixel, which has no bounds check.
Picture ReadPng(const std::filesystem::path& file)
{
    Picture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str()))
        return picture;
    image.format = PNG_FORMAT_RGBA;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows from the top down, the layout Pixel's index
    // arithmetic relies on.
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        picture.rgba.clear();
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}

std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Runs Debian's chromium headless on a fresh profile with one extra action (screenshot or DOM dump);
// returns its exit status.
int Chromium(const TempFolder& folder, const std::string& action, const std::string& url, const std::filesystem::path& output)
{
    // Numbers the profile folders, so a later run in this process never reuses the cache or lock
    // of an earlier one.
    static int runs = 0;
    const auto profile = folder.Path() / ("profile-" + std::to_string(++runs));
    std::string command = "timeout 90 chromium --headless --disable-gpu --disable-quic --no-first-run "
                          "--disable-background-networking --disable-component-update --disable-sync "
                          "--hide-scrollbars --window-size=412,915 --user-data-dir='" + profile.string() + "' ";
    // Chromium refuses to start its sandbox as root, as tests in a container often run.
    if (geteuid() == 0)
        command += "--no-sandbox ";
    command += action + " '" + url + "' >'" + output.string() + "' 2>'" + (folder.Path() / "chromium.log").string() + "'";
    // On Linux this is a wait status: when timeout gives up with 124, the value is 31744. Only 0
    // means success.
    return std::system(command.c_str());
}

class RecordsPageBrowser : public RecordsServerTest {};

TEST_P(RecordsPageBrowser, ChromiumDrawsTheKnownNameAndReadsHostileOnesAsText)
{
    StartServer();
    // The later store of 1 is below 40, so it renames this player but leaves score and row order
    // alone.
    Store("k", "Zyxwvut Known", 40);
    Store("h", "<b>&\"' \xF0\x9F\x98\x80", 30);
    Store("r", "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", 20, "RU");
    const std::string url = "http://127.0.0.1:" + std::to_string(server->Port()) + "/records/";

    const auto dom = folder.Path() / "dom.html";
    ASSERT_EQ(Chromium(folder, "--dump-dom", url, dom), 0) << ReadText(folder.Path() / "chromium.log");
    const std::string text = ReadText(dom);
    EXPECT_NE(text.find("<td class=\"name\">Zyxwvut Known</td>"), std::string::npos) << text;
    // The hostile name is one text node: serialised back with its markup characters escaped.
    EXPECT_NE(text.find("<td class=\"name\">&lt;b&gt;&amp;\"' \xF0\x9F\x98\x80</td>"), std::string::npos) << text;
    EXPECT_EQ(text.find("<b>"), std::string::npos);
    EXPECT_NE(text.find("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"), std::string::npos);

    const auto before = folder.Path() / "before.png";
    ASSERT_EQ(Chromium(folder, "--screenshot=" + before.string(), url, folder.Path() / "out.txt"), 0)
        << ReadText(folder.Path() / "chromium.log");
    // The same page with only the known player's name changed: the pixels that change are that name's.
    Store("k", "Q", 1);
    const auto after = folder.Path() / "after.png";
    ASSERT_EQ(Chromium(folder, "--screenshot=" + after.string(), url, folder.Path() / "out.txt"), 0)
        << ReadText(folder.Path() / "chromium.log");

    const Picture first = ReadPng(before);
    const Picture second = ReadPng(after);
    ASSERT_EQ(first.width, 412);
    ASSERT_GT(first.height, 400);
    ASSERT_EQ(second.width, first.width);
    ASSERT_EQ(second.height, first.height);
    int changed = 0;
    // Both bounds start outside the picture, so the first differing pixel sets them. With no
    // difference, bottom - top is negative and passes the height check; the count of changed
    // pixels catches that case.
    int top = first.height;
    int bottom = -1;
    std::set<std::uint32_t> colours;
    for (int y = 0; y < first.height; ++y) {
        for (int x = 0; x < first.width; ++x) {
            colours.insert(first.Pixel(x, y));
            if (first.Pixel(x, y) != second.Pixel(x, y)) {
                ++changed;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_GT(colours.size(), 20u) << "the page is drawn, not blank";
    EXPECT_GT(changed, 100) << "the known name's glyphs are drawn";
    EXPECT_LT(bottom - top, 40) << "only the one row of the name changed";
}

INSTANTIATE_TEST_SUITE_P(Backends, RecordsPageBrowser, ::testing::Values(Backend::Sqlite), BackendName);

} // namespace
} // namespace ServerTests
