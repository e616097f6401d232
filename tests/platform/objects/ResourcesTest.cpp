/*
 * Checks how templates and sprites are looked up by path. Templates live in a registry that is
 * filled by hand and emptied by a world reset, while sprites are read from files below the assets
 * folder, which the fixture points at a temporary one. The log tells a refused path from one that
 * is merely absent.
 */
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/services/Paths.h"
#include "platform/objects/SpriteAssets.h"
#include "platform/scenes/TemplateRegistry.h"
#include "platform/objects/World.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using namespace Engine;

namespace {

class Resources : public TestSupport::EngineTest {
protected:
    Resources()
    {
        // The assets folder is global state, so the old one is kept here and put back by the
        // destructor for later tests.
        previousAssets = Paths::AssetsDir();
        Paths::SetAssetsDir(dir.Path());
        std::filesystem::create_directories(dir.Path() / "resources" / "Icons");
    }
    ~Resources() override { Paths::SetAssetsDir(previousAssets); }

    void Write(const std::filesystem::path& relative, const std::vector<unsigned char>& bytes)
    {
        // Binary mode keeps the line-end bytes of the PNG signature unchanged on each platform.
        // The target folder must already exist, because a stream does not create it.
        std::ofstream stream(dir.Path() / "resources" / relative, std::ios::binary);
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    TestSupport::TempDataDir dir;
    std::filesystem::path previousAssets;
};

} // namespace

TEST_F(Resources, TemplatesAreFoundByPathUntilTheWorldResets)
{
    const TemplateRef coin = MakeTemplate("Coin", nullptr);
    TemplateRegistry::Register("Items/Coin", coin);
    EXPECT_EQ(TemplateRegistry::Find("Items/Coin"), coin);
    // Paths are case-sensitive.
    EXPECT_EQ(TemplateRegistry::Find("Items/coin"), nullptr);

    TemplateRegistry::Register("", coin);
    TemplateRegistry::Register("Items/None", nullptr);
    // The empty path and the null template are each refused with one warning, and neither shows up
    // in Paths.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(TemplateRegistry::Paths(), std::vector<std::string>{"Items/Coin"});

    World::Reset();
    EXPECT_EQ(TemplateRegistry::Find("Items/Coin"), nullptr);
}

TEST_F(Resources, SpritesTakeTheirSizeFromThePngHeader)
{
    // Signature, then the IHDR chunk's length, type, width 3 and height 2.
    Write("Icons/star.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0,
                             3, 0, 0, 0, 2, 8, 6, 0, 0, 0});
    // The file stops after the IHDR fields, without pixel data, so the size has to come from the
    // header alone.
    const SpriteRef star = SpriteAssets::Load("Icons/star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name, "star");
    EXPECT_EQ(star->texture->AssetPath(), "resources/Icons/star.png");
    EXPECT_EQ(star->PixelSize(), Vector2(3, 2));

    Write("Icons/broken.png", {'G', 'I', 'F'});
    const SpriteRef broken = SpriteAssets::Load("Icons/broken");
    ASSERT_NE(broken, nullptr);
    // A file that is not a PNG still gives a sprite, but with width 0; only a missing or refused
    // path gives null.
    EXPECT_EQ(broken->texture->Width(), 0);
}

TEST_F(Resources, MissingAndUnsafeSpritePathsGiveNothing)
{
    EXPECT_EQ(SpriteAssets::Load("Icons/none"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(SpriteAssets::Load("../outside"), nullptr);
    EXPECT_EQ(SpriteAssets::Load("/etc/passwd"), nullptr);
    EXPECT_EQ(SpriteAssets::Load(""), nullptr);
    // One warning for each of the three refused paths, whereas the missing file above logged
    // nothing.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 3u);
}
