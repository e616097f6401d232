#include "platform/services/Application.h"

#include "platform/services/Log.h"
#include "platform/services/Settings.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace Engine {
namespace {

constexpr std::string_view DefaultUrlOpener = "xdg-open";

// Lower case; "" when the address does not start with a well-formed scheme (a letter, then letters,
// digits, "+", "-" or ".").
std::string SchemeOf(std::string_view url)
{
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme;
    for (char c : url.substr(0, colon)) {
        const auto byte = static_cast<unsigned char>(c);
        if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.')
            return {};
        scheme.push_back(static_cast<char>(std::tolower(byte)));
    }
    return scheme;
}

bool IsAllowedScheme(const std::string& scheme)
{
    return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "market";
}

bool HasControlCharacter(std::string_view url)
{
    return std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A desktop has no store app to take market: addresses, so they open the store's web page
// (StoreWebAddress): market://details?id=X -> {StoreWebAddress}/store/apps/details?id=X.
std::string DesktopAddress(std::string_view url)
{
    constexpr std::string_view Market = "market://";
    if (url.size() < Market.size() || SchemeOf(url) != "market" || url.substr(6, 3) != "://")
        return std::string(url);
    const std::string store = Settings::Has("StoreWebAddress") ? Settings::Get("StoreWebAddress") : "";
    const std::string storeScheme = SchemeOf(store);
    if (storeScheme != "https" && storeScheme != "http")
        return std::string(url);
    return store + "/store/apps/" + std::string(url.substr(Market.size()));
}

// The opener may run for as long as it likes (xdg-open can stay with the browser); a detached
// thread waits for it so that no zombie is left behind and the caller never blocks.
void ReapInBackground(pid_t child)
{
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

bool Spawn(const std::string& opener, std::string_view openerName, const std::string& url)
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    // The opener must not read the game's input nor inherit its signal handling.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    sigset_t noSignals;
    sigset_t allSignals;
    sigemptyset(&noSignals);
    sigfillset(&allSignals);
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
    // A new session keeps a browser started from a terminal alive when the game is interrupted there.
    flags |= POSIX_SPAWN_SETSID;
#endif
    posix_spawnattr_setflags(&attributes, flags);

    std::vector<char*> arguments{const_cast<char*>(opener.c_str()), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, opener.c_str(), &actions, &attributes, arguments.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        Log::Error("Application: cannot start the URL opener " + std::string(openerName) + ": " + std::strerror(result));
        return false;
    }
    ReapInBackground(child);
    return true;
}

} // namespace

std::string Application::Identifier() { return Settings::Get("ApplicationIdentifier"); }

std::string Application::ProductName() { return "Quorvane"; }

std::string Application::Version() { return QUORVANE_VERSION; }

bool Application::OpenURL(std::string_view url)
{
    if (HasControlCharacter(url)) {
        Log::Warning("Application: refused to open an address with control characters");
        return false;
    }
    // Addresses are often built from settings, so only the scheme goes to the log.
    if (const auto scheme = SchemeOf(url); !IsAllowedScheme(scheme)) {
        Log::Warning("Application: refused to open an address with " +
                     (scheme.empty() ? std::string("no scheme") : "the scheme \"" + scheme + "\"") +
                     ": only http, https, mailto and market addresses are opened");
        return false;
    }
    const std::string address = DesktopAddress(url);
    if (Settings::Has("UrlOpener"))
        return Spawn(Settings::Get("UrlOpener"), "of the setting UrlOpener", address);
    return Spawn(std::string(DefaultUrlOpener), DefaultUrlOpener, address);
}

} // namespace Engine
