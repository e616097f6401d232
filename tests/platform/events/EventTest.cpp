/*
 * Checks the order, removal and lifetime rules of Event handlers and of the connections that
 * Subscribe returns. Handlers append to a local Calls list or bump a counter, which the tests
 * compare after a Raise to see who ran and in what order. HandlerCount shows what is still
 * registered, which can differ from what gets called. Handlers hold plain pointers or references
 * to the locals, so these must be alive at each Raise that reaches them.
 */
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/events/Event.h"
#include "platform/objects/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

// Writes to a list it does not own, so listeners can share one and their entries show the order
// across objects, such as "b:1" before "a:1".
struct Listener {
    std::vector<std::string>* calls;
    std::string name;
    void OnValue(int value) { calls->push_back(name + ":" + std::to_string(value)); }
    void OnOther(int value) { calls->push_back(name + "-other:" + std::to_string(value)); }
};

using Calls = std::vector<std::string>;

} // namespace

TEST(Event, SubscribeAppendsAndRaiseCallsInOrder)
{
    Calls calls;
    Event<int> event(WithDefaultHandler{});
    event.Raise(0); // only the default handler: nothing happens
    Listener a{&calls, "a"}, b{&calls, "b"};
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnValue);
    event.Raise(1);
    EXPECT_EQ(calls, (Calls{"b:1", "a:1", "a:1"}));
    // The default handler counts as an entry, and the repeated pair for a is kept twice: 1 + 3 =
    // 4.
    EXPECT_EQ(event.HandlerCount(), 4u);
}

TEST(Event, UnsubscribeRemovesTheMostRecentSameObjectAndOperation)
{
    Calls calls;
    Event<int> event(WithDefaultHandler{});
    Listener a{&calls, "a"}, b{&calls, "b"};
    event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe(&b, &Listener::OnValue);
    event.Subscribe(&a, &Listener::OnOther);
    event.Subscribe(&a, &Listener::OnValue);
    // Of the two a/OnValue entries the later goes, so a still precedes b. Had the first gone, the
    // raise would give b, a-other, a.
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a:2", "b:2", "a-other:2"}));

    calls.clear();
    event.Unsubscribe(&b, &Listener::OnOther); // absent: nothing changes
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Unsubscribe(&a, &Listener::OnValue);
    event.Raise(3);
    EXPECT_EQ(calls, (Calls{"b:3", "a-other:3"}));
    EXPECT_EQ(event.HandlerCount(), 3u); // the default handler stays
}

TEST(Event, TokensNameFreeCallables)
{
    Calls calls;
    Event<> event;
    int token = 0;
    event.Subscribe(&token, [&] { calls.push_back("first"); });
    // Both lambdas share the token's address as their key, so Unsubscribe takes the later one.
    event.Subscribe(&token, [&] { calls.push_back("second"); });
    event.Unsubscribe(&token);
    event.Raise();
    EXPECT_EQ(calls, (Calls{"first"}));
}

TEST(Event, AnExceptionStopsTheRestAndReachesTheRaiser)
{
    Calls calls;
    Event<int> event;
    int token = 0;
    event.Subscribe(&token, [&](int) { calls.push_back("before"); });
    event.Subscribe(&token, [&](int) { throw std::runtime_error("handler failed"); });
    event.Subscribe(&token, [&](int) { calls.push_back("after"); });
    EXPECT_THROW(event.Raise(1), std::runtime_error);
    EXPECT_EQ(calls, (Calls{"before"}));
}

TEST(Event, ARaiseUsesTheListAsItWasWhenItBegan)
{
    Calls calls;
    Event<> event;
    int first = 0, second = 0, late = 0;
    event.Subscribe(&first, [&] {
        calls.push_back("first");
        // Both changes happen inside the raise: second is still called this time and late is not.
        // The next raise runs this handler again, which adds another late that would first be
        // heard one raise later.
        event.Unsubscribe(&second);
        event.Subscribe(&late, [&] { calls.push_back("late"); });
    });
    event.Subscribe(&second, [&] { calls.push_back("second"); });
    event.Raise();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (Calls{"first", "late"}));
}

namespace {
struct Hearer : Component {
    int heard = 0;
    void Hear() { ++heard; }
};
class EventOnComponents : public TestSupport::EngineTest {};
} // namespace

