// The records server's HTTP layer met as clients and attackers meet it, over real loopback sockets:
// the exact bytes of its answers, slow and idle connections, floods of header fields, bodies
// smuggled in a GET, pipelining, forwarded addresses and a database restart.

#include "RawHttp.h"
#include "RecordsServerTest.h"

#include "server/HttpServer.h"

#include <cstdio>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

namespace ServerTests {
namespace {

using namespace std::chrono_literals;

// A server in this process whose access log is kept for the test to read.
class LiveServer {
public:
    // The defaults are set first and `adjust` runs last, so a test can override any of them. An
    // empty `database` means a new SQLite file in this object's own folder. A constructor cannot
    // use ASSERT, so the result of Start is kept and each test checks Started() before it sends
    // anything.
    explicit LiveServer(const std::function<void(RecordsServerConfig&)>& adjust = {}, std::string database = {})
    {
        RecordsServerConfig config = TestConfig();
        config.database = database.empty() ? "sqlite:" + (folder.Path() / "records.sqlite").string() : database;
        // Both log callbacks run on the server's threads while the test thread reads, so they
        // share the mutex with Log.
        config.accessLog = [this](std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
        };
        config.errorLog = [this](std::string_view line) {
            std::lock_guard lock(mutex);
            errors.emplace_back(line);
        };
        if (adjust)
            adjust(config);
        server = std::make_unique<RecordsServer>(config);
        started = server->Start();
    }

    int Port() const { return server->Port(); }
    bool Started() const { return started; }
    std::string Error() const { return server->LastError(); }

