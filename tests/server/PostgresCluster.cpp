/*
 * Prepares a data folder, starts a PostgreSQL server on it as a child process and hands out
 * connection URLs. Construction finds the binaries, picks the user to run as, gets the initialised
 * template and copies it into a private folder, then calls Launch. Launch and Restart share
 * folder, port and serverPid, where a negative serverPid means that no server is running. Programs
 * are started through Spawn, with their output going to a log file whose text ends up in the
 * exception when initdb or the server fails.
 */
#include "PostgresCluster.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first folder in the list that holds initdb wins, so with 15 and 17 both installed the tests
// run on 15.
fs::path BinDir()
{
    for (const char* candidate : {"/usr/lib/postgresql/15/bin", "/usr/lib/postgresql/16/bin", "/usr/lib/postgresql/17/bin"})
        if (fs::exists(fs::path(candidate) / "initdb"))
            return candidate;
    throw std::runtime_error("PostgreSQL is not installed (no initdb under /usr/lib/postgresql/*/bin); run scripts/bootstrap");
}

struct RunAs {
    bool switchUser = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// For any effective user but root the result keeps switchUser false, and GiveTo and Spawn then
// leave ownership and identity alone.
RunAs Unprivileged()
{
    RunAs runAs;
    if (geteuid() != 0)
        return runAs;
    const passwd* nobody = getpwnam("nobody");
    if (!nobody)
        throw std::runtime_error("running as root and there is no user nobody to run PostgreSQL as");
    runAs.switchUser = true;
    runAs.uid = nobody->pw_uid;
    runAs.gid = nobody->pw_gid;
    return runAs;
}

// Needed because what root creates or copies belongs to root, while the server must own its data
// folder. Inside the folder lchown changes a symbolic link itself, not its target.
void GiveTo(const fs::path& path, const RunAs& runAs)
{
    if (!runAs.switchUser)
        return;
    if (::chown(path.c_str(), runAs.uid, runAs.gid) != 0)
        throw std::runtime_error("cannot hand " + path.string() + " to nobody");
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (::lchown(entry.path().c_str(), runAs.uid, runAs.gid) != 0)
                throw std::runtime_error("cannot hand " + entry.path().string() + " to nobody");
}

// Starts a program as the unprivileged user with its output in `log`; the child dies with us.
pid_t Spawn(const std::vector<std::string>& arguments, const fs::path& log, const RunAs& runAs)
{
    // The pointers refer to the strings in `arguments`, which outlive the fork. execv does no PATH
    // search, so the first argument has to be the program's full path.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        // The group goes first: once the user ID is dropped, the process may no longer change its
        // group.
        if (runAs.switchUser && (setgid(runAs.gid) != 0 || setuid(runAs.uid) != 0))
            _exit(126);
        // Comes after the user switch, because Linux clears the parent-death signal when a process
        // changes its credentials.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no signal will come. The child has then
        // been given a new parent, so a changed parent ID tells it to quit.
        if (getppid() != parent)
            _exit(125);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

// Gives the exit code, or 128 plus the signal number for a killed child: SIGKILL (9) gives 137. An
// interrupted waitpid is tried again.
int Wait(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string ReadFile(const fs::path& file)
{
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Binding to port 0 lets the kernel choose, and getsockname reads the choice back. The probe is
// closed before the server binds, so another process can take the port in between; Launch(true)
// therefore makes several attempts.
int FreeLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(probe);
        throw std::runtime_error("no free loopback port");
    }
    ::close(probe);
    return ntohs(address.sin_port);
}

// An initialised, never started data folder shared by the test processes of this user.
fs::path Template(const fs::path& bin, const RunAs& runAs)
{
    const fs::path root = fs::temp_directory_path() / ("quorvane-postgres-template-" + std::to_string(geteuid()));
    const fs::path data = root / "data";
    fs::create_directories(root);
    // The lock file lies beside root, not in it. While one process holds the lock others wait
    // here, then find the finished template. Closing the descriptor releases the lock on every way
    // out, exceptions included.
    const int lock = ::open((root.string() + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock the PostgreSQL template");
    struct Unlock {
        int fd;
        ~Unlock() { ::close(fd); }
    } unlock{lock};
    if (fs::exists(root / "ready"))
        return data;
    // Without the ready marker, data may be left over from an initdb that was cut short, and
    // initdb refuses a folder that is not empty.
    fs::remove_all(data);
    GiveTo(root, runAs);
    const fs::path log = root / "initdb.log";
    const int status = Wait(Spawn({(bin / "initdb").string(), "-D", data.string(), "-U", "quorvane", "--auth=trust",
                                   "--no-sync", "-E", "UTF8", "--no-locale"},
                                  log, runAs));
    if (status != 0)
        throw std::runtime_error("initdb failed:\n" + ReadFile(log));
    // Written last, so the marker exists only after initdb has succeeded.
    std::ofstream(root / "ready") << "ok\n";
    return data;
}

} // namespace

PostgresCluster& PostgresCluster::Shared()
{
    static PostgresCluster cluster;
    return cluster;
}

PostgresCluster::PostgresCluster()
{
    const fs::path bin = BinDir();
    const RunAs runAs = Unprivileged();
    const fs::path source = Template(bin, runAs);

    char pattern[] = "/tmp/quorvane-postgres-XXXXXX";
    if (!::mkdtemp(pattern))
        throw std::runtime_error("cannot make a folder for PostgreSQL");
    folder = pattern;
    const fs::path data = fs::path(folder) / "data";
    fs::copy(source, data, fs::copy_options::recursive);
    // PostgreSQL refuses to start on a data folder that is open to other users. This and the
    // change of owner must come before Launch.
    fs::permissions(data, fs::perms::owner_all, fs::perm_options::replace);
    GiveTo(folder, runAs);

    Launch(true);
}

// With newPort, up to three attempts are made, each on a fresh port; otherwise there is one
// attempt on the current port, so URLs already handed out stay valid. serverPid must be negative
// on entry, or the loop is skipped and nothing starts.
void PostgresCluster::Launch(bool newPort)
{
    const fs::path bin = BinDir();
    const RunAs runAs = Unprivileged();
    const fs::path data = fs::path(folder) / "data";
    const fs::path log = fs::path(folder) / "postgres.log";
    for (int attempt = 0; attempt < (newPort ? 3 : 1) && serverPid < 0; ++attempt) {
        if (newPort)
            port = FreeLoopbackPort();
        const pid_t pid = Spawn({(bin / "postgres").string(), "-D", data.string(), "-c", "listen_addresses=127.0.0.1",
                                 "-c", "port=" + std::to_string(port), "-c", "unix_socket_directories=" + folder,
                                 "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off",
                                 "-c", "max_connections=300", "-c", "shared_buffers=32MB"},
                                log, runAs);
        // A server that is still starting does not answer PQPING_OK, so it is asked every 20 ms
        // for up to 30 seconds. The wait ends early if the child exits.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            if (PQping(AdminUrl().c_str()) == PQPING_OK) {
                serverPid = pid;
                break;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid)
                break; // the port was taken after all: try another
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (serverPid < 0) {
            ::kill(pid, SIGKILL);
            waitpid(pid, nullptr, WNOHANG);
        }
    }
    if (serverPid < 0) {
        const std::string text = ReadFile(log);
        // On the first start the exception leaves the constructor, so the destructor will not run
        // and the folder has to be removed here. The log was read beforehand because it lies in
        // that folder.
        if (newPort)
            fs::remove_all(folder);
        throw std::runtime_error("PostgreSQL did not start:\n" + text);
    }
}

void PostgresCluster::Restart()
{
    if (serverPid > 0) {
        ::kill(serverPid, SIGINT); // fast shutdown: every client connection is cut
        // The old server must be gone before the next one starts, since both use the same data
        // folder and port.
        Wait(serverPid);
        serverPid = -1;
    }
    Launch(false);
}

PostgresCluster::~PostgresCluster()
{
    if (serverPid > 0) {
        ::kill(serverPid, SIGINT); // fast shutdown
        Wait(serverPid);
    }
    // With an error code remove_all reports failure without throwing, which matters in a
    // destructor.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

std::string PostgresCluster::AdminUrl() const
{
    return "postgresql://quorvane@127.0.0.1:" + std::to_string(port) + "/postgres";
}

// The counter is raised before use and Restart does not reset it, so names run test_1, test_2 and
// so on without clashing with schemas that outlived a restart.
std::string PostgresCluster::FreshSchemaUrl()
{
    const std::string schema = "test_" + std::to_string(++schemas);
    PGconn* admin = PQconnectdb(AdminUrl().c_str());
    PGresult* result = PQexec(admin, ("CREATE SCHEMA " + schema).c_str());
    const bool created = PQresultStatus(result) == PGRES_COMMAND_OK;
    // Copied before PQfinish, which frees the connection that owns the message.
    const std::string error = PQerrorMessage(admin);
    PQclear(result);
    PQfinish(admin);
    if (!created)
        throw std::runtime_error("cannot create a schema: " + error);
    // %3D is an encoded equals sign, so the first URL passes the server the option
    // -csearch_path=test_1, and unqualified table names resolve to that schema on each connection
    // made with it.
    return AdminUrl() + "?options=-csearch_path%3D" + schema;
}