TEST_F(EventOnComponents, HandlersOfFreedComponentsAreSkipped)
{
    Event<> event;
    Hearer* hearer = GameObject::Create("H")->AddComponent<Hearer>();
    event.Subscribe(hearer, &Hearer::Hear);
    event.Raise();
    EXPECT_EQ(hearer->heard, 1);
    Destroy(&hearer->gameObject());
    // The step frees the object, so from here hearer dangles and must not be read. The count stays
    // 1 because the handler is skipped, not removed.
    driver.Step();
    event.Raise(); // would touch freed memory if it were called
    EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(EventConnection, RemovesExactlyItsOwnHandlerOnce)
{
    Calls calls;
    Event<int> event;
    Listener a{&calls, "a"};
    Connection first = event.Subscribe(&a, &Listener::OnValue);
    Connection second = event.Subscribe(&a, &Listener::OnValue);
    event.Subscribe([&calls](int value) { calls.push_back("free:" + std::to_string(value)); });
    event.Unsubscribe(nullptr); // a handler without a token is named by its connection alone

    // The first of two identical handlers goes, where Unsubscribe would take the most recent.
    EXPECT_TRUE(first.Connected());
    first.Disconnect();
    EXPECT_FALSE(first.Connected());
    first.Disconnect();
    // The calls would look the same whichever twin went, so this check shows that the first was
    // removed and that the repeated Disconnect did not take the second.
    EXPECT_TRUE(second.Connected());
    event.Raise(1);
    EXPECT_EQ(calls, (Calls{"a:1", "free:1"}));

    // A handler removed by Unsubscribe leaves its connection with nothing to do.
    event.Unsubscribe(&a, &Listener::OnValue);
    EXPECT_FALSE(second.Connected());
    event.Subscribe(&a, &Listener::OnOther);
    // Its own handler is already gone, and the newer one of the same object must stay.
    second.Disconnect();
    calls.clear();
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"free:2", "a-other:2"}));
}

TEST(EventConnection, ScopedConnectionsDisconnectWhenTheyGoAndSurviveTheirEvent)
{
    Calls calls;
    Listener a{&calls, "a"};
    Event<int> event(WithDefaultHandler{});
    {
        ScopedConnection scoped = event.Subscribe(&a, &Listener::OnValue);
        // The move hands over the duty to disconnect, so the end of the block removes the handler
        // once, through moved.
        ScopedConnection moved = std::move(scoped);
        EXPECT_FALSE(scoped.Connected());
        EXPECT_TRUE(moved.Connected());
        EXPECT_EQ(event.HandlerCount(), 2u);
    }
    EXPECT_EQ(event.HandlerCount(), 1u);

    // Taking another connection lets the held one go; Release keeps the handler.
    ScopedConnection held = event.Subscribe(&a, &Listener::OnValue);
    held = event.Subscribe(&a, &Listener::OnOther);
    EXPECT_EQ(event.HandlerCount(), 2u);
    Connection kept = held.Release();
    held.Disconnect();
    EXPECT_TRUE(kept.Connected());
    event.Raise(3);
    EXPECT_EQ(calls, (Calls{"a-other:3"}));

    auto late = std::make_unique<Event<int>>();
    ScopedConnections group;
    group += late->Subscribe(&a, &Listener::OnValue);
    group += late->Subscribe(&a, &Listener::OnOther);
    EXPECT_EQ(late->HandlerCount(), 2u);
    late.reset();
    group.DisconnectAll(); // the event went first: nothing to remove, nothing touched
    EXPECT_TRUE(group.Empty());
}

namespace {
// A plain owner (no engine object, so no liveness check) that keeps its connection as a member.
struct PlainOwner {
    // The parameter hides the member, so &heard is the address of the caller's int. The event
    // keeps this, so the owner must not change its address. connection is declared last: it
    // subscribes after heard is set and is destroyed first.
    explicit PlainOwner(Event<int>& event, int& heard) : heard(&heard), connection(event.Subscribe(this, &PlainOwner::Hear)) {}
    void Hear(int value) { *heard += value; }
    int* heard;
    ScopedConnection connection;
};
} // namespace

TEST(EventConnection, AFreedPlainOwnerIsNotCalled)
{
    Event<int> event;
    int heard = 0;
    auto owner = std::make_unique<PlainOwner>(event, heard);
    event.Raise(1);
    owner.reset();
    event.Raise(10); // would call into freed memory if the handler stayed (ASan reports it)
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(event.HandlerCount(), 0u);
}
