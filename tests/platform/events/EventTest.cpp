#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/events/Event.h"
#include "platform/objects/GameObject.h"
#include "support/EngineTest.h"

using namespace Engine;

namespace {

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
    driver.Step();
    event.Raise(); // would touch freed memory if it were called
    EXPECT_EQ(event.HandlerCount(), 1u);
}
