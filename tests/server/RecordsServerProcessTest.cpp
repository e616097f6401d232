// The quorvane-records-server program: signals, its access log, and a kill in the middle of a burst.

#include "RecordsServerTest.h"

#include "server/RecordsDatabase.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <chrono>
#include <mutex>
#include <regex>
#include <thread>

namespace ServerTests {
namespace {

// The program as a child process with its standard output (and error) read through a pipe.
class ServerProcess {
public:
    ServerProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> all = {QUORVANE_RECORDS_SERVER_BINARY};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e)
            envStrings.emplace_back(*e);
        envStrings.insert(envStrings.end(), environment.begin(), environment.end());
        std::vector<char*> envp;
        for (auto& entry : envStrings)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        int fds[2];
        if (pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        pid = fork();
        if (pid == 0) {
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            close(fds[0]);
            close(fds[1]);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        close(fds[1]);
        output = fds[0];
    }
    ~ServerProcess()
    {
        if (pid > 0 && !exited) {
            kill(pid, SIGKILL);
            Wait();
        }
        close(output);
    }

    // Reads output until a line matches, or the time is up; the text read so far is kept in Text().
    std::smatch WaitFor(const std::regex& pattern, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::smatch match;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::regex_search(text, match, pattern))
                return match;
            if (!ReadSome(100))
                break;
        }
        std::regex_search(text, match, pattern);
        return match;
    }

    // All output until the program closes it, or the time is up.
    void ReadToEnd(std::chrono::seconds limit = std::chrono::seconds(30))
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline && ReadSome(100)) {
        }
    }

    int Port()
    {
        const auto match = WaitFor(std::regex("listening on http://127\\.0\\.0\\.1:([0-9]+)/"));
        return match.empty() ? 0 : std::stoi(match[1].str());
    }

    void Signal(int signal) { kill(pid, signal); }

    // The exit status, or 128 + signal.
    int Wait()
    {
        int status = 0;
        waitpid(pid, &status, 0);
        exited = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    const std::string& Text() const { return text; }

private:
    bool ReadSome(int milliseconds)
    {
        pollfd descriptor{output, POLLIN, 0};
        if (poll(&descriptor, 1, milliseconds) <= 0)
            return true;
        char buffer[4096];
        const ssize_t count = read(output, buffer, sizeof(buffer));
        if (count <= 0)
            return false;
        text.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    pid_t pid = -1;
    int output = -1;
    bool exited = false;
    std::string text;
};

std::vector<std::string> Arguments(const TempFolder& folder)
{
    return {"--port", "0", "--data-dir", folder.Path().string(), "--assets", folder.Path().string()};
}

const std::string SaltEnvironment = std::string("QUORVANE_SIGNATURE_SALT=") + Salt;
const std::string NoAddressLimit = "QUORVANE_RECORDS_ADDRESS_REQUESTS_PER_SECOND=0";
const std::string NoUserLimit = "QUORVANE_RECORDS_USER_REQUESTS_PER_SECOND=0";

TEST(RecordsServerProcess, SigtermStopsAfterTheRequestsAndExitsZeroWithAnAccessLogWithoutSecrets)
{
    TempFolder folder;
    ServerProcess process(Arguments(folder), {SaltEnvironment});
    const int port = process.Port();
    ASSERT_GT(port, 0) << process.Text();

    httplib::Client client("127.0.0.1", port);

    client.set_url_encode(false); // the requests are sent as the game escapes them
    const std::string store = StoreTarget("p1", "Pat", "12");
    ASSERT_EQ(client.Get(store.c_str())->status, 200);
    ASSERT_EQ(client.Get("/time/")->status, 200);
    ASSERT_EQ(client.Get("/nowhere")->status, 404);
    client.stop();

    process.Signal(SIGTERM);
    process.ReadToEnd();
    EXPECT_EQ(process.Wait(), 0) << process.Text();
    const std::string& log = process.Text();
    EXPECT_NE(log.find("GET /wp-content/records/index.php?storerecord=1&userid=p1&username=Pat&gamename=quorvane&gametype=EN&hash=-&record=12"),
              std::string::npos) << log;
    EXPECT_NE(log.find("GET /nowhere 404"), std::string::npos) << log;
    EXPECT_EQ(log.find(Signature("p1", "12")), std::string::npos) << "the signature is not logged";
    EXPECT_EQ(log.find(Salt), std::string::npos) << "the salt is not logged";
    EXPECT_NE(log.find("stopping on SIGTERM"), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "records.sqlite"));
}