    // The access log once it has at least `count` lines (lines are written after the answer).
    std::vector<std::string> Log(std::size_t count = 0)
    {
        // Gives up after two seconds and returns what has arrived, which may be fewer lines than
        // asked, so callers check the size themselves. With a count of 0 it returns at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (true) {
            {
                // The lock ends with this block, before the sleep; held any longer, it would keep
                // the server from adding the very line awaited.
                std::lock_guard lock(mutex);
                if (lines.size() >= count || std::chrono::steady_clock::now() > deadline)
                    return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The status of one request on a new connection, 0 when no answer came.
    int Status(const std::string& request)
    {
        RawConnection connection(Port());
        connection.Send(request);
        const auto answers = connection.Answers(1);
        // "HTTP/1.1 " is nine characters, so the three digits of the status begin at index 9.
        return answers.empty() ? 0 : std::stoi(answers[0].substr(9, 3));
    }

private:
    TempFolder folder;
    std::mutex mutex;
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    // Declared after the folder, the mutex and the lines, so it is destroyed before them: the log
    // callbacks and the database file stay valid for as long as the server object exists.
    std::unique_ptr<RecordsServer> server;
    bool started = false;
};

// Replaces the body of a time answer, ten digits that start with 1 right after the blank line, so
// "\r\n\r\n1700000000" becomes "\r\n\r\nTIME". The head is left alone, and its Content-Length of
// 10 is still compared exactly.
std::string MaskTime(std::string text)
{
    return std::regex_replace(text, std::regex("\r\n\r\n1[0-9]{9}"), "\r\n\r\nTIME");
}

// Builds the head in the server's field order. A "|" in `extra` splits it around Cache-Control:
// "Accept-Ranges: bytes\r\n|" goes in front of that field and "|Content-Encoding: gzip\r\n" behind
// it. Without a "|" all of `extra` goes in front. The Keep-Alive field is always included, so the
// Connection: close case writes out its whole head, as does the range case, whose Content-Range
// falls between the last two lengths and types.
std::string Head(int status, const char* reason, const char* type, std::size_t length, const std::string& extra = "")
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + extra.substr(0, extra.find("|")) +
           "Cache-Control: no-store\r\n" + extra.substr(extra.find("|") == std::string::npos ? extra.size() : extra.find("|") + 1) +
           "Content-Length: " + std::to_string(length) + "\r\nContent-Type: " + type + "\r\nKeep-Alive: timeout=1, max=1000\r\n\r\n";
}

const char* const Plain = "text/plain; charset=utf-8";
const char* const Xml = "text/xml; charset=utf-8";

std::string Table(const std::string& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>" + rows + "</records>\n";
}

// The name goes in as given, so callers pass it already escaped for XML, as in "Bo &amp;
// \xC3\xA9". The score fills both the description and the value.
std::string RecordRow(int position, const std::string& name, bool selected, int score)
{
    return "<record><position>" + std::to_string(position) + "</position><username selected=\"" + (selected ? "true" : "false") +
           "\">" + name + "</username><description>" + std::to_string(score) + "</description><recordvalue>" +
           std::to_string(score) + "</recordvalue></record>";
}

// Each request on its own connection, in order (the stores build on each other); the answer is
// compared whole, head and body, with the time's digits masked.
TEST(RecordsHttp, AnswersAreTheSameBytesAsEver)
{
    // One server serves all the cases, so the board grows from case to case and their order cannot
    // be changed freely.
    LiveServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    // The place is one more than the number of players at or above the score. With 30 and 12 on
    // the board, only 30 reaches 20, so the answer is 2.
    const std::string place = "/wp-content/records/index.php?getplace=1&record=20&gamename=quorvane&gametype=EN";
    const std::string patFirst = Table(RecordRow(1, "Pat", true, 12));
    const std::string afterBo = Table(RecordRow(1, "Bo &amp; \xC3\xA9", true, 30) + RecordRow(2, "Pat", false, 12));
    // The same two rows as after the second store, but the request comes from the other player, so
    // only the selected marks move.
    const std::string forPat = Table(RecordRow(1, "Bo &amp; \xC3\xA9", false, 30) + RecordRow(2, "Pat", true, 12));
    const std::string notFound = Head(404, "Not Found", Plain, 10) + "not found\n";
    const std::string refused = Head(400, "Bad Request", Plain, 8) + "refused\n";
    const std::string time = Head(200, "OK", Plain, 10) + "TIME";
    // The bytes contain zeros, so the length 30 is passed explicitly; without it the string would
    // end at the first zero.
    const std::string gzipNotFound = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xcb\xcb\x2f\x51\x48\xcb\x2f\xcd\x4b\xe1\x02\x00\xd4\x49\xfa\x72\x0a\x00\x00\x00", 30);
    const std::string brotliNotFound = "\x8b\x04\x80" "not found\n" "\x03";
    // The long targets sit just past their limits. "/time/?" and 4091 letters make a 4098-byte
    // URL, over 4096, which gets the worded 414. "GET /", 8178 letters and " HTTP/1.1" make 8192
    // bytes, which the line ending takes past 8 KiB, and that gets the plain "refused" instead.
    const struct {
        const char* title;
        std::string request;
        std::string answer;
    } cases[] = {
        {"time", Request("/time/"), time},
        {"a first store", Request(StoreTarget("p1", "Pat", "12")), Head(200, "OK", Xml, patFirst.size()) + patFirst},
        {"a store above it", Request(StoreTarget("p2", "Bo & \xC3\xA9", "30")), Head(200, "OK", Xml, afterBo.size()) + afterBo},
        {"the table", Request(TableTarget("p1", "Pat", "12")), Head(200, "OK", Xml, forPat.size()) + forPat},
        {"a table signed over another score", Request(TableTarget("p1", "Pat", "11")),
         Head(403, "Forbidden", Plain, 25) + "signature does not match\n"},
        {"a place", Request(place), Head(200, "OK", Plain, 1) + "2"},
        {"an unknown game type", Request(PlaceTarget("3", "XX")), Head(400, "Bad Request", Plain, 30) + "bad request: unknown gametype\n"},
        {"the root", Request("/"), notFound},
        {"time without its slash", Request("/time"), notFound},
        {"time with a query", Request("/time/?x=1"), time},
        {"time spelled with an escape", Request("/ti%6De/"), time},
        {"a POST", Request("/time/", "Content-Length: 0\r\n", "POST"), notFound},
        {"a DELETE", Request("/time/", "", "DELETE"), notFound},
        {"an unknown method", Request("/time/", "", "FOO"), refused},
        {"a lower-case method", Request("/time/", "", "get"), refused},
        {"HEAD of time", Request("/time/", "", "HEAD"), Head(200, "OK", Plain, 10, "Accept-Ranges: bytes\r\n|")},
        {"HEAD of nothing", Request("/nowhere", "", "HEAD"), Head(404, "Not Found", Plain, 10, "Accept-Ranges: bytes\r\n|")},
        {"HTTP/1.0", "GET /time/ HTTP/1.0\r\n\r\n", time},
        {"Connection: close", Request("/time/", "Connection: close\r\n"),
         "HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: 10\r\nContent-Type: text/plain; "
         "charset=utf-8\r\n\r\nTIME"},
        {"gzip", Request("/nowhere", "Accept-Encoding: gzip\r\n"),
         Head(404, "Not Found", Plain, 30, "|Content-Encoding: gzip\r\n") + gzipNotFound},
        {"brotli before gzip", Request("/nowhere", "Accept-Encoding: deflate, gzip, br\r\n"),
         Head(404, "Not Found", Plain, 14, "|Content-Encoding: br\r\n") + brotliNotFound},
        {"deflate alone", Request("/nowhere", "Accept-Encoding: deflate\r\n"), notFound},
        {"a range", Request(place, "Range: bytes=0-0\r\n"),
         "HTTP/1.1 206 Partial Content\r\nCache-Control: no-store\r\nContent-Length: 1\r\nContent-Range: bytes 0-0/1\r\n"
         "Content-Type: text/plain; charset=utf-8\r\nKeep-Alive: timeout=1, max=1000\r\n\r\n2"},
        {"a range of another unit", Request("/time/", "Range: chars=1-2\r\n"), Head(416, "Range Not Satisfiable", Plain, 8) + "refused\n"},
        {"Expect: 100-continue", Request("/time/", "Expect: 100-continue\r\n"), "HTTP/1.1 100 Continue\r\n\r\n" + time},
        {"a URL past 4 KiB", Request("/time/?" + std::string(4091, 'x')),
         Head(414, "URI Too Long", Plain, 29) + "the URL is longer than 4 KiB\n"},
        {"a request line past 8 KiB", Request("/" + std::string(8178, 'x')), Head(414, "URI Too Long", Plain, 8) + "refused\n"},
        {"a request line past 16 KiB", Request("/" + std::string(17000, 'x')), Head(414, "URI Too Long", Plain, 8) + "refused\n"},
        {"a request line of garbage", "GARBAGE\r\n\r\n", refused},
        {"HTTP/2.0", "GET /time/ HTTP/2.0\r\n\r\n", refused},
        {"lines ended by LF alone", "GET /time/ HTTP/1.1\nHost: x\n\n", refused},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.Port());
        // An answer to HEAD announces a Content-Length but sends no body, so the reader must be
        // told not to wait for one.
        connection.bodiless = c.request.starts_with("HEAD");
        ASSERT_TRUE(connection.Send(c.request)) << c.title;
        // The interim 100 Continue counts as an answer of its own. Both are joined afterwards,
        // since the expected text holds the two in a row.
        const auto answers = connection.Answers(c.request.find("100-continue") != std::string::npos ? 2 : 1);
        std::string whole;
        for (const auto& answer : answers)
            whole += answer;
        EXPECT_EQ(MaskTime(whole), c.answer) << c.title;
    }
}

TEST(RecordsHttp, SlowHeadsAreCutOffAtTheirDeadlineWhileOthersAreServed)
{
    // Two worker threads and one I/O thread face forty unfinished heads, so a server that kept a
    // thread waiting on each would have none left for the normal client below.
    LiveServer server([](RecordsServerConfig& config) {
        config.headMilliseconds = 600;
        config.threads = 2;
        config.ioThreads = 1;
    });
    ASSERT_TRUE(server.Started()) << server.Error();
    // More slow clients than threads of any kind: each sends a head line every 200 ms.
    std::vector<RawConnection> slow;
    for (int i = 0; i < 40; ++i) {
        slow.emplace_back(server.Port());
        ASSERT_TRUE(slow.back().Send("GET /time/ HTTP/1.1\r\n"));
    }
    const auto started = std::chrono::steady_clock::now();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(server.Status(Request("/time/")), 200) << "a normal client is served meanwhile";
        std::this_thread::sleep_for(200ms);
        // The third round goes out about 600 ms after the start, just as the deadline falls, so a
        // send may meet a closed connection and its result is not checked.
        for (auto& connection : slow)
            connection.Send("X-Slow: " + std::to_string(round) + "\r\n");
    }
    for (auto& connection : slow)
        EXPECT_TRUE(connection.ClosedWithin(1500ms)) << "a head still unfinished past its deadline is dropped";
    // The waits above run one after another and could add up to a minute at 1.5 seconds each; this
    // limits the whole test, so the forty heads have to expire together.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    for (const auto& connection : slow)
        EXPECT_EQ(connection.Received(), "") << "nothing is answered to a head that never ended";
}

// Reads the kernel's own count from /proc, which covers the test's threads as well as the
// server's, since both run in this process. Returns -1 when the line is not found.
int ThreadsOfThisProcess()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("Threads:"))
            return std::stoi(line.substr(8));
    return -1;
}

