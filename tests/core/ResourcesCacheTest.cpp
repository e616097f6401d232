/*
 * Looks up templates and sprites by path and shows that the first answer, a miss included, is kept
 * until Crear. The tests change the registry or the disk behind the cache, ask again for the old
 * answer, and ask once more after Crear for the new one.
 */
#include <filesystem>
#include <fstream>

#include "core/ResourcesCache.h"
#include "platform/services/Paths.h"
#include "platform/scenes/TemplateRegistry.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using namespace Engine;

namespace {

class ResourcesCacheTest : public TestSupport::EngineTest {
protected:
    // The cache is static and outlives a test, so it is emptied on both sides; a path left by
    // another test would otherwise answer here.
    ResourcesCacheTest() { CORE::ResourcesCache::Crear(); }
    ~ResourcesCacheTest() override { CORE::ResourcesCache::Crear(); }
};

} // namespace

TEST_F(ResourcesCacheTest, ATemplateIsLoadedOnceAndKeptUntilCrear)
{
    const TemplateRef first = MakeTemplate("Coin", nullptr);
    TemplateRegistry::Register("Items/Coin", first);
    EXPECT_EQ(CORE::ResourcesCache::GetGameObject("Items/Coin"), first);

    TemplateRegistry::Register("Items/Coin", MakeTemplate("Coin", nullptr));
    EXPECT_EQ(CORE::ResourcesCache::GetGameObject("Items/Coin"), first); // still the cached one
    CORE::ResourcesCache::Crear();
    EXPECT_NE(CORE::ResourcesCache::GetGameObject("Items/Coin"), first);
}

TEST_F(ResourcesCacheTest, AMissIsCachedTooUntilCrear)
{
    EXPECT_EQ(CORE::ResourcesCache::GetGameObject("Items/Gem"), nullptr);
    TemplateRegistry::Register("Items/Gem", MakeTemplate("Gem", nullptr));
    EXPECT_EQ(CORE::ResourcesCache::GetGameObject("Items/Gem"), nullptr);
    CORE::ResourcesCache::Crear();
    EXPECT_NE(CORE::ResourcesCache::GetGameObject("Items/Gem"), nullptr);
}

TEST_F(ResourcesCacheTest, SpritesAreCachedByPathWithTheirMisses)
{
    TestSupport::TempDataDir dir;
    const auto assets = dir.Path();
    std::filesystem::create_directories(assets / "resources" / "Icons");
    const auto previous = Paths::AssetsDir();
    Paths::SetAssetsDir(assets);
    // The stream is a temporary, so the file is closed before the lookup. Its bytes are no
    // picture, yet a sprite is expected: finding the file is enough at this point.
    std::ofstream(assets / "resources" / "Icons" / "star.png", std::ios::binary) << "not really a picture";

    const SpriteRef star = CORE::ResourcesCache::GetSprite("Icons/star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(CORE::ResourcesCache::GetSprite("Icons/star"), star);
    EXPECT_EQ(CORE::ResourcesCache::GetSprite("Icons/moon"), nullptr);
    std::ofstream(assets / "resources" / "Icons" / "moon.png", std::ios::binary) << "x";
    EXPECT_EQ(CORE::ResourcesCache::GetSprite("Icons/moon"), nullptr);
    CORE::ResourcesCache::Crear();
    EXPECT_NE(CORE::ResourcesCache::GetSprite("Icons/moon"), nullptr);

    // The assets directory is shared by the whole process and must not keep pointing at the
    // temporary one.
    Paths::SetAssetsDir(previous);
}
