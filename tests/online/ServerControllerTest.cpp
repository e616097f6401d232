/*
 * Checks the addresses that ServerController builds for storing records, listing them, asking for
 * a place and asking for the time, and then the requests and callbacks behind them. The fixture
 * fixes all that goes into an address: salt, server root, user id and language. Address tests
 * compare strings only, while request tests start a local server, point the root at it and step
 * frames until the callbacks have run. The root is looked up whenever an address is built, so a
 * test can change it midway.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "data/PlayerData.h"
#include "online/ServerController.h"
#include "platform/net/WebRequest.h"
#include "platform/services/Settings.h"
#include "support/DataStoreTest.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedEnvironment.h"

namespace {

constexpr const char* DevelopmentSaltSignature12 = "885b2049f72b86fd5cd57144bbee16ccef69a2b4"; // score 12, "device-42"

// "YYYY-MM-DD hh:mm:ss" of a time with no zone.
std::string Format(ServerController::DateTime time)
{
    // Rounding down, not towards zero, keeps the time of day positive before 1970: -1 s falls on
    // day -1 with 86399 s left, which prints as 1969-12-31 23:59:59.
    const auto day = std::chrono::floor<std::chrono::days>(time);
    const std::chrono::year_month_day date(day);
    const std::chrono::hh_mm_ss clock(time - day);
    char text[96];
    // The casts match each argument to its format specifier, since snprintf cannot convert them by
    // itself.
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), long(clock.hours().count()), long(clock.minutes().count()),
                  long(clock.seconds().count()));
    return text;
}

class ServerControllerTest : public TestSupport::DataStoreTest {
protected:
    ServerControllerTest()
    {
        // The expected signatures in this file hold only for this salt together with the user id
        // below; changing either one means computing them again.
        environment.Set(Engine::Settings::EnvironmentName("SignatureSalt"), "97e80e7af382bfaf2325d46cd5779b6f1a4df97b");
        environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), "http://records.example:8080/");
        Store().SetString("UserId", "device-42");
        PlayerData::SetLocalization(LocalizationType::EN);
    }
    // The local server callback is static and may capture a test's local variables by reference,
    // so it is cleared before the next test could call it.
    ~ServerControllerTest() override { ServerController::SetLocalServer({}); }

    // Serves the records path and the time path, remembering each request target as received.
    void StartServer(std::string timeAnswer)
    {
        server.Handle("/wp-content/records/index.php", [this](const httplib::Request& request, httplib::Response& res) {
            // Handlers run on the server's threads while the test reads targets, so both sides
            // take the mutex.
            std::lock_guard lock(mutex);
            targets.push_back(request.target);
            res.set_content("<records/>", "text/xml");
        });
        // The answer is captured by value because the handler is called long after StartServer has
        // returned.
        server.Handle("/time/", [timeAnswer](const httplib::Request&, httplib::Response& res) {
            res.set_content(timeAnswer, "text/plain");
        });
        server.Start();
        // The root can be set only now, after the server has started and has an address to give.
        environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), server.Root().c_str());
    }

    bool StepUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        // The deadline uses real time, since the server works in real time whatever the length of
        // a frame.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            driver.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    TestSupport::ScopedEnvironment environment;
    TestSupport::LocalHttpServer server;
    std::mutex mutex;
    std::vector<std::string> targets;
};

// The order of the parameters is part of the contract. Storing puts the hash before the record and
// sends the score twice, as record and description; listing puts the hash before the game type;
// asking for a place sends neither hash nor user. The name shows the escaping: a space becomes +,
// & becomes %26 and ë becomes %c3%ab.
TEST_F(ServerControllerTest, RequestAddressesAreBuiltInTheirFixedOrder)
{
    PlayerData::SetName("Zo\xc3\xab & Max");
    const std::string base = "http://records.example:8080/wp-content/records/";
    EXPECT_EQ(ServerController::baseUrl(), base);
    EXPECT_EQ(ServerController::TimeUrl(), "http://records.example:8080/time/");
    EXPECT_EQ(ServerController::StoreRecordUrl(12),
              base + "index.php?storerecord=1&userid=device-42&username=Zo%c3%ab+%26+Max&gamename=quorvane&gametype=EN"
                     "&hash=" + DevelopmentSaltSignature12 + "&record=12&description=12");
    EXPECT_EQ(ServerController::GetRecordsUrl(12),
              base + "index.php?getrecords=1&userid=device-42&username=Zo%c3%ab+%26+Max&gamename=quorvane&hash=" +
                  DevelopmentSaltSignature12 + "&gametype=EN");
    EXPECT_EQ(ServerController::GetPlaceUrl(-5), base + "index.php?getplace=1&record=-5&gamename=quorvane&gametype=EN");
    // A negative score keeps its sign in the address and gets a signature of its own.
    EXPECT_NE(ServerController::StoreRecordUrl(-5).find("&hash=268745f9c32e5a039d777478fe49c6460a401c17&record=-5&description=-5"),
              std::string::npos);
}

// Letters, digits and -_.~*() pass unchanged, a space becomes + and each other byte in the table
// becomes % with two lowercase hex digits. An emoji of four UTF-8 bytes therefore turns into four
// escapes.
TEST_F(ServerControllerTest, NamesAreEscapedBytewise)
{
    const struct {
        const char* name;
        const char* escaped;
    } cases[] = {
        {"Unknown", "Unknown"},
        {"a b", "a+b"},
        {"R&D", "R%26D"},
        {"\xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd", "%d0%98%d0%b2%d0%b0%d0%bd"},            // Иван
        {"ok\xf0\x9f\x99\x82", "ok%f0%9f%99%82"},                                   // an astral emoji
        {"\xf0\x9f\x87\xa9\xf0\x9f\x87\xaa", "%f0%9f%87%a9%f0%9f%87%aa"},           // a flag
        {"@&;:<>=?'/\\!#%+$,{}|^[]\"`",
         "%40%26%3b%3a%3c%3e%3d%3f%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%22%60"},
        {"-_.~*()09AZaz", "-_.~*()09AZaz"},
        {"\t\x1f\x7f", "%09%1f%7f"},
        {"  ", "++"},
    };
    for (const auto& c : cases) {
        PlayerData::SetName(c.name);
        const std::string url = ServerController::StoreRecordUrl(1);
        // Matching from "&username=" to "&gamename=" compares the whole escaped name; a search for
        // the name alone would miss extra characters at its end.
        EXPECT_NE(url.find(std::string("&username=") + c.escaped + "&gamename="), std::string::npos) << url;
    }
}

// The game type follows the language but is not among the signed parts, so the signature for score
// 12 stays the same in all the languages tried.
TEST_F(ServerControllerTest, LanguageChangesTheGameTypeButNotTheSignature)
{
    const std::string english = ServerController::StoreRecordUrl(12);
    const struct {
        LocalizationType language;
        const char* gameType;
    } cases[] = {{LocalizationType::RU, "RU"}, {LocalizationType::DE, "DE"}, {LocalizationType::ES, "ES"},
                 {LocalizationType::PT_BR, "PT_BR"}, {LocalizationType::FR, "FR"}};
    for (const auto& c : cases) {
        PlayerData::SetLocalization(c.language);
        const std::string url = ServerController::StoreRecordUrl(12);
        EXPECT_NE(url.find(std::string("&gametype=") + c.gameType + "&hash=" + DevelopmentSaltSignature12),
                  std::string::npos) << url;
        EXPECT_NE(ServerController::GetRecordsUrl(12).find(std::string("&hash=") + DevelopmentSaltSignature12 +
                                                           "&gametype=" + c.gameType),
                  std::string::npos);
    }
    EXPECT_NE(english.find("&gametype=EN&"), std::string::npos);
}

TEST_F(ServerControllerTest, RequestsReachTheServerAsBuiltAndHandTheAnswerOn)
{
    StartServer("0");
    PlayerData::SetName("Zo\xc3\xab & Max");
    struct Answer {
        bool hasConnection;
        std::string answer;
        int id;
    };
    std::vector<Answer> answers;
    const auto record = [&answers](bool hasConnection, const std::string& answer, int id) {
        answers.push_back({hasConnection, answer, id});
    };
    // The expected addresses are built after StartServer because it changes the root they begin
    // with.
    const std::string expected[] = {ServerController::StoreRecordUrl(12), ServerController::GetRecordsUrl(12),
                                    ServerController::GetPlaceUrl(12)};
    ServerController& controller = ServerController::Instance();
    controller.StoreRecord(12, record);
    // Waiting for each answer before the next request fixes the order of targets, which the loop
    // below compares by index.
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 1; }));
    controller.GetRecords(12, record);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 2; }));
    controller.GetPlace(12, record);
    ASSERT_TRUE(StepUntil([&] { return answers.size() == 3; }));

    std::lock_guard lock(mutex);
    ASSERT_EQ(targets.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // The root ends with a slash and the target begins with one, so one of them is dropped.
        // The target is the undecoded request line, so the comparison covers the escaping too.
        EXPECT_EQ(server.Root() + targets[i].substr(1), expected[i]);
        EXPECT_TRUE(answers[i].hasConnection);
        EXPECT_EQ(answers[i].answer, "<records/>");
        EXPECT_EQ(answers[i].id, 0);
    }
}

// Blanks around the number and a leading sign are accepted, and the range is that of a signed
// 32-bit integer: 2147483647 is read, one more is not. Unreadable text from a server that did
// answer calls neither callback, so a caller cannot count on hearing back.
TEST_F(ServerControllerTest, TimeAnswersAreParsedAsSecondsSince1970)
{
    const struct {
        const char* answer;
        const char* time; // nullptr: no callback at all
    } cases[] = {
        {"0", "1970-01-01 00:00:00"},
        {" \t-1\r\n", "1969-12-31 23:59:59"},
        {"+86400", "1970-01-02 00:00:00"},
        {"2147483647", "2038-01-19 03:14:07"},
        {"-2147483648", "1901-12-13 20:45:52"},
        {"abc", nullptr},
        {"", nullptr},
        {"12 3", nullptr},
        {"2147483648", nullptr},
        {"1.5", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        TestSupport::LocalHttpServer timeServer;
        const std::string answer = c.answer;
        // Set on a server thread and read on the test's thread, hence atomic.
        std::atomic<bool> answered = false;
        timeServer.Handle("/time/", [&answered, answer](const httplib::Request&, httplib::Response& res) {
            res.set_content(answer, "text/plain");
            answered = true;
        });
        timeServer.Start();
        environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), timeServer.Root().c_str());

        std::vector<std::string> times;
        int noConnection = 0;
        ServerController::Instance().GetTime(
            [&times](ServerController::DateTime time) { times.push_back(Format(time)); },
            [&noConnection] { ++noConnection; });
        // Until the request has been answered and finished; the routine then resumes on the next frame.
        ASSERT_TRUE(StepUntil([&] { return answered && Engine::WebRequest::InFlightCount() == 0; }));
        driver.Steps(2);
        EXPECT_EQ(noConnection, 0);
        if (c.time) {
            ASSERT_EQ(times.size(), 1u);
            EXPECT_EQ(times[0], c.time);
        } else {
            EXPECT_TRUE(times.empty());
        }
    }
}

TEST_F(ServerControllerTest, TimeWithoutServerCallsOnlyTheNoConnectionCallback)
{
    {
        // Leaving the block destroys the server and frees its port, so the connection attempt
        // finds nobody listening.
        TestSupport::LocalHttpServer closed; // a port that was free a moment ago and has nobody behind it
        closed.Start();
        environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), closed.Root().c_str());
    }
    int times = 0;
    int noConnection = 0;
    ServerController::Instance().GetTime([&times](ServerController::DateTime) { ++times; },
                                         [&noConnection] { ++noConnection; });
    ASSERT_TRUE(StepUntil([&] { return noConnection > 0; }));
    // More frames would reveal a second call of the callback or a late time.
    driver.Steps(5);
    EXPECT_EQ(noConnection, 1);
    EXPECT_EQ(times, 0);
}

// The controller keeps one pair of callbacks, not one per request. Both requests still finish, and
// each calls whatever pair is current, so "second" is heard twice and "first" not at all.
TEST_F(ServerControllerTest, LaterTimeRequestReplacesTheCallbacksOfTheEarlierOne)
{
    StartServer("60");
    std::vector<std::string> heard;
    ServerController& controller = ServerController::Instance();
    controller.GetTime([&heard](ServerController::DateTime) { heard.push_back("first"); }, [] {});
    controller.GetTime([&heard](ServerController::DateTime) { heard.push_back("second"); }, [] {});
    ASSERT_TRUE(StepUntil([&] { return heard.size() == 2; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"second", "second"}));
}

// The callback supplies a root only while none is configured. It returns its root without a final
// slash, and the addresses still come out with exactly one.
TEST_F(ServerControllerTest, LocalServerIsStartedOnlyWhileNoRootIsConfigured)
{
    int starts = 0;
    ServerController::SetLocalServer([&starts] {
        ++starts;
        return std::string("http://127.0.0.1:4321");
    });
    EXPECT_EQ(ServerController::baseUrl(), "http://records.example:8080/wp-content/records/");
    EXPECT_EQ(starts, 0);

    // Passing null takes the value out of the environment, so that the one in the settings file
    // decides.
    environment.Set(Engine::Settings::EnvironmentName("RecordsServerRoot"), nullptr);
    const std::string userFile = (dataDir.Path() / "settings.json").string();
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Reload reads it.
    std::ofstream(userFile) << R"({"RecordsServerRoot": ""})";
    Engine::Settings::Reload();
    EXPECT_EQ(ServerController::baseUrl(), "http://127.0.0.1:4321/wp-content/records/");
    EXPECT_EQ(ServerController::TimeUrl(), "http://127.0.0.1:4321/time/");
    // Each address that was built asked the callback again, once for baseUrl and once for TimeUrl,
    // so the callback has to cope with repeated calls.
    EXPECT_EQ(starts, 2);

    std::ofstream(userFile) << R"({"RecordsServerRoot": "https://records.example.org"})";
    Engine::Settings::Reload();
    EXPECT_EQ(ServerController::baseUrl(), "https://records.example.org/wp-content/records/");
    // Settings outlive this test, so the file is removed and the values are loaded again to keep
    // this root from reaching other tests.
    std::filesystem::remove(userFile);
    Engine::Settings::Reload();
}

} // namespace