TEST(RecordsHttp, IdleConnectionsHoldNoThreadAndAreClosedAfterTheKeepAlive)
{
    // Both ends of every connection live in this process, so 2000 connections take 4000
    // descriptors, besides the files and sockets already open.
    AllowDescriptors(8192);
    LiveServer server([](RecordsServerConfig& config) {
        config.keepAliveSeconds = 1;
        config.headMilliseconds = 1000;
    });
    ASSERT_TRUE(server.Started()) << server.Error();
    // Taken after Start, so the server's fixed threads are already part of the number compared
    // below.
    const int threads = ThreadsOfThisProcess();
    // Players between two requests: each connection has had one answer and keeps its socket open.
    std::vector<RawConnection> idle;
    for (int i = 0; i < 2000; ++i) {
        idle.emplace_back(server.Port());
        ASSERT_TRUE(idle.back().Connected()) << i;
        idle.back().Send(Request("/time/"));
    }
    for (auto& connection : idle)
        ASSERT_EQ(connection.Answers(1).size(), 1u);
    // The latest connection serves a second request within the keep-alive time...
    idle.back().Send(Request("/time/"));
    // Answers counts from the beginning of the connection, so 2 means the first answer and the new
    // one together.
    EXPECT_EQ(idle.back().Answers(2).size(), 2u);
    // Checked while all 2000 connections are still open; a thread for each would raise the count
    // by thousands.
    EXPECT_EQ(ThreadsOfThisProcess(), threads) << "no thread per connection";
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(server.Status(Request(PlaceTarget("1"))), 200);
    // ...and all of them are closed once it has passed.
    std::this_thread::sleep_for(1200ms);
    int closed = 0;
    // One deadline is shared by all the connections, so the loop takes about two seconds at most
    // when the server closes none in time, not two seconds for each.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    for (auto& connection : idle) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // At least one millisecond is allowed even when the deadline has passed, so a connection
        // that closed long ago is still seen as closed when its turn comes.
        closed += connection.ClosedWithin(std::max(left, 1ms)) ? 1 : 0;
    }
    EXPECT_EQ(closed, 2000);
}

