/*
 * Answers questions about the machine and the user: a hashed identifier, the account name and the
 * language. The machine id path and the account override live in one mutex-guarded object, which
 * the setters change and the identifier and account getters read. The language comes from
 * environment variables, cut down to a language code and looked up in a table. ProcessState
 * receives functions that put the overrides and the vibration notice back to their starting state.
 */
#include "platform/services/Device.h"

#include "platform/services/Application.h"
#include "platform/services/Crypto.h"
#include "platform/services/Log.h"
#include "platform/services/ProcessState.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace Engine {
namespace {

const std::filesystem::path DefaultMachineIdFile = "/etc/machine-id";

struct MachineIdSource {
    std::mutex mutex;
    std::filesystem::path file = DefaultMachineIdFile;
    std::string account; // empty: the running user
};

// The reset takes the mutex too, as it writes the same fields as the setters. It restores the
// fields one by one because a std::mutex cannot be assigned.
MachineIdSource& Source()
{
    static MachineIdSource source;
    static const ProcessState::Registration registration{"Device machine id", [] {
        std::lock_guard lock(source.mutex);
        source.file = DefaultMachineIdFile;
        source.account.clear();
    }};
    return source;
}

// The second erase searches from the back; base() turns the reverse iterator into the position
// just after the last kept character. Text of nothing but spaces becomes empty in the first erase,
// and the second then has an empty range.
std::string Trimmed(std::string text)
{
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    return text;
}

std::string ReadMachineId(const std::filesystem::path& file)
{
    // A machine id is 32 hex digits; the cap only keeps a misdirected path (a device file) from
    // reading forever.
    constexpr std::streamsize MaximumLength = 4096;
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return {};
    std::string text(static_cast<std::size_t>(MaximumLength), '\0');
    stream.read(text.data(), MaximumLength);
    // A file shorter than the buffer sets the stream's fail bit, yet gcount still tells how many
    // bytes arrived. Cutting to that count drops the zero padding, which would otherwise enter the
    // hash.
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    // The line break that ends such a file must not become part of the identifier.
    return Trimmed(std::move(text));
}

// Keys are lower case, as the lookup lowers its input first. Several codes may share a language:
// "nb", "nn" and "no" are all Norwegian, and "iw" is the older code for "he", as "in" is for "id".
const std::pair<std::string_view, SystemLanguage> LanguageCodes[] = {
    {"en", SystemLanguage::English},    {"ru", SystemLanguage::Russian},    {"uk", SystemLanguage::Ukrainian},
    {"be", SystemLanguage::Belarusian}, {"de", SystemLanguage::German},     {"fr", SystemLanguage::French},
    {"es", SystemLanguage::Spanish},    {"pt", SystemLanguage::Portuguese}, {"it", SystemLanguage::Italian},
    {"nl", SystemLanguage::Dutch},      {"pl", SystemLanguage::Polish},     {"cs", SystemLanguage::Czech},
    {"sk", SystemLanguage::Slovak},     {"hu", SystemLanguage::Hungarian},  {"ro", SystemLanguage::Romanian},
    {"bg", SystemLanguage::Bulgarian},  {"sr", SystemLanguage::Serbian},    {"hr", SystemLanguage::Croatian},
    {"sl", SystemLanguage::Slovenian},  {"el", SystemLanguage::Greek},      {"tr", SystemLanguage::Turkish},
    {"sv", SystemLanguage::Swedish},    {"nb", SystemLanguage::Norwegian},  {"nn", SystemLanguage::Norwegian},
    {"no", SystemLanguage::Norwegian},  {"da", SystemLanguage::Danish},     {"fi", SystemLanguage::Finnish},
    {"is", SystemLanguage::Icelandic},  {"et", SystemLanguage::Estonian},   {"lv", SystemLanguage::Latvian},
    {"lt", SystemLanguage::Lithuanian}, {"ca", SystemLanguage::Catalan},    {"eu", SystemLanguage::Basque},
    {"ar", SystemLanguage::Arabic},     {"he", SystemLanguage::Hebrew},     {"iw", SystemLanguage::Hebrew},
    {"hi", SystemLanguage::Hindi},      {"id", SystemLanguage::Indonesian}, {"in", SystemLanguage::Indonesian},
    {"th", SystemLanguage::Thai},       {"vi", SystemLanguage::Vietnamese}, {"ko", SystemLanguage::Korean},
    {"zh", SystemLanguage::Chinese},    {"ja", SystemLanguage::Japanese},
};

// Skips empty entries: "::de:en" loses one colon per pass and yields "de". The result is a view
// into the list, not a copy.
std::string_view FirstNonEmptyEntry(std::string_view list)
{
    while (!list.empty()) {
        const auto colon = list.find(':');
        const auto entry = list.substr(0, colon);
        if (!entry.empty())
            return entry;
        if (colon == std::string_view::npos)
            break;
        list.remove_prefix(colon + 1);
    }
    return {};
}

// A LANGUAGE made only of colons has no usable entry and falls through to the locale variables.
// The view points into the environment, so use it before the environment is changed.
std::string_view LocaleFromEnvironment()
{
    if (const char* list = std::getenv("LANGUAGE"); list && *list)
        if (auto entry = FirstNonEmptyEntry(list); !entry.empty())
            return entry;
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable); value && *value)
            return value;
    return {};
}

} // namespace

