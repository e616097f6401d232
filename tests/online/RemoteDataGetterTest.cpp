/*
 * Sends requests through RemoteDataGetter to a small HTTP server inside the test process and
 * checks what reaches the receivers, in what order and on which frame. The fixture sets up one
 * path for each kind of reply, and Recorder collects the answers in a shared list. Replies arrive
 * in real time on other threads but are handed over as frames are stepped, so tests wait with
 * StepUntil instead of counting frames. The in-flight count shows that finished, failed and
 * abandoned requests are all let go.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "online/RemoteDataGetter.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Settings.h"
#include "support/EngineTest.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedEnvironment.h"
#include "support/SilentServer.h"

namespace {

struct Answer {
    bool hasConnection;
    std::string answer;
    int id;
};

class RemoteDataGetterTest : public TestSupport::EngineTest {
protected:
    RemoteDataGetterTest()
    {
        server.Handle("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<records>hello</records>", "text/xml");
        });
        server.Handle("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        server.Handle("/spaced", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(" \n<records/>\r\n\t \n", "text/xml");
        });
        // The body is filled up to exactly MaxResponseBytes, the largest size still accepted. Its
        // first 29 bytes mix a line break, an escape sequence, a zero byte, a quote, a backslash
        // and a two-byte letter, each of which the log has to write in escaped form.
        server.Handle("/hostile", [](const httplib::Request&, httplib::Response& res) {
            std::string body = "\nerror: forged line\x1b[31m";
            // Appended as a single character, because adding a string literal would stop at the
            // zero byte.
            body += '\0';
            body += "\"\\\xc3\xa9";
            body += std::string(Engine::WebRequest::MaxResponseBytes - body.size(), 'y');
            res.set_content(body, "text/plain");
        });
        server.Handle("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.Handle("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("internal error", "text/plain");
        });
        server.Handle("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        // Redirects to itself without end, so the request can finish only by giving up.
        server.Handle("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        // One byte over the limit, where /hostile is exactly on it.
        server.Handle("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(Engine::WebRequest::MaxResponseBytes + 1, 'x'), "text/plain");
        });
        server.Handle("/slow", [](const httplib::Request&, httplib::Response& res) {
            // Long enough for a request sent later to finish first.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content("slow", "text/plain");
        });
        server.Start();
    }

    // The receiver keeps a pointer to the fixture, so it must not be called after the test has
    // ended.
    RemoteDataGetter::AnswerReceiver Recorder()
    {
        return [this](bool hasConnection, const std::string& answer, int id) {
            answers.push_back({hasConnection, answer, id});
        };
    }

    // Steps frames (with a little real time between them, for the server threads) until the condition
    // holds or ten seconds have passed.
    bool StepUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is checked before the deadline and before any frame, so one that already
        // holds costs no step.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Gives the first answer with this id and would hide a second one, so the number of answers
    // has to be checked separately.
    std::optional<Answer> AnswerFor(int id) const
    {
        for (const auto& answer : answers)
            if (answer.id == id)
                return answer;
        return std::nullopt;
    }

    TestSupport::LocalHttpServer server;
    std::vector<Answer> answers;
};

TEST_F(RemoteDataGetterTest, EveryOutcomeReachesItsReceiverOnceOnALaterFrame)
{
    const struct {
        const char* path;
        bool hasConnection;
        std::string answer;
    } cases[] = {
        {"/ok", true, "<records>hello</records>"},
        {"/empty", true, ""},
        {"/spaced", true, " \n<records/>\r\n\t \n"},
        {"/missing", false, ""},
        {"/broken", false, ""},
        {"/moved", true, "<records>hello</records>"},
        {"/loop", false, ""},
        {"/huge", false, ""},
        {"/nothing-here-either", false, ""},
    };
    RemoteDataGetter& getter = RemoteDataGetter::Instance();
    // Ids are handed out in table order and counted again from 100 below, which ties each answer
    // to its case whatever order the replies came in.
    int id = 100;
    for (const auto& c : cases)
        getter.Get(server.Url(c.path), id++, Recorder());
    EXPECT_TRUE(answers.empty()) << "a receiver ran inside Get";
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), std::size(cases)) << "the requests run side by side";

    ASSERT_TRUE(StepUntil([&] { return answers.size() >= std::size(cases); }));
    // A few more frames give a second call to any receiver the chance to show up before the count
    // is checked.
    driver.Steps(5);
    ASSERT_EQ(answers.size(), std::size(cases)) << "each receiver is called exactly once";
    id = 100;
    for (const auto& c : cases) {
        const auto answer = AnswerFor(id++);
        ASSERT_TRUE(answer) << c.path;
        // A 404, a 500, an endless redirect and an oversized body all look the same to the
        // receiver: no connection and an empty text. An empty but successful reply differs only in
        // the flag.
        EXPECT_EQ(answer->hasConnection, c.hasConnection) << c.path;
        EXPECT_EQ(answer->answer, c.answer) << c.path;
    }
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 0u);
}

TEST_F(RemoteDataGetterTest, AnswersArriveInTheOrderTheRequestsComplete)
{
    RemoteDataGetter& getter = RemoteDataGetter::Instance();
    // The slow request goes out first, so answers handed over in the order of sending would come
    // back as 1, 2.
    getter.Get(server.Url("/slow"), 1, Recorder());
    getter.Get(server.Url("/ok"), 2, Recorder());
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers[0].id, 2);
    EXPECT_EQ(answers[0].answer, "<records>hello</records>");
    EXPECT_EQ(answers[1].id, 1);
    EXPECT_EQ(answers[1].answer, "slow");
}

TEST_F(RemoteDataGetterTest, ServerThatNeverAnswersEndsInTheTimeOut)
{
    TestSupport::ScopedEnvironment environment;
    // The shorter time-out is in place before the request is made, which keeps the wait well
    // inside StepUntil's ten seconds.
    environment.Set(Engine::Settings::EnvironmentName("HttpTimeoutSeconds"), "0.3");
    TestSupport::SilentServer silent;
    RemoteDataGetter::Instance().Get(silent.Url(), 7, Recorder());
    driver.Steps(10);
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
    EXPECT_FALSE(answers[0].hasConnection);
    EXPECT_EQ(answers[0].answer, "");
    EXPECT_EQ(answers[0].id, 7);
}

TEST_F(RemoteDataGetterTest, SuccessIsLoggedAsABoundedEscapedSummaryBeforeTheReceiverRuns)
{
    const std::string prefix = "RemoteDataGetter: request 3 to " + server.Url("/hostile") + " answered ";
    std::vector<std::string> loggedFirst;
    RemoteDataGetter::Instance().Get(server.Url("/hostile"), 3, [&](bool, const std::string& answer, int) {
        // Copies the log from inside the receiver, so whatever is found in the copy was written
        // before the receiver ran.
        loggedFirst = log.Texts(Engine::LogLevel::Info);
        answers.push_back({true, answer, 3});
    });
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
    ASSERT_EQ(answers[0].answer.size(), Engine::WebRequest::MaxResponseBytes) << "the receiver gets the body whole";
    std::vector<std::string> summaries;
    for (const std::string& line : loggedFirst)
        if (line.starts_with(prefix))
            summaries.push_back(line.substr(prefix.size()));
    ASSERT_EQ(summaries.size(), 1u);
    // The summary gives the full size but shows only the first 64 bytes: the 29 special ones and
    // 35 of the filler. The zero byte appears as \x00 and the two-byte letter as two separate
    // escapes.
    EXPECT_EQ(summaries[0], R"(1048576 bytes: "\nerror: forged line\x1b[31m\x00\"\\\xc3\xa9)" + std::string(64 - 29, 'y') +
                                R"("...)");
    for (const std::string& line : log.Texts(Engine::LogLevel::Info))
        EXPECT_EQ(line.find("yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"), std::string::npos)
            << "more of the body than its beginning was logged";
}

TEST_F(RemoteDataGetterTest, ReceiverThatThrowsStillReleasesItsRequest)
{
    RemoteDataGetter& getter = RemoteDataGetter::Instance();
    bool called = false;
    getter.Get(server.Url("/ok"), 4, [&](bool, const std::string&, int) {
        // Set before the throw, or the wait below would never see that the receiver had run.
        called = true;
        throw std::runtime_error("receiver failed");
    });
    ASSERT_TRUE(StepUntil([&] { return called; }));
    driver.Step();
    // The error neither came out of a frame step, which would have ended the test, nor kept the
    // request in flight.
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 0u);

    getter.Get(server.Url("/ok"), 5, Recorder());
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); })) << "the getter goes on serving";
    EXPECT_TRUE(answers[0].hasConnection);
}

TEST_F(RemoteDataGetterTest, RequestsEndWithTheGetterWithoutAnAnswer)
{
    RemoteDataGetter::Instance().Get(server.Url("/slow"), 6, Recorder());
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 1u);
    // The request is still waiting for its slow reply here. Destroying the getter's object has to
    // drop it without calling the receiver, not even to report a failure.
    Engine::Destroy(&RemoteDataGetter::Instance().gameObject());
    driver.Step();
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 0u);
    driver.Steps(40);
    EXPECT_TRUE(answers.empty());
}

} // namespace