// Physical memory in use by the whole process, in the kernel's kilobytes, or -1 when the line is
// missing. The number parser skips the leading blanks and stops at the unit.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmRSS:"))
            return std::stol(line.substr(6));
    return -1;
}

TEST(RecordsHttp, HeadsPastTheirLimitsAreRefusedWith431AndCostNoMemory)
{
    LiveServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    // Makes `count` differently named fields, so a case can reach the limit on their number with
    // short values or the limit on the head's size with few fields.
    const auto fields = [](int count, std::size_t valueLength = 1) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "X-" + std::to_string(i) + ": " + std::string(valueLength, 'v') + "\r\n";
        return text;
    };
    const std::string tooLarge = Head(431, "Request Header Fields Too Large", Plain, 8) + "refused\n";
    // With Host added, fields(99) makes 100 fields and passes, while fields(100) makes 101 and is
    // refused. For size, ten fields of 1507 bytes come to 15070, under 16384, and twelve come to
    // 18086, over it.
    const struct {
        const char* title;
        std::string request;
        int status;
    } cases[] = {
        {"99 fields and Host", Request("/time/", fields(99)), 200},
        {"101 fields and Host", Request("/time/", fields(100)), 431},
        {"a head just under 16 KiB", Request("/time/", fields(10, 1500)), 200},
        {"a head over 16 KiB", Request("/time/", fields(12, 1500)), 431},
        {"one field of 20 KB", Request("/time/", "X-Long: " + std::string(20000, 'a') + "\r\n"), 431},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server.Status(c.request), c.status) << c.title;

    // A client still sending the rest of a refused head meets no reset: the rest is read and
    // dropped, so the refusal is not lost.
    {
        // Closing a socket with unread data makes TCP send a reset, which can throw away an answer
        // the client has not read yet. This head is refused first, and only then does the client
        // send two more megabytes.
        RawConnection late(server.Port());
        ASSERT_TRUE(late.Send(Request("/time/", fields(12, 1500))));
        std::this_thread::sleep_for(100ms);
        const std::string more(1 << 20, 'x');
        EXPECT_TRUE(late.Send(more));
        std::this_thread::sleep_for(50ms);
        // A reset caused by the first megabyte shows up only in a later send, hence the pause and
        // this second one.
        EXPECT_TRUE(late.Send(more)) << "the server reset the connection under the client";
        const auto answers = late.Answers(1, 3000ms);
        ASSERT_EQ(answers.size(), 1u);
        // The answer is read only after everything was sent and must still be there whole.
        EXPECT_EQ(answers[0], tooLarge);
    }

    // Sixteen floods of a million fields (about 14 MB each) at once: each is refused after its
    // first 16 KiB and the connection closed, so the memory does not follow what is sent.
    const long before = ResidentKilobytes();
    // One block of about 2 MB is built once and shared read-only by all the threads, each sending
    // it up to seven times. It is built after the memory was first measured, so it counts towards
    // the growth allowed below.
    std::string flood = "GET /time/ HTTP/1.1\r\n";
    for (int i = 0; flood.size() < 2'000'000; ++i)
        flood += "X-Flood-" + std::to_string(i) + ": x\r\n";
    std::vector<std::thread> flooders;
    std::atomic<int> refused{0};
    for (int i = 0; i < 16; ++i) {
        flooders.emplace_back([&] {
            RawConnection connection(server.Port());
            // A failed send ends the loop early, which is no error here: the server may close
            // before the flood is over. What counts is the 431 read afterwards.
            for (int chunk = 0; chunk < 7 && connection.Send(flood); ++chunk) {
            }
            const auto answers = connection.Answers(1, 3000ms);
            if (!answers.empty() && answers[0] == tooLarge)
                ++refused;
        });
    }
    for (auto& flooder : flooders)
        flooder.join();
    EXPECT_EQ(refused, 16) << "every flood is answered with 431, not lost to a reset";
    // Sixteen floods of 14 MB would need well over 200 MB if they were kept; 64 MB leaves room for
    // buffers, the shared block and the threads themselves.
    EXPECT_LT(ResidentKilobytes() - before, 64 * 1024) << "kilobytes grown under the flood";
    EXPECT_EQ(server.Status(Request("/time/")), 200);
}

