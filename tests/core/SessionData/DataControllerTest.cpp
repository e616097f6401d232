/*
 * Stores values under text keys and reads them back, with a separate slot for each pair of type
 * and key. Get both fills its argument and returns the value, and throws when the slot is empty.
 * The values belong to the controller's game object and go with it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/SessionData/DataController.h"
#include "support/EngineTest.h"

using CORE::SessionData::DataController;
using Engine::Vector2;

namespace {

class DataControllerTest : public TestSupport::EngineTest {};

// Catches the exception so that its text can be compared. If Get finds a value, the fallback text
// comes back and the caller's comparison fails.
template <class T> std::string MissingMessage(const std::string& key)
{
    T value{};
    try {
        DataController::Get(key, value);
    } catch (const std::out_of_range& error) {
        return error.what();
    }
    return "(no std::out_of_range)";
}

} // namespace

TEST_F(DataControllerTest, EachTypeKeepsItsOwnLatestValuePerKey)
{
    DataController::Set("a", 1);
    DataController::Set("a", 2);
    DataController::Set("a", 0.5f);
    DataController::Set("a", true);
    // A literal turns into bool more readily than into std::string; reading "text" back below
    // shows that it reached the string slot.
    DataController::Set("a", "text");
    DataController::Set("a", Vector2{3, -4});
    // Keys are case-sensitive: this 9 must leave the 2 under "a" alone.
    DataController::Set("A", 9);

    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Vector2 v;
    EXPECT_EQ(DataController::Get("a", i), 2);
    EXPECT_EQ(i, 2);
    EXPECT_EQ(DataController::Get("a", f), 0.5f);
    EXPECT_EQ(f, 0.5f);
    EXPECT_TRUE(DataController::Get("a", b));
    EXPECT_TRUE(b);
    EXPECT_EQ(DataController::Get("a", s), "text");
    EXPECT_EQ(s, "text");
    EXPECT_EQ(DataController::Get("a", v), (Vector2{3, -4}));
    EXPECT_EQ(v, (Vector2{3, -4}));
    EXPECT_EQ(DataController::Get("A", i), 9);
}

TEST_F(DataControllerTest, AMissingKeyNamesTheTypeAndTheKeyAndChangesNothing)
{
    DataController::Set("a", 1);
    EXPECT_EQ(MissingMessage<float>("a"), "No float data was found with the key - a");
    EXPECT_EQ(MissingMessage<std::string>("a"), "No string data was found with the key - a");
    EXPECT_EQ(MissingMessage<bool>("b"), "No bool data was found with the key - b");
    EXPECT_EQ(MissingMessage<int>("A"), "No int data was found with the key - A");
    EXPECT_EQ(MissingMessage<Vector2>(""), "No Vector2 data was found with the key - ");

    // A failed Get must not touch the caller's variable, so it starts with a value that no default
    // would give.
    int kept = 42;
    EXPECT_THROW(DataController::Get("b", kept), std::out_of_range);
    EXPECT_EQ(kept, 42);
}

TEST_F(DataControllerTest, ValuesLastAsLongAsTheControllerAndNoLonger)
{
    DataController::Set("score", 5);
    driver.Step();
    int score = 0;
    EXPECT_EQ(DataController::Get("score", score), 5);
    // A plain step keeps the score; destroying the object and stepping once more drops it.
    Engine::Destroy(&DataController::Instance().gameObject());
    driver.Step();
    EXPECT_THROW(DataController::Get("score", score), std::out_of_range);
}