std::string Device::UniqueIdentifier()
{
    // The path is copied inside its own scope so that the lock is gone before the file is read and
    // before Account() runs. Account() locks the same mutex, which is not recursive, so holding it
    // here would deadlock.
    std::filesystem::path file;
    {
        auto& source = Source();
        std::lock_guard lock(source.mutex);
        file = source.file;
    }
    const auto machineId = ReadMachineId(file);
    if (machineId.empty()) {
        Log::Warning("Device: no machine id in " + file.string() + "; the unique identifier is empty");
        return {};
    }
    // The order of the parts and the ":" are part of the identifier; changing either gives a
    // different hash for the same player.
    return Crypto::Sha1Hex(machineId + Application::Identifier() + ":" + Account());
}

std::string Device::Account()
{
    {
        auto& source = Source();
        std::lock_guard lock(source.mutex);
        if (!source.account.empty())
            return source.account;
    }
    return std::to_string(::getuid());
}

void Device::SetAccount(std::string name)
{
    auto& source = Source();
    std::lock_guard lock(source.mutex);
    source.account = std::move(name);
}

void Device::SetMachineIdFile(const std::filesystem::path& file)
{
    auto& source = Source();
    std::lock_guard lock(source.mutex);
    source.file = file.empty() ? DefaultMachineIdFile : file;
}

Engine::SystemLanguage Device::LanguageOfLocale(std::string_view locale)
{
    // language[_territory][.codeset][@modifier], or a BCP 47 tag such as "pt-BR".
    const auto end = locale.find_first_of("_-.@");
    // "pt_BR.UTF-8" is cut at index 2 to "pt", and "C.UTF-8" becomes "C". With no separator, `end`
    // is npos and the whole name is kept.
    const auto language = locale.substr(0, end);
    // Tested before lowering, so only these exact spellings count as the default locale.
    if (language.empty() || language == "C" || language == "POSIX")
        return SystemLanguage::English;
    std::string code;
    for (char c : language)
        code.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    for (const auto& [known, value] : LanguageCodes)
        if (code == known)
            return value;
    return SystemLanguage::Unknown;
}

Engine::SystemLanguage Device::SystemLanguage() { return LanguageOfLocale(LocaleFromEnvironment()); }

bool Device::IsMobilePlatform() { return false; }

void Device::Vibrate(int milliseconds)
{
    static std::atomic<bool> reported = false;
    static const ProcessState::Registration registration{"Device vibration report", [] { reported = false; }};
    // A request of zero or less stops at the first test and does not use up the single report;
    // exchange lets just one of several threads log it.
    if (milliseconds > 0 && !reported.exchange(true))
        Log::Info("Device: vibration is not available on this platform");
}

} // namespace Engine