TEST(RecordsHttp, ABodyOnAGetIsReadAndRefusedSoNothingIsSmuggled)
{
    LiveServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    // The body is itself a complete and correctly signed store request. A server that skipped over
    // the body's length would read it as the next request on the connection and write a score of
    // 99.
    const std::string smuggled = Request(StoreTarget("smuggler", "Sly", "99"));
    char size[16];
    // Chunk sizes are written in hexadecimal; a decimal number would make the chunk malformed and
    // the case would test something else.
    std::snprintf(size, sizeof(size), "%zx", smuggled.size());
    const std::string chunked = std::string(size) + "\r\n" + smuggled + "\r\n0\r\n\r\n";
    const std::string refusal = Head(400, "Bad Request", Plain, 51) + "bad request: a GET or HEAD request carries no body\n";
    const struct {
        const char* title;
        std::string request;
    } cases[] = {
        {"Content-Length", Request("/time/", "Content-Length: " + std::to_string(smuggled.size()) + "\r\n") + smuggled},
        {"chunked", Request("/time/", "Transfer-Encoding: chunked\r\n") + chunked},
        {"a HEAD with a body", Request("/time/", "Content-Length: " + std::to_string(smuggled.size()) + "\r\n", "HEAD") + smuggled},
    };
    for (const auto& c : cases) {
        RawConnection connection(server.Port());
        connection.Send(c.request);
        connection.bodiless = c.request.starts_with("HEAD");
        // Two answers are asked for although one is expected, so the reader waits the full second
        // and would catch a late answer to the body.
        const auto answers = connection.Answers(2, 1000ms);
        ASSERT_EQ(answers.size(), 1u) << c.title << ": one answer, and none to the body";
        EXPECT_EQ(answers[0].substr(0, answers[0].find("\r\n")), "HTTP/1.1 400 Bad Request") << c.title;
        // The refusal of a HEAD has no body to compare, so that case checks only the status line.
        if (!connection.bodiless) {
            EXPECT_EQ(answers[0], refusal) << c.title;
        }
        EXPECT_TRUE(connection.ClosedWithin(1000ms)) << c.title;
    }
    // A client that waits for 100 Continue hears it before it sends its body, then the answer.
    {
        // A POST is used because it may carry a body: the server reads all five bytes and then
        // answers 404, as it does for any POST to this path.
        RawConnection waiting(server.Port());
        waiting.Send(Request("/time/", "Content-Length: 5\r\nExpect: 100-continue\r\n", "POST"));
        EXPECT_EQ(waiting.Answers(1, 1000ms), std::vector<std::string>{"HTTP/1.1 100 Continue\r\n\r\n"});
        waiting.Send("hello");
        const auto answers = waiting.Answers(2);
        ASSERT_EQ(answers.size(), 2u);
        EXPECT_TRUE(answers[1].starts_with("HTTP/1.1 404 Not Found\r\n")) << answers[1];
    }
    // Both lengths at once is the classic desynchronisation: refused before anything is served.
    EXPECT_EQ(server.Status(Request("/time/", "Content-Length: 4\r\nTransfer-Encoding: chunked\r\n") + "0\r\n\r\n"), 400);
    // A length that is not a number leaves the end of the request unknown, so it is refused too.
    EXPECT_EQ(server.Status(Request("/time/", "Content-Length: abc\r\n")), 400);
    EXPECT_EQ(server.Status(Request("/time/", "Content-Length: 0\r\n")), 200) << "an empty body is no body";
    EXPECT_EQ(server.Status(Request(PlaceTarget("0"))), 200);
    // The place for score 0 is one more than the number of players stored. An empty board gives 1;
    // a single store that got through would give 2.
    RawConnection check(server.Port());
    check.Send(Request(PlaceTarget("0")));
    const auto answers = check.Answers(1);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].ends_with("\r\n\r\n1")) << "the smuggled store was never written:\n" << answers[0];
}

