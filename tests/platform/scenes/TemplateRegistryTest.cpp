/*
 * Checks that the template registry finds a template by its exact, case-sensitive path, turns down
 * unusable registrations with a warning, and is emptied by a world reset.
 */
#include <string>
#include <vector>

#include "platform/objects/World.h"
#include "platform/scenes/TemplateRegistry.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {
class TemplateRegistryTest : public TestSupport::EngineTest {};
} // namespace

TEST_F(TemplateRegistryTest, TemplatesAreFoundByPathUntilTheWorldResets)
{
    const TemplateRef coin = MakeTemplate("Coin", nullptr);
    TemplateRegistry::Register("Items/Coin", coin);
    EXPECT_EQ(TemplateRegistry::Find("Items/Coin"), coin);
    EXPECT_EQ(TemplateRegistry::Find("Items/coin"), nullptr);

    // Neither an empty path nor a null template is taken: the two calls log two warnings and add
    // no path.
    TemplateRegistry::Register("", coin);
    TemplateRegistry::Register("Items/None", nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
    EXPECT_EQ(TemplateRegistry::Paths(), std::vector<std::string>{"Items/Coin"});

    World::Reset();
    EXPECT_EQ(TemplateRegistry::Find("Items/Coin"), nullptr);
}
