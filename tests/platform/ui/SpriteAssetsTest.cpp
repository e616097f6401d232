#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/services/Paths.h"
#include "platform/ui/SpriteAssets.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using namespace Engine;

namespace {

// Signature, then the IHDR chunk's length, type, width 3 and height 2.
const std::vector<unsigned char> StarPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                                            'R', 0, 0, 0, 3, 0, 0, 0, 2, 8, 6, 0, 0, 0};

// The assets folder is a folder inside the test's own, so a path that climbs out of the assets has a
// picture to find there.
class SpriteAssetsTest : public TestSupport::EngineTest {
protected:
    SpriteAssetsTest()
    {
        previousAssets = Paths::AssetsDir();
        Paths::SetAssetsDir(Assets());
        std::filesystem::create_directories(Assets() / "resources" / "Icons");
        std::filesystem::create_directories(Assets() / "sprites");
    }
    ~SpriteAssetsTest() override { Paths::SetAssetsDir(previousAssets); }

    std::filesystem::path Assets() const { return dir.Path() / "assets"; }

    void Write(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
    {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream stream(file, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    TestSupport::TempDataDir dir;
    std::filesystem::path previousAssets;
};

} // namespace

TEST_F(SpriteAssetsTest, SpritesTakeTheirSizeFromThePngHeader)
{
    Write(Assets() / "resources" / "Icons" / "star.png", StarPng);
    const SpriteRef star = SpriteAssets::Load("Icons/star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name, "star");
    EXPECT_EQ(star->texture->AssetPath(), "resources/Icons/star.png");
    EXPECT_EQ(star->PixelSize(), Vector2(3, 2));

    Write(Assets() / "resources" / "Icons" / "broken.png", {'G', 'I', 'F'});
    const SpriteRef broken = SpriteAssets::Load("Icons/broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->texture->Width(), 0);
}

TEST_F(SpriteAssetsTest, AMissingSpriteGivesNothingWithoutALogLine)
{
    EXPECT_EQ(SpriteAssets::Load("Icons/none"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpriteAssetsTest, PathsLeavingTheAssetsAreRefusedAndLogged)
{
    // A picture beside the assets folder and one at the root of the test's folder: each of the paths
    // below would reach one of them if it were followed.
    Write(dir.Path() / "outside.png", StarPng);
    Write(dir.Path() / "secret" / "x.png", StarPng);
    const std::string unsafe[] = {
        "../outside",              // climbs out from the start
        "sprites/../../outside",   // climbs out from the middle
        "Icons/../../../outside",  // the same below resources/
        "sprites/../../secret/x",
        "sprites/..",
        (dir.Path() / "outside").string(), // absolute
        "",
    };
    for (const std::string& path : unsafe) {
        SCOPED_TRACE(path);
        log.Clear();
        EXPECT_EQ(SpriteAssets::Load(path), nullptr);
        EXPECT_EQ(log.Texts(LogLevel::Warning),
                  std::vector<std::string>{"SpriteAssets: refused the sprite path \"" + path +
                                           "\": it must be a plain relative path"});
    }
}