TEST(RecordsHttp, PipelinedRequestsAreAnsweredInOrder)
{
    LiveServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    RawConnection connection(server.Port());
    // Database and quick answers mixed, so a later quick one could overtake an earlier slow one.
    connection.Send(Request(StoreTarget("a", "Ann", "5")) + Request("/time/") + Request(PlaceTarget("0")) + Request("/nowhere") +
                    Request(StoreTarget("b", "Bob", "7")) + Request(PlaceTarget("0")) + Request("/records/", "", "HEAD"));
    // Only six answers are read this way. The seventh request is a HEAD, whose announced body
    // never comes, so its head is looked for in the raw bytes at the end.
    const auto answers = connection.Answers(6);
    ASSERT_EQ(answers.size(), 6u);
    EXPECT_NE(answers[0].find("<username selected=\"true\">Ann</username>"), std::string::npos) << answers[0];
    EXPECT_NE(MaskTime(answers[1]).find("\r\n\r\nTIME"), std::string::npos) << answers[1];
    // The places also prove that the requests ran in order: the board holds Ann alone here, so
    // score 0 gets place 2, and after Bob's store the same request gets 3.
    EXPECT_TRUE(answers[2].ends_with("\r\n\r\n2")) << answers[2];
    EXPECT_TRUE(answers[3].starts_with("HTTP/1.1 404 ")) << answers[3];
    EXPECT_NE(answers[4].find("<username selected=\"true\">Bob</username>"), std::string::npos) << answers[4];
    EXPECT_TRUE(answers[5].ends_with("\r\n\r\n3")) << answers[5];
    EXPECT_NE(connection.ReadFor(300ms).find("HTTP/1.1 200 OK\r\nAccept-Ranges: bytes"), std::string::npos) << "and the seventh";
}

