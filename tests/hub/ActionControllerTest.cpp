/*
 * Checks the game's shared events: that they start with a single do-nothing handler, call
 * subscribers in order, pass errors on to the raiser and return to their first state on a process
 * reset. The events are static members of ActionController, so a handler left behind outlives the
 * test that added it. Tests that subscribe local listeners therefore remove them before those go
 * out of scope, and the handler counts show whether anything is left. The last test uses events of
 * its own to check SafeInvoke with and without handlers.
 */
#include "hub/ActionController.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Extensions/DelegateExtensions.h"
#include "platform/services/ProcessState.h"

namespace {

// Records every call it hears, tagged with its own name.
struct Listener {
    std::string name;
    // Not owned. Listeners given the same vector write into one list, which is how the order
    // between them becomes visible.
    std::vector<std::string>* calls;
    void OnDays(int days) { calls->push_back(name + ":" + std::to_string(days)); }
    void OnAnswer(IndicatorsValues values, Direction direction)
    {
        // Only finance is recorded from the values, followed by the direction as its number.
        calls->push_back(name + ":" + std::to_string(values.finance) + ":" + std::to_string(static_cast<int>(direction)));
    }
    // Takes an int so that it fits the same events as OnDays, and records nothing before it
    // throws.
    void Throw(int) { throw std::runtime_error("handler failed"); }
};

} // namespace

// The counts of 1 hold only if no earlier test in the process left a handler behind.
TEST(ActionController, EveryEventStartsWithOnlyTheDefaultHandler)
{
    EXPECT_EQ(ActionController::Start.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::End.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::OpenPolicyDialog.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::UpdateTermsDialogAcceptClicked.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::OpenMenuDialog.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::OpenGameOverDialog.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::OpenStartDialog.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::HighscoreSubmit.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::MenuClick.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::ChangeSoundsState.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::ChangeMusicState.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::BannerIsReadyToShow.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::OnAdShownEvent.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::OnAdClickEvent.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::LanguageChanged.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::AnswerButtonPressed.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::DaysChanged.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::GameStart.HandlerCount(), 1u);
    EXPECT_EQ(ActionController::GameOver.HandlerCount(), 1u);

    // Raising with nobody subscribed does nothing and reports nothing.
    ActionController::Start(true);
    ActionController::End();
    ActionController::MenuClick("NewGame", 3);
    ActionController::LanguageChanged(LocalizationType::DE, LocalizationType::EN);
    ActionController::AnswerButtonPressed(IndicatorsValues(1, 2, 3, 4, 5), Direction::Left);
    ActionController::GameOver(12, "Crime");
}

namespace {
// The fold subscribes to the events from left to right, and the counts are read only after that.
// The generic lambda takes whatever arguments an event carries, so one handler fits them all.
template <class... Events> std::vector<std::size_t> SubscribeToEach(Events&... events)
{
    (events.Subscribe([](auto&&...) {}), ...);
    return {events.HandlerCount()...};
}
template <class... Events> std::vector<std::size_t> Counts(const Events&... events) { return {events.HandlerCount()...}; }
} // namespace

// A test that subscribes and never unsubscribes leaves nothing to the next: the tests' main resets the
// process after each, and the reset takes every event back to its do-nothing handler.
TEST(ActionController, AProcessResetTakesEveryEventBackToItsDefaultHandler)
{
    using A = ActionController;
    // Keeps the list of events in one place and hands it to whichever function is passed in, so
    // that subscribing and counting cover the same events in the same order. An event added here
    // is covered by both passes.
    const auto all = [](auto each) {
        return each(A::Start, A::End, A::OpenPolicyDialog, A::UpdateTermsDialogAcceptClicked, A::OpenMenuDialog,
                    A::OpenGameOverDialog, A::OpenStartDialog, A::HighscoreSubmit, A::MenuClick, A::ChangeSoundsState,
                    A::ChangeMusicState, A::ChangeIndicatorNumbersState, A::BannerIsReadyToShow, A::OnAdShownEvent,
                    A::OnAdClickEvent, A::LanguageChanged, A::AnswerButtonPressed, A::AnswerPreviewShown,
                    A::AnswerPreviewHidden, A::DaysChanged, A::GameStart, A::GameOver, A::ReignEnded,
                    A::AchievementUnlocked);
    };
    // The parameters are references, so the handlers go to the static events themselves and not to
    // copies.
    const auto subscribed = all([](auto&... events) { return SubscribeToEach(events...); });
    // Each event should hold its default handler and the new one. The expected vector takes its
    // length from the result, so it needs no change when the list grows.
    EXPECT_EQ(subscribed, std::vector<std::size_t>(subscribed.size(), 2u));

    Engine::ProcessState::Reset();
    EXPECT_EQ(all([](auto&... events) { return Counts(events...); }), std::vector<std::size_t>(subscribed.size(), 1u));
}

