/*
 * Passes snapshots between persisters and a controller that keeps one snapshot per tag. Save and
 * Load act on the persister they are given, while SaveAllData and LoadAllData go through the
 * registered ones; in both cases the persister's tag and persistence type decide what happens. The
 * test persister counts its calls, so a skipped call can be told from one that changed nothing.
 * The registered set and the stored snapshots are separate: leaving the set does not erase what
 * was saved.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SessionData/DataPersisterController.h"
#include "platform/objects/World.h"
#include "support/EngineTest.h"

using namespace CORE::SessionData;
using Type = DataSettings::PersistenceType;

namespace {

// A persister whose state is one number and a name, kept in a two-value snapshot.
class Counter : public IDataPersister {
public:
    Counter(std::string tag, Type type) { SetDataSettings(std::move(tag), type); }

    DataSettings GetDataSettings() override { return settings; }
    void SetDataSettings(std::string dataTag, Type persistenceType) override
    {
        settings.dataTag = std::move(dataTag);
        settings.persistenceType = persistenceType;
    }
    // Builds a new snapshot each time, so later changes to count or name do not reach one already
    // handed over.
    std::shared_ptr<Data<>> SaveData() override
    {
        ++saves;
        return std::make_shared<Data<int, std::string>>(count, name);
    }
    // The call is counted before the type check, so loads shows that the controller called, even
    // if the snapshot did not fit.
    void LoadData(const std::shared_ptr<Data<>>& data) override
    {
        ++loads;
        // The cast gives null for a snapshot of another shape, and the present values then stay.
        if (auto saved = std::dynamic_pointer_cast<Data<int, std::string>>(data)) {
            count = saved->value0;
            name = saved->value1;
        }
    }

    DataSettings settings;
    int count = 0;
    std::string name;
    int saves = 0;
    int loads = 0;
};

class DataPersisterControllerTest : public TestSupport::EngineTest {
protected:
    DataPersisterController& controller = DataPersisterController::Instance();
};

} // namespace

TEST_F(DataPersisterControllerTest, EachPersistenceTypeSavesAndLoadsOnlyItsWays)
{
    struct Case {
        Type type;
        bool saved;
        bool loaded;
    };
    const Case cases[] = {
        {Type::DoNotPersist, false, false},
        {Type::ReadOnly, false, true},
        {Type::WriteOnly, true, false},
        {Type::ReadWrite, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const std::string tag = "tag" + std::to_string(static_cast<int>(c.type));
        Counter subject(tag, c.type);
        // The store's slot is seeded by another persister sharing the tag.
        Counter seed(tag, Type::ReadWrite);
        seed.count = 100;
        seed.name = "seed";
        // The seed is saved directly and never registered, so the passes below touch only the
        // subject. Without it the read-only case would find nothing to load.
        controller.Save(seed);

        controller.RegisterPersister(subject);
        subject.count = 7;
        subject.name = "subject";
        controller.SaveAllData();
        EXPECT_EQ(subject.saves, c.saved ? 1 : 0);
        // Only count is cleared, so a 0 afterwards means that no load took place. The name stays,
        // which is why "subject" is expected in the unloaded cases too.
        subject.count = 0;
        controller.LoadAllData();
        EXPECT_EQ(subject.loads, c.loaded ? 1 : 0);
        // What it loads is its own save where it may save, else the seed's.
        EXPECT_EQ(subject.count, !c.loaded ? 0 : c.saved ? 7 : 100);
        // ReadOnly never saves, so it gets the seed's 100 and "seed"; ReadWrite gets its own 7
        // back; WriteOnly stores 7 but keeps the 0 set above.
        EXPECT_EQ(subject.name, !c.loaded ? "subject" : c.saved ? "subject" : "seed");
        controller.UnregisterPersister(subject);
    }
}

TEST_F(DataPersisterControllerTest, AnEmptyTagIsNeitherRegisteredNorSavedNorLoaded)
{
    Counter untagged("", Type::ReadWrite);
    controller.RegisterPersister(untagged);
    controller.Save(untagged);
    controller.Load(untagged);
    // With an empty tag the direct calls and the pass must all leave the counters at 0.
    controller.SaveAllData();
    EXPECT_EQ(untagged.saves, 0);
    EXPECT_EQ(untagged.loads, 0);

    // A tag given after the refused registration makes Save and Load work, but it stays unregistered.
    untagged.SetDataSettings("later", Type::ReadWrite);
    controller.SaveAllData();
    EXPECT_EQ(untagged.saves, 0);
    controller.Save(untagged);
    controller.Load(untagged);
    EXPECT_EQ(untagged.saves, 1);
    EXPECT_EQ(untagged.loads, 1);
}

TEST_F(DataPersisterControllerTest, LoadingBeforeAnySaveDoesNothing)
{
    Counter counter("fresh", Type::ReadWrite);
    controller.RegisterPersister(counter);
    // The tag has no snapshot yet, so LoadData is not called at all, neither directly nor in the
    // pass.
    controller.Load(counter);
    controller.LoadAllData();
    EXPECT_EQ(counter.loads, 0);
}

TEST_F(DataPersisterControllerTest, PersistersSharingATagShareOneSlotAndTheLastSaveWins)
{
    Counter first("shared", Type::ReadWrite), second("shared", Type::ReadWrite);
    first.count = 1;
    second.count = 2;
    controller.Save(first);
    controller.Save(second);
    first.count = 0;
    // The second save replaced the 1 under the common tag, so first gets 2.
    controller.Load(first);
    EXPECT_EQ(first.count, 2);
}

TEST_F(DataPersisterControllerTest, RegistrationIsASetAndClearingKeepsTheSnapshots)
{
    Counter counter("kept", Type::ReadWrite);
    counter.count = 5;
    controller.RegisterPersister(counter);
    // Registering twice must still give one save per pass.
    controller.RegisterPersister(counter);
    controller.SaveAllData();
    EXPECT_EQ(counter.saves, 1);

    controller.ClearPersisters();
    controller.SaveAllData();
    EXPECT_EQ(counter.saves, 1);
    counter.count = 0;
    // Clearing removed only the registration; the 5 saved earlier is still under its tag.
    controller.Load(counter);
    EXPECT_EQ(counter.count, 5);

    controller.RegisterPersister(counter);
    controller.UnregisterPersister(counter);
    // Unregistering something already gone must do no harm. The single load counted below is the
    // direct one above, so the pass added none.
    controller.UnregisterPersister(counter);
    controller.LoadAllData();
    EXPECT_EQ(counter.loads, 1);
}

TEST_F(DataPersisterControllerTest, SettingsAreReadAtEveryCall)
{
    Counter counter("one", Type::WriteOnly);
    counter.count = 1;
    controller.Save(counter);
    counter.SetDataSettings("two", Type::WriteOnly);
    counter.count = 2;
    controller.Save(counter);
    // The counter now holds 2. Going back to tag "one" brings its 1 back, which shows that neither
    // tag nor type was remembered from an earlier call.
    counter.SetDataSettings("one", Type::ReadOnly);
    controller.Load(counter);
    EXPECT_EQ(counter.count, 1);
    counter.SetDataSettings("two", Type::ReadOnly);
    controller.Load(counter);
    EXPECT_EQ(counter.count, 2);
}

TEST_F(DataPersisterControllerTest, APersisterMayUnregisterAnotherDuringAPass)
{
    // Whichever goes first drops the other, so exactly one is saved.
    struct Dropper : Counter {
        using Counter::Counter;
        std::shared_ptr<Data<>> SaveData() override
        {
            // Changes the set while the controller is going through it. If first is saved first,
            // second is dropped before its turn, and the sum is 1 + 0; the other order gives 0 +
            // 1.
            DataPersisterController::Instance().UnregisterPersister(*other);
            return Counter::SaveData();
        }
        Counter* other = nullptr;
    };
    Dropper first("first", Type::ReadWrite), second("second", Type::ReadWrite);
    first.other = &second;
    second.other = &first;
    controller.RegisterPersister(first);
    controller.RegisterPersister(second);
    controller.SaveAllData();
    EXPECT_EQ(first.saves + second.saves, 1);
}

TEST_F(DataPersisterControllerTest, ADestroyedPersisterLeavesTheSetAndADestroyedControllerIsLeftAlone)
{
    Counter kept("kept", Type::ReadWrite);
    controller.RegisterPersister(kept);
    {
        // Goes out of scope while still registered. Its end must take it out of the set, or the
        // next pass would call a dead object.
        Counter gone("gone", Type::ReadWrite);
        controller.RegisterPersister(gone);
    }
    controller.SaveAllData();
    EXPECT_EQ(kept.saves, 1);
    // The copy takes over saves, which is 1 here. Were it registered as well, the pass would raise
    // it to 2; only kept goes up to 2.
    auto copy = std::make_unique<Counter>(kept);
    controller.SaveAllData();
    EXPECT_EQ(copy->saves, 1) << "a copy starts unregistered";
    copy.reset();

    // The controller goes first; the persister's own end must not reach it.
    auto late = std::make_unique<Counter>("late", Type::ReadWrite);
    controller.RegisterPersister(*late);
    Engine::World::Reset();
    late.reset();
    // The fixture's reference died with the world, so the controller is asked for anew. Its set is
    // empty and kept stays at 2.
    DataPersisterController::Instance().SaveAllData();
    EXPECT_EQ(kept.saves, 2) << "a new controller starts without persisters";
}

TEST(DataSnapshots, EachFormKeepsItsValuesInOrder)
{
    const Data<int> one(4);
    EXPECT_EQ(one.value, 4);
    const Data<int, std::string, float, bool, char> five(1, "two", 3.5f, true, 'e');
    EXPECT_EQ(five.value0, 1);
    EXPECT_EQ(five.value1, "two");
    EXPECT_EQ(five.value2, 3.5f);
    EXPECT_TRUE(five.value3);
    EXPECT_EQ(five.value4, 'e');
    static_assert(std::is_base_of_v<Data<>, Data<int, int, int>>);
    // Snapshots are held as pointers to the empty form and cast back to the full one, which needs
    // a polymorphic base.
    static_assert(std::has_virtual_destructor_v<Data<>>);
    static_assert(static_cast<int>(Type::DoNotPersist) == 0 && static_cast<int>(Type::ReadOnly) == 1 &&
                  static_cast<int>(Type::WriteOnly) == 2 && static_cast<int>(Type::ReadWrite) == 3);
}