TEST(RecordsHttp, ForwardedAddressNamesTheClientOnlyFromTrustedProxies)
{
    const struct {
        const char* title;
        std::vector<std::string> trusted;
        std::string forwarded;
        std::string client;
    } cases[] = {
        {"trusted peer, one hop", {"127.0.0.1"}, "X-Forwarded-For: 203.0.113.7\r\n", "203.0.113.7"},
        {"trusted network", {"127.0.0.0/8"}, "X-Forwarded-For: 203.0.113.7\r\n", "203.0.113.7"},
        {"a client's own forgery before the hop", {"127.0.0.1"}, "X-Forwarded-For: 1.2.3.4, 203.0.113.7\r\n", "203.0.113.7"},
        {"two proxies of ours", {"127.0.0.1", "10.0.0.0/8"}, "X-Forwarded-For: 203.0.113.7, 10.1.2.3\r\n", "203.0.113.7"},
        {"two fields", {"127.0.0.1", "10.0.0.0/8"}, "X-Forwarded-For: 203.0.113.7\r\nX-Forwarded-For: 10.1.2.3\r\n", "203.0.113.7"},
        {"an IPv6 client", {"127.0.0.1"}, "X-Forwarded-For: 2001:db8::1\r\n", "2001:db8::1"},
        {"garbage after the hop", {"127.0.0.1"}, "X-Forwarded-For: 203.0.113.7, nonsense\r\n", "127.0.0.1"},
        {"no header", {"127.0.0.1"}, "", "127.0.0.1"},
        {"untrusted peer", {"10.0.0.0/8"}, "X-Forwarded-For: 203.0.113.7\r\n", "127.0.0.1"},
        {"no proxies at all", {}, "X-Forwarded-For: 203.0.113.7\r\n", "127.0.0.1"},
    };
    for (const auto& c : cases) {
        // Each case has its own server, because the list is set before the start and the log must
        // hold just this one request.
        LiveServer server([&](RecordsServerConfig& config) { config.trustedProxies = c.trusted; });
        ASSERT_TRUE(server.Started()) << server.Error();
        EXPECT_EQ(server.Status(Request("/time/", c.forwarded)), 200) << c.title;
        // The line is written after the answer is sent, so the log is waited for, not read at
        // once.
        const auto log = server.Log(1);
        ASSERT_EQ(log.size(), 1u) << c.title;
        EXPECT_TRUE(log[0].starts_with(c.client + " GET /time/ 200 ")) << c.title << ": " << log[0];
    }

    // Behind a balancer the address limit counts each player, not the balancer.
    LiveServer balanced([](RecordsServerConfig& config) {
        config.trustedProxies = {"127.0.0.1"};
        // One request is regained in a thousand seconds, so within the test only the burst of 2
        // counts: each player gets two answers and a 429, and the second player is unaffected by
        // the first.
        config.addressRequestsPerSecond = 0.001;
        config.addressBurst = 2;
    });
    ASSERT_TRUE(balanced.Started()) << balanced.Error();
    for (const char* player : {"198.51.100.1", "198.51.100.2"}) {
        const std::string from = std::string("X-Forwarded-For: ") + player + "\r\n";
        EXPECT_EQ(balanced.Status(Request("/time/", from)), 200) << player;
        EXPECT_EQ(balanced.Status(Request("/time/", from)), 200) << player;
        EXPECT_EQ(balanced.Status(Request("/time/", from)), 429) << player;
    }
    // Without trust every forwarded name is the one peer.
    LiveServer direct([](RecordsServerConfig& config) {
        config.addressRequestsPerSecond = 0.001;
        config.addressBurst = 2;
    });
    ASSERT_TRUE(direct.Started()) << direct.Error();
    EXPECT_EQ(direct.Status(Request("/time/", "X-Forwarded-For: 198.51.100.1\r\n")), 200);
    EXPECT_EQ(direct.Status(Request("/time/", "X-Forwarded-For: 198.51.100.2\r\n")), 200);
    EXPECT_EQ(direct.Status(Request("/time/", "X-Forwarded-For: 198.51.100.3\r\n")), 429);
}

TEST(RecordsHttp, AProxyListThatIsNotOneIsRefused)
{
    std::string error;
    // Commas, blanks or both separate the entries, and addresses may stand beside networks of
    // either family.
    const auto list = HttpServer::ParseProxyList("10.0.0.1, 10.1.0.0/16 ::1,fd00::/8", error);
    ASSERT_TRUE(list) << error;
    EXPECT_EQ(*list, (std::vector<std::string>{"10.0.0.1", "10.1.0.0/16", "::1", "fd00::/8"}));
    // One bad entry refuses the whole list, even after a good one. A prefix must be present and
    // fit its family: at most 32 bits for IPv4 and 128 for IPv6.
    for (const char* bad : {"10.0.0.1, proxy.internal", "10.0.0.0/33", "10.0.0.0/", "::/129"}) {
        EXPECT_FALSE(HttpServer::ParseProxyList(bad, error)) << bad;
        EXPECT_NE(error.find("neither an address nor a network"), std::string::npos) << error;
    }
}