TEST(ActionController, HandlersRunInSubscriptionOrderAndRemovalTakesTheLatest)
{
    std::vector<std::string> calls;
    // A handler is named by its object and method together, and Unsubscribe needs the same pair
    // that Subscribe was given.
    Listener a{"a", &calls}, b{"b", &calls};
    auto& event = ActionController::DaysChanged;
    event.Subscribe(&a, &Listener::OnDays);
    event.Subscribe(&b, &Listener::OnDays);
    event.Subscribe(&a, &Listener::OnDays); // twice: heard twice
    event(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    calls.clear();
    event.Unsubscribe(&a, &Listener::OnDays); // the later of a's two
    event(2);
    // The order tells which entry went: from a, b, a, taking the last leaves a, b, while taking
    // the first would have left b, a.
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2"}));

    calls.clear();
    event.Unsubscribe(&b, &Listener::OnDays);
    event.Unsubscribe(&b, &Listener::OnDays); // not there any more: nothing changes
    event.Unsubscribe(&a, &Listener::OnDays);
    event(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(event.HandlerCount(), 1u) << "the default handler is never removed";
}

TEST(ActionController, AHandlerErrorStopsTheRestAndReachesTheRaiser)
{
    std::vector<std::string> calls;
    Listener before{"before", &calls}, thrower{"thrower", &calls}, after{"after", &calls};
    auto& event = ActionController::OnAdShownEvent;
    event.Subscribe(&before, &Listener::OnDays);
    event.Subscribe(&thrower, &Listener::Throw);
    event.Subscribe(&after, &Listener::OnDays);
    // The exception leaves through the raising call itself, so code that raises an event must
    // expect its handlers' errors. The handler after the thrower is not reached.
    EXPECT_THROW(event(4), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"before:4"}));
    // The event outlives these local listeners, so all three are removed. The throw has not
    // disturbed the handler list: the count comes back to 1.
    event.Unsubscribe(&after, &Listener::OnDays);
    event.Unsubscribe(&thrower, &Listener::Throw);
    event.Unsubscribe(&before, &Listener::OnDays);
    EXPECT_EQ(event.HandlerCount(), 1u);
}

TEST(ActionController, AnswerCarriesItsValuesAndDirection)
{
    std::vector<std::string> calls;
    Listener game{"game", &calls};
    {
        // The connection lives only inside this block, while game is declared outside it and so is
        // still there when the connection ends.
        const Engine::ScopedConnection answering = ActionController::AnswerButtonPressed.Subscribe(&game, &Listener::OnAnswer);
        ActionController::AnswerButtonPressed(IndicatorsValues(-3, 0, 0, 0, 0), Direction::Left);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"game:-3:1"}));
}

TEST(DelegateExtensions, SafeInvokeCallsOnlyAnEventWithHandlers)
{
    Engine::Event<> none;
    Engine::Event<int> one;
    Engine::Event<int, std::string> two;
    Engine::Event<int, bool, double> three;
    using CORE::Extensions::DelegateExtensions::SafeInvoke;
    // With nobody subscribed, each call only has to return without an error.
    SafeInvoke(none);
    SafeInvoke(one, 1);
    SafeInvoke(two, 1, "x");
    SafeInvoke(three, 1, true, 2.5);

    std::string heard;
    // Only the address matters: it stands as the owner of all four handlers, and the value is not
    // read.
    int token = 0;
    none.Subscribe(&token, [&] { heard += "0;"; });
    one.Subscribe(&token, [&](int a) { heard += std::to_string(a) + ";"; });
    two.Subscribe(&token, [&](int a, std::string b) { heard += std::to_string(a) + b + ";"; });
    three.Subscribe(&token, [&](int a, bool b, double c) { heard += std::to_string(a + b + static_cast<int>(c)) + ";"; });
    SafeInvoke(none);
    SafeInvoke(one, 1);
    SafeInvoke(two, 2, "x");
    SafeInvoke(three, 1, true, 2.5);
    // The first round left no trace, since heard holds only the second. The final 4 is 1 + 1 + 2:
    // true counts as 1 and 2.5 is cut to 2.
    EXPECT_EQ(heard, "0;1;2x;4;");
}
