/*
 * Checks what a process reset clears and what the narrower world reset leaves alone: registered
 * holders, events, objects, frame callbacks and the data folder. Most tests put state in place,
 * run one or both resets, and look at what remains. The local registrations log each run, so order
 * is checked as well as effect. The last two tests share an event and a counter, and the second
 * relies on a reset between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/Event.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/World.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"
#include "support/TempDataDir.h"

using Engine::ProcessState;

namespace {

// A holder of each scope that records the order its resets ran in.
struct Holders {
    // One entry per callback run, so a holder that runs twice appears twice.
    std::vector<std::string> order;
    int world = 0;
    int process = 0;
    // Held by pointer so that a test can end one early. Declared after the data their callbacks
    // write to, they are destroyed before it.
    std::unique_ptr<ProcessState::Registration> first;
    std::unique_ptr<ProcessState::Registration> worldHolder;
    std::unique_ptr<ProcessState::Registration> second;

    Holders()
    {
        // The callbacks capture this, so a Holders must stay where it was constructed. No scope is
        // given here, and the holder is then listed under Scope::Process.
        first = std::make_unique<ProcessState::Registration>("first", [this] {
            order.push_back("first");
            process = 0;
        });
        worldHolder = std::make_unique<ProcessState::Registration>("world", ProcessState::Scope::World, [this] {
            order.push_back("world");
            world = 0;
        });
        second = std::make_unique<ProcessState::Registration>("second", [this] { order.push_back("second"); });
    }
};

} // namespace

TEST(ProcessState, WorldResetRunsWorldHoldersOnlyAndProcessResetRunsBothNewestFirst)
{
    Holders holders;
    holders.world = 3;
    holders.process = 4;

    Engine::World::Reset();
    EXPECT_EQ(holders.world, 0);
    EXPECT_EQ(holders.process, 4) << "a world reset keeps what the game keeps for its whole run";

    holders.order.clear();
    // Set again so that the zero below can only come from the process reset.
    holders.world = 3;
    ProcessState::Reset();
    EXPECT_EQ(holders.world, 0);
    EXPECT_EQ(holders.process, 0);
    // The world's own reset runs its holders twice (before and after the objects go); then once more
    // with the World scope; the Process holders last, newest first.
    ASSERT_GE(holders.order.size(), 3u);
    // Only the tail is compared, as the number of world entries before it may vary. With world,
    // world, world, second, first, end() - 2 starts at second and size() - 3 is index 2, the last
    // world.
    EXPECT_EQ(std::vector<std::string>(holders.order.end() - 2, holders.order.end()),
              (std::vector<std::string>{"second", "first"}));
    EXPECT_EQ(holders.order[holders.order.size() - 3], "world");
}

TEST(ProcessState, AnEndedRegistrationIsNeitherListedNorRun)
{
    Holders holders;
    holders.second.reset();
    const auto names = ProcessState::Holders(ProcessState::Scope::Process);
    EXPECT_EQ(std::count(names.begin(), names.end(), "first"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "second"), 0);
    ProcessState::Reset();
    EXPECT_EQ(std::count(holders.order.begin(), holders.order.end(), "second"), 0);
    EXPECT_EQ(std::count(holders.order.begin(), holders.order.end(), "first"), 1);
}

TEST(ProcessState, ResetTakesAnEventWithItsDefaultHandlerBackToThatHandlerOnly)
{
    Engine::Event<int> event{Engine::WithDefaultHandler{}};
    int calls = 0;
    const int token = 0;
    event.Subscribe(&token, [&calls](int) { ++calls; });
    auto connection = event.Subscribe([&calls](int) { ++calls; });
    // The default handler and the two subscriptions above make 3; after the process reset the
    // default alone leaves 1.
    ASSERT_EQ(event.HandlerCount(), 3u);

    Engine::World::Reset();
    EXPECT_EQ(event.HandlerCount(), 3u) << "events live for the process; a world reset keeps them";

    ProcessState::Reset();
    EXPECT_EQ(event.HandlerCount(), 1u);
    EXPECT_FALSE(connection.Connected());
    event.Raise(1);
    EXPECT_EQ(calls, 0);
    // What subscribes afterwards is called as before.
    event.Subscribe(&token, [&calls](int) { ++calls; });
    event.Raise(1);
    // One and not two: the subscription made under the same token before the reset has not come
    // back.
    EXPECT_EQ(calls, 1);
}

TEST(ProcessState, ResetDestroysTheObjectsWithTheirHooksAndForgetsFrameCallbacks)
{
    struct Probe : Engine::Component {
        bool* destroyed = nullptr;
        void OnDestroy() override { *destroyed = true; }
    };
    bool destroyed = false;
    auto* object = Engine::GameObject::Create("probe");
    // OnDestroy writes through this pointer unchecked, so it must be set before anything destroys
    // the object. The flag is a local of the test because the component is gone when the result is
    // read.
    object->AddComponent<Probe>()->destroyed = &destroyed;
    int frames = 0;
    const Engine::ScopedConnection counting =
        Engine::World::AddFrameCallback(Engine::FrameStage::EndOfFrame, [&frames] { ++frames; });
    Engine::World::Frame(1.0f / 60, 1.0f / 60);
    // Shows that the callback was live; without this the unchanged count at the end would prove
    // nothing.
    ASSERT_EQ(frames, 1);

    ProcessState::Reset();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(Engine::World::Roots().empty());
    EXPECT_FALSE(counting.Connected()) << "its holder adds it again on its next use";
    Engine::World::Frame(1.0f / 60, 1.0f / 60);
    EXPECT_EQ(frames, 1);
}

TEST(ProcessState, TempDataDirSetsBackTheDataFolderItReplaced)
{
    const auto outer = std::filesystem::temp_directory_path() / "quorvane-outer-data";
    Engine::Paths::SetDataDir(outer);
    {
        TestSupport::TempDataDir inner;
        EXPECT_EQ(Engine::Paths::DataDir(), inner.Path());
    }
    EXPECT_EQ(Engine::Paths::DataDir(), outer);
    {
        // Having no folder set is a state of its own to restore, which is why the check below
        // reads the setting itself and not DataDir().
        Engine::Paths::SetDataDir({});
        TestSupport::TempDataDir inner;
    }
    EXPECT_TRUE(Engine::Paths::DataDirSetting().empty());
}

// The two tests below run in this order in the whole program's run: the first leaves behind what a
// careless test would, the second finds none of it, because the tests' main resets the process after
// every test.
namespace {
Engine::Event<int>& ProgramEvent()
{
    // Built on first use and kept until the program ends, so both tests below see the same event
    // and its subscriptions.
    static Engine::Event<int> event{Engine::WithDefaultHandler{}};
    return event;
}
// The callbacks that count here outlive their test, so a local variable would be gone by the time
// they ran.
int leftBehindCalls = 0;
} // namespace

TEST(ProcessStateBetweenTests, ATestLeavesASubscriptionAFrameCallbackAFolderAndAnObject)
{
    ProgramEvent().Subscribe([](int) { ++leftBehindCalls; });
    // Releasing the returned connection keeps the callback registered once the temporary is gone.
    Engine::World::AddFrameCallback(Engine::FrameStage::Input, [] { ++leftBehindCalls; }).Release();
    Engine::Paths::SetDataDir(std::filesystem::temp_directory_path() / "quorvane-left-behind");
    Engine::GameObject::Create("left behind");
    EXPECT_EQ(ProgramEvent().HandlerCount(), 2u);
}

TEST(ProcessStateBetweenTests, TheNextTestFindsAFreshProcess)
{
    EXPECT_EQ(ProgramEvent().HandlerCount(), 1u);
    EXPECT_TRUE(Engine::Paths::DataDirSetting().empty());
    EXPECT_EQ(Engine::GameObject::Find("left behind"), nullptr);
    // Comparing with the value read here limits the check to calls made by the frame and the event
    // raised below.
    const int before = leftBehindCalls;
    Engine::World::Frame(1.0f / 60, 1.0f / 60);
    ProgramEvent().Raise(1);
    EXPECT_EQ(leftBehindCalls, before) << "nothing a finished test left is called";
}
