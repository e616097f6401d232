/*
 * Sends real HTTP requests over loopback through RemoteDataGetter and checks what each receiver
 * gets: a connection flag, the text and the caller's id. Get returns at once and the receivers run
 * during later driver.Step calls, so tests step frames until their condition holds. The fixture's
 * server offers one path per outcome, and a separate silent socket covers the time-out.
 * WebRequest::InFlightCount shows whether finished or abandoned requests are released.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

namespace {

struct Answer {
    bool hasConnection;
    std::string answer;
    int id;
};

// A listening socket that takes connections into its backlog and never answers.
class SilentServer {
public:
    SilentServer()
    {
        // The port in the zeroed address is 0, which lets the system pick a free one; getsockname
        // then fills in the real port, in network byte order. The kernel completes connections for
        // a listening socket without an accept call, so a client connects and then waits for a
        // reply that does not come.
        socketFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (socketFd < 0 || bind(socketFd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(socketFd, 8) != 0 || getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no silent loopback socket");
        port = ntohs(address.sin_port);
    }
    ~SilentServer() { close(socketFd); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/never"; }

private:
    int socketFd = -1;
    int port = 0;
};

class RemoteDataGetterTest : public TestSupport::EngineTest {
protected:
    RemoteDataGetterTest()
    {
        // The handlers run on server threads, apart from the frames that the test steps.
        server.Handle("/ok", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<records>hello</records>", "text/xml");
        });
        server.Handle("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        server.Handle("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such page", "text/plain");
        });
        server.Handle("/broken", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("internal error", "text/plain");
        });
        server.Handle("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
        server.Handle("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.Handle("/huge", [](const httplib::Request&, httplib::Response& res) {
            // One byte over the limit is the smallest body that has to be refused.
            res.set_content(std::string(Engine::WebRequest::MaxResponseBytes + 1, 'x'), "text/plain");
        });
        server.Handle("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            res.set_content("slow", "text/plain");
        });
        server.Start();
    }

    RemoteDataGetter::AnswerReceiver Recorder()
    {
        // The vector is filled without a lock, which holds only as long as receivers are called
        // from driver.Step on the test's own thread.
        return [this](bool hasConnection, const std::string& answer, int id) {
            answers.push_back({hasConnection, answer, id});
        };
    }

    // Steps frames (with a little real time between them, for the server threads) until the condition
    // holds or ten seconds have passed.
    bool StepUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so a result that arrives with the last step
        // still counts.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    std::optional<Answer> AnswerFor(int id) const
    {
        // The first match wins, so a test that uses this has to give each request its own id.
        for (const auto& answer : answers)
            if (answer.id == id)
                return answer;
        return std::nullopt;
    }

    TestSupport::LocalHttpServer server;
    std::vector<Answer> answers;
};

// Each failure arrives as false with empty text, even where the server sent a body, as "/missing"
// and "/broken" do. An empty answer with status 200 is still a success, so receivers must go by
// the flag and not by the text.
TEST_F(RemoteDataGetterTest, EveryOutcomeReachesItsReceiverOnceOnALaterFrame)
{
    const struct {
        const char* path;
        bool hasConnection;
        std::string answer;
    } cases[] = {
        {"/ok", true, "<records>hello</records>"},
        {"/empty", true, ""},
        {"/missing", false, ""},
        {"/broken", false, ""},
        {"/moved", true, "<records>hello</records>"},
        {"/loop", false, ""},
        {"/huge", false, ""},
        {"/nothing-here-either", false, ""},
    };
    RemoteDataGetter& getter = RemoteDataGetter::Instance();
    // Ids count up from 100 in table order and are walked again in the same order below, which
    // pairs each answer with its case however the requests finish.
    int id = 100;
    for (const auto& c : cases)
        getter.Get(server.Url(c.path), id++, Recorder());
    EXPECT_TRUE(answers.empty()) << "a receiver ran inside Get";
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), std::size(cases)) << "the requests run side by side";

    ASSERT_TRUE(StepUntil([&] { return answers.size() >= std::size(cases); }));
    // The wait ends at the eighth answer; a few more frames would reveal a receiver that is called
    // twice.
    driver.Steps(5);
    ASSERT_EQ(answers.size(), std::size(cases)) << "each receiver is called exactly once";
    id = 100;
    for (const auto& c : cases) {
        const auto answer = AnswerFor(id++);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->hasConnection, c.hasConnection) << c.path;
        EXPECT_EQ(answer->answer, c.answer) << c.path;
    }
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 0u);
}

// The slow request is sent first but sleeps 400 ms on the server, so the second request overtakes
// it. Callers have to tell answers apart by id and not by order.
TEST_F(RemoteDataGetterTest, AnswersArriveInTheOrderTheRequestsComplete)
{
    RemoteDataGetter& getter = RemoteDataGetter::Instance();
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
    environment.Set(Engine::Settings::EnvironmentName("HttpTimeoutSeconds"), "0.3");
    // The socket has to stay open until the answer arrives: closing it would break the connection
    // and could fail the request before the time-out does.
    SilentServer silent;
    RemoteDataGetter::Instance().Get(silent.Url(), 7, Recorder());
    // Ten frames are too few for the 0.3 s limit, so an answer here would mean that the request
    // failed for another reason.
    driver.Steps(10);
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
    EXPECT_FALSE(answers[0].hasConnection);
    EXPECT_EQ(answers[0].answer, "");
    EXPECT_EQ(answers[0].id, 7);
}

// The receiver itself looks for its text in the log, because a check after the wait could not tell
// which came first.
TEST_F(RemoteDataGetterTest, SuccessIsLoggedInFullBeforeTheReceiverRuns)
{
    bool loggedFirst = false;
    RemoteDataGetter::Instance().Get(server.Url("/ok"), 3, [&](bool, const std::string& answer, int) {
        loggedFirst = log.Contains(answer);
        answers.push_back({true, answer, 3});
    });
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); }));
    EXPECT_TRUE(loggedFirst);
}

// The exception must neither escape from driver.Step nor leave the request counted as in flight,
// and the same getter has to accept the next request.
TEST_F(RemoteDataGetterTest, ReceiverThatThrowsStillReleasesItsRequest)
{
    RemoteDataGetter& getter = RemoteDataGetter::Instance();
    bool called = false;
    getter.Get(server.Url("/ok"), 4, [&](bool, const std::string&, int) {
        called = true;
        throw std::runtime_error("receiver failed");
    });
    ASSERT_TRUE(StepUntil([&] { return called; }));
    driver.Step();
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 0u);

    getter.Get(server.Url("/ok"), 5, Recorder());
    ASSERT_TRUE(StepUntil([&] { return !answers.empty(); })) << "the getter goes on serving";
    EXPECT_TRUE(answers[0].hasConnection);
}

// Destroying the getter's object drops the pending request by the next frame, and its receiver is
// not called even to report a failure. Code that waits for an answer must not rely on one in that
// case.
TEST_F(RemoteDataGetterTest, RequestsEndWithTheGetterWithoutAnAnswer)
{
    RemoteDataGetter::Instance().Get(server.Url("/slow"), 6, Recorder());
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 1u);
    Engine::Destroy(&RemoteDataGetter::Instance().gameObject());
    driver.Step();
    EXPECT_EQ(Engine::WebRequest::InFlightCount(), 0u);
    driver.Steps(40);
    EXPECT_TRUE(answers.empty());
}

} // namespace