// Each request's line is written out as it is answered, so a server killed at once has logged it.
TEST(RecordsServerProcess, TheAccessLogIsWrittenLineByLine)
{
    TempFolder folder;
    ServerProcess process(Arguments(folder), {SaltEnvironment});
    const int port = process.Port();
    ASSERT_GT(port, 0) << process.Text();
    httplib::Client client("127.0.0.1", port);
    ASSERT_EQ(client.Get("/time/")->status, 200);
    ASSERT_EQ(client.Get("/nowhere")->status, 404);
    EXPECT_FALSE(process.WaitFor(std::regex("GET /nowhere 404 10B [0-9]+us\n"), std::chrono::seconds(5)).empty())
        << "the lines are there while the server runs:\n" << process.Text();
    process.Signal(SIGKILL);
    EXPECT_EQ(process.Wait(), 128 + SIGKILL);
}

TEST(RecordsServerProcess, RefusesToStartWithoutASalt)
{
    TempFolder folder;
    ServerProcess process(Arguments(folder), {"QUORVANE_SIGNATURE_SALT="});
    process.ReadToEnd();
    EXPECT_EQ(process.Wait(), 2);
    EXPECT_NE(process.Text().find("no SignatureSalt setting"), std::string::npos) << process.Text();
}

// The installed service runs with --refuse-development-salt: the salt of the shipped defaults is refused,
// wherever it comes from, and any other salt serves; without the option the development salt still serves.
TEST(RecordsServerProcess, TheDevelopmentSaltIsRefusedOnlyWhenAsked)
{
    const std::string developmentSalt = "97e80e7af382bfaf2325d46cd5779b6f1a4df97b";
    struct Case {
        const char* name;
        bool refuse;
        std::string environmentSalt; // "" leaves the salt to the files
        bool starts;
    };
    const Case cases[] = {
        {"the shipped salt, refused", true, "", false},
        {"the shipped salt again from the environment, refused", true, developmentSalt, false},
        {"an own salt, served", true, Salt, true},
        {"the shipped salt without the option, served", false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        std::ofstream(folder.Path() / "settings.json") << R"({"SignatureSalt": ")" << developmentSalt << R"("})";
        auto arguments = Arguments(folder);
        if (c.refuse)
            arguments.push_back("--refuse-development-salt");
        std::vector<std::string> environment;
        if (!c.environmentSalt.empty())
            environment.push_back("QUORVANE_SIGNATURE_SALT=" + c.environmentSalt);
        ServerProcess process(arguments, environment);
        if (!c.starts) {
            process.ReadToEnd(std::chrono::seconds(10));
            if (process.Text().find("listening on") != std::string::npos) {
                ADD_FAILURE() << "the server started: " << process.Text();
                process.Signal(SIGKILL);
                process.Wait();
                continue;
            }
            EXPECT_EQ(process.Wait(), 2);
            EXPECT_NE(process.Text().find("SignatureSalt is still the development value of " +
                                          (folder.Path() / "settings.json").string()),
                      std::string::npos) << process.Text();
            EXPECT_EQ(process.Text().find(developmentSalt), std::string::npos) << "the salt is not logged";
            continue;
        }
        ASSERT_GT(process.Port(), 0) << process.Text();
        process.Signal(SIGTERM);
        process.ReadToEnd();
        EXPECT_EQ(process.Wait(), 0) << process.Text();
    }
}

TEST(RecordsServerProcess, SettingsFileAndEnvironmentAreRead)
{
    TempFolder folder;
    std::ofstream(folder.Path() / "settings.json") << R"({"SignatureSalt": "wrong", "RecordsTopCount": "1"})";
    // The environment overrides the data folder's file, as in the game.
    ServerProcess process(Arguments(folder), {SaltEnvironment});
    const int port = process.Port();
    ASSERT_GT(port, 0) << process.Text();
    httplib::Client client("127.0.0.1", port);
    client.set_url_encode(false); // the requests are sent as the game escapes them
    ASSERT_EQ(client.Get(StoreTarget("a", "Ann", "9").c_str())->status, 200);
    ASSERT_EQ(client.Get(StoreTarget("b", "Bob", "8").c_str())->status, 200);
    const auto answer = client.Get(StoreTarget("c", "Cid", "7").c_str());
    ASSERT_EQ(answer->status, 200);
    EXPECT_EQ(ParseTable(answer->body), (std::vector<Row>{{"1", "Ann", "false", "9", "9"}, {"3", "Cid", "true", "7", "7"}}))
        << "a table of the top one and the requester";
}

// SIGKILL in the middle of a burst of stores; after a restart every store answered 200 is there.
TEST(RecordsServerProcess, EveryAnsweredStoreSurvivesAKillDuringABurst)
{
    TempFolder folder;
    std::mutex mutex;
    std::vector<std::pair<std::string, int>> answered;
    // No access log: nothing reads the pipe meanwhile, and a full pipe would stall the server.
    auto arguments = Arguments(folder);
    arguments.push_back("--quiet");
    {
        ServerProcess process(arguments, {SaltEnvironment, NoAddressLimit, NoUserLimit});
        const int port = process.Port();
        ASSERT_GT(port, 0) << process.Text();

        std::atomic<int> done{0};
        std::atomic<int> running{8};
        std::vector<std::thread> clients;
        for (int t = 0; t < 8; ++t) {
            clients.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", port);
                client.set_url_encode(false); // the requests are sent as the game escapes them
                client.set_keep_alive(true);
                for (int i = 0;; ++i) {
                    // Half new players, half raising an earlier player's score.
                    const std::string id = "k" + std::to_string(t) + "-" + std::to_string(i / 2);
                    const int score = i;
                    const auto result = client.Get(StoreTarget(id, "Kim", std::to_string(score)).c_str());
                    if (!result) {
                        --running;
                        return;
                    }
                    ++done;
                    if (result->status == 200) {
                        std::lock_guard lock(mutex);
                        answered.emplace_back(id, score);
                    }
                }
            });
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (done < 400 && running > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_GE(done, 400) << "the burst did not get going";
        process.Signal(SIGKILL);
        EXPECT_EQ(process.Wait(), 128 + SIGKILL);
        for (auto& client : clients)
            client.join();
    }
    ASSERT_GE(answered.size(), 400u);

    ServerProcess restarted(arguments, {SaltEnvironment, NoAddressLimit, NoUserLimit});
    const int port = restarted.Port();
    ASSERT_GT(port, 0) << restarted.Text();
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    for (const auto& [id, answeredScore] : answered) {
        // The table request signed over the answered score shows the player's stored best.
        const std::string score = std::to_string(answeredScore);
        const auto answer = client.Get((TableTarget(id, "Kim", score) + "&record=" + score).c_str());
        ASSERT_TRUE(answer && answer->status == 200) << id;
        const auto rows = ParseTable(answer->body);
        const auto own = std::find_if(rows.begin(), rows.end(), [](const Row& row) { return row.selected == "true"; });
        ASSERT_NE(own, rows.end()) << id << " was answered 200 but is not stored";
        EXPECT_GE(std::stoi(own->value), answeredScore) << id;
    }
}

} // namespace
} // namespace ServerTests