TEST(RecordsHttp, TooManyRequestsSayWhenToTryAgain)
{
    LiveServer server([](RecordsServerConfig& config) {
        // At 0.2 requests a second the next one is due in five seconds, which is the Retry-After
        // below. With a burst of 1 the first request passes and the second, sent with it, is
        // refused; the connection itself stays open.
        config.addressRequestsPerSecond = 0.2;
        config.addressBurst = 1;
    });
    ASSERT_TRUE(server.Started()) << server.Error();
    RawConnection connection(server.Port());
    connection.Send(Request("/time/") + Request("/time/"));
    const auto answers = connection.Answers(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], "HTTP/1.1 429 Too Many Requests\r\nCache-Control: no-store\r\nContent-Length: 36\r\n"
                          "Content-Type: text/plain; charset=utf-8\r\nKeep-Alive: timeout=1, max=1000\r\nRetry-After: 5\r\n\r\n"
                          "too many requests from this address\n");

    LiveServer player([](RecordsServerConfig& config) {
        // This limit follows the player, so both stores use the same id. At two a second the wait
        // is half a second, and the field holds whole seconds, so it is rounded up to 1.
        config.userRequestsPerSecond = 2;
        config.userBurst = 1;
    });
    ASSERT_TRUE(player.Started()) << player.Error();
    RawConnection stores(player.Port());
    stores.Send(Request(StoreTarget("a", "Ann", "1")) + Request(StoreTarget("a", "Ann", "2")));
    const auto storeAnswers = stores.Answers(2);
    ASSERT_EQ(storeAnswers.size(), 2u);
    EXPECT_TRUE(storeAnswers[1].starts_with("HTTP/1.1 429 ")) << storeAnswers[1];
    EXPECT_NE(storeAnswers[1].find("\r\nRetry-After: 1\r\n"), std::string::npos) << storeAnswers[1];
}

// A fast shutdown of PostgreSQL cuts every pooled connection; once it is back, no store fails.
TEST(RecordsHttpPostgres, ARestartOfTheDatabaseCostsNoFailedRequest)
{
    LiveServer server([](RecordsServerConfig& config) { config.threads = 4; }, PostgresCluster::Shared().FreshSchemaUrl());
    ASSERT_TRUE(server.Started()) << server.Error();
    // Fill the pool: four stores at once hold four connections.
    std::vector<RawConnection> clients;
    // All four requests are sent before any answer is read, so that the stores can overlap.
    for (int i = 0; i < 4; ++i) {
        clients.emplace_back(server.Port());
        clients.back().Send(Request(StoreTarget("before" + std::to_string(i), "Early", "3")));
    }
    // Waiting for every answer makes sure these four stores are finished before the restart, as
    // the final count relies on them.
    for (auto& client : clients)
        ASSERT_EQ(client.Answers(1).size(), 1u);

    PostgresCluster::Shared().Restart();
    int ok = 0;
    std::vector<std::thread> threads;
    std::atomic<int> statuses200{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Every store has an id of its own, "after0-0" to "after3-4", so each one that is kept
            // adds exactly one player to the board.
            for (int i = 0; i < 5; ++i)
                if (server.Status(Request(StoreTarget("after" + std::to_string(t) + "-" + std::to_string(i), "Late", "4"))) == 200)
                    ++statuses200;
        });
    }
    for (auto& thread : threads)
        thread.join();
    ok = statuses200;
    EXPECT_EQ(ok, 20) << "stores answered 200 after the restart";
    RawConnection check(server.Port());
    check.Send(Request(PlaceTarget("0")));
    const auto answers = check.Answers(1);
    ASSERT_EQ(answers.size(), 1u);
    // Four stores before the restart and twenty after it make 24 players at or above 0, so the
    // place is 25. This checks the database itself: a store answered with 200 but lost would lower
    // the number.
    EXPECT_TRUE(answers[0].ends_with("\r\n\r\n25")) << answers[0];
}

} // namespace
} // namespace ServerTests
