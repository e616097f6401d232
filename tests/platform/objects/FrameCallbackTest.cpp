/*
 * Registers lambdas on stages of the frame, steps the frame driver and compares what ran with what
 * should have run, to pin down how long a frame callback lives. The ScopedConnection that
 * AddFrameCallback returns owns the registration: the callback runs once a frame until that owner
 * is destroyed, overwritten or told to disconnect, even in the middle of a stage.
 */
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/objects/World.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

static_assert(!std::is_copy_constructible_v<ScopedConnection> && !std::is_copy_assignable_v<ScopedConnection>);
static_assert(std::is_nothrow_move_constructible_v<ScopedConnection> && std::is_nothrow_move_assignable_v<ScopedConnection>);

using FrameCallbacks = TestSupport::EngineTest;

TEST_F(FrameCallbacks, RunEveryFrameWhileTheConnectionIsKeptAndNeverAfter)
{
    // Declared outside the block so that it can still be read after the connection is gone.
    int runs = 0;
    {
        const ScopedConnection counting = World::AddFrameCallback(FrameStage::Layout, [&runs] { ++runs; });
        EXPECT_TRUE(counting.Connected());
        driver.Steps(3);
        EXPECT_EQ(runs, 3);
    }
    driver.Steps(2);
    EXPECT_EQ(runs, 3);
}

TEST_F(FrameCallbacks, MovingKeepsTheCallbackAndTakingAnotherDropsTheOld)
{
    std::vector<std::string> runs;
    ScopedConnection first = World::AddFrameCallback(FrameStage::Network, [&runs] { runs.push_back("first"); });
    ScopedConnection moved = std::move(first);
    EXPECT_FALSE(first.Connected());
    driver.Step();
    EXPECT_EQ(runs, std::vector<std::string>{"first"});

    // Assigning over a live connection drops the callback it held, so the next step records
    // "second" alone.
    moved = World::AddFrameCallback(FrameStage::Network, [&runs] { runs.push_back("second"); });
    runs.clear();
    driver.Step();
    EXPECT_EQ(runs, std::vector<std::string>{"second"});

    // Released, a connection hands its removal to whoever takes it.
    Connection released = moved.Release();
    EXPECT_FALSE(moved.Connected());
    EXPECT_TRUE(released.Connected());
    released.Disconnect();
    runs.clear();
    driver.Step();
    EXPECT_TRUE(runs.empty());
}

TEST_F(FrameCallbacks, RunInAddingOrderAndMayDropThemselvesOrOthersDuringTheirStage)
{
    std::vector<std::string> runs;
    // Empty at first because the lambdas below capture these by reference before they are filled;
    // reset() then destroys the connection from inside a running callback.
    std::optional<ScopedConnection> self;
    std::optional<ScopedConnection> later;
    const ScopedConnection dropper = World::AddFrameCallback(FrameStage::EndOfFrame, [&] {
        runs.push_back("dropper");
        later.reset();
    });
    self = World::AddFrameCallback(FrameStage::EndOfFrame, [&] {
        runs.push_back("self");
        self.reset();
    });
    later = World::AddFrameCallback(FrameStage::EndOfFrame, [&] { runs.push_back("later"); });
    const ScopedConnection otherStage = World::AddFrameCallback(FrameStage::Input, [&] { runs.push_back("input"); });

    driver.Step();
    // "input" was added last but its stage comes earlier in the frame. "later" is dropped before
    // its turn in the same stage, so it never runs, while "self" finishes its one run.
    EXPECT_EQ(runs, (std::vector<std::string>{"input", "dropper", "self"}));
    runs.clear();
    driver.Step();
    EXPECT_EQ(runs, (std::vector<std::string>{"input", "dropper"}));
}

} // namespace
