/*
 * Looks up term texts in the current language and keeps track of which language that is. All state
 * sits in one LocalizationState behind a mutex; public methods that need it take the lock, then
 * call EnsureTable or EnsureLanguage, which load on first use or when the directory has changed.
 * The language comes from the remembered file or else from the system, and SetLanguage replaces
 * it, writes the file and raises LanguageChanged once the lock is released. The mutex is not
 * recursive, so helpers that take the state expect it to be held already, and public methods that
 * lock must not be called while holding it.
 */
#include "platform/text/Localization.h"

#include "platform/services/AtomicFile.h"
#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"
#include "platform/text/LocalizationTable.h"
#include "platform/text/TextCase.h"
#include "platform/text/TextLanguage.h"
#include "platform/text/TextResources.h"

#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string>

namespace Engine {
namespace {

constexpr std::string_view TableName = "localization";
constexpr std::string_view RememberedFileName = "language";

// ICU locale names of the language codes, in the same order.
constexpr std::array<const char*, Localization::LanguageCodes.size()> IcuLocales = {
    "en", "ru", "de", "es", "pt_BR", "fr", "it", "pl", "ar", "ja"};
// Matched to LanguageCodes by position, like IcuLocales: a new language needs its entry at the
// same index in all three arrays. These are the hyphenated tags handed to TextLanguage and
// returned by LanguageTag.
constexpr std::array<std::string_view, Localization::LanguageCodes.size()> LanguageTags = {
    "en", "ru", "de", "es", "pt-BR", "fr", "it", "pl", "ar", "ja"};

// The directories record where the table and the language were loaded from, so a move can be
// noticed. `language` is an index into LanguageCodes and into each term's texts. `remembered` is
// what the file is known to hold, which differs from `language` when the system language is
// followed or a write has failed.
struct LocalizationState {
    std::mutex mutex;

    bool tableLoaded = false;
    std::filesystem::path tableAssetsDir;
    LocalizationTable::Terms terms;

    bool languageLoaded = false;
    std::filesystem::path languageDataDir;
    std::size_t language = 0;
    std::optional<std::size_t> remembered;

    std::set<std::string, std::less<>> reportedMisses;
    std::set<std::string, std::less<>> reportedCaseLanguages;
};

LocalizationState& State()
{
    static LocalizationState state;
    // The callback puts every field except the mutex back to its initial value, so a field added
    // to the state needs a line here. It takes the lock itself and must not run while the lock is
    // held.
    static const ProcessState::Registration registration{"Localization", [] {
        std::lock_guard lock(state.mutex);
        state.tableLoaded = false;
        state.tableAssetsDir.clear();
        state.terms.clear();
        state.languageLoaded = false;
        state.languageDataDir.clear();
        state.language = 0;
        state.remembered.reset();
        state.reportedMisses.clear();
        state.reportedCaseLanguages.clear();
    }};
    return state;
}

std::optional<std::size_t> IndexOf(std::string_view code) { return LocalizationTable::LanguageIndex(code); }

constexpr std::size_t EnglishIndex = 0;
// Ties the index used for fallback texts to the public fallback code, so reordering the codes
// cannot silently change the fallback language.
static_assert(Localization::LanguageCodes[EnglishIndex] == Localization::FallbackLanguage);

// Text from files goes into the log; keep control bytes and stray encodings out of it.
std::string Printable(std::string_view text)
{
    std::string result;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        result.push_back(byte >= 0x20 && byte < 0x7f ? c : '?');
    }
    return result;
}

void LoadTable(LocalizationState& state)
{
    // Set before reading, so a missing or broken table is reported once and not read again on
    // every lookup. Another attempt needs Reload, the registered reset or a changed assets
    // directory.
    state.tableLoaded = true;
    state.tableAssetsDir = Paths::AssetsDir();
    state.terms.clear();

    const auto text = TextResources::Load(TableName);
    if (!text) {
        Log::Error("Localization: the table \"" + std::string(TableName) + "\" is missing; every term shows its key");
        return;
    }
    std::string problem;
    if (!LocalizationTable::Read(*text, state.terms, problem))
        Log::Error("Localization: the table \"" + std::string(TableName) + "\" " + problem + "; every term shows its key");
}

void EnsureTable(LocalizationState& state)
{
    if (!state.tableLoaded || state.tableAssetsDir != Paths::AssetsDir())
        LoadTable(state);
}

std::optional<std::size_t> ReadRememberedLanguage(const std::filesystem::path& file)
{
    std::error_code error;
    // No file is the normal case before the player has chosen, so it passes without a warning.
    // When the check itself fails, `error` is set and the code goes on to the warning below.
    if (!std::filesystem::exists(file, error) && !error)
        return std::nullopt;
    // Longer than any code: a file that holds more is not ours to trust.
    constexpr std::streamsize MaximumLength = 32;
    std::string text(static_cast<std::size_t>(MaximumLength), '\0');
    std::ifstream stream;
    // Anything but a regular file, such as a directory of that name, leaves the stream closed and
    // is reported as unreadable.
    if (std::filesystem::is_regular_file(file, error)) {
        stream.open(file, std::ios::binary);
        stream.read(text.data(), MaximumLength);
    }
    // A file shorter than the buffer sets the end and fail bits, which is expected here; only
    // bad() means a real read error. gcount() then gives the length actually read.
    if (!stream.is_open() || stream.bad()) {
        Log::Warning("Localization: cannot read the remembered language in " + file.string() +
                     "; the system language is used");
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
    // SetLanguage ends the file with a newline, so the blanks around the code are trimmed: "RU\n"
    // has first 0 and last 1, which leaves "RU".
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    const auto code = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    if (auto index = IndexOf(code))
        return index;
    Log::Warning("Localization: the remembered language \"" + Printable(code) + "\" in " + file.string() +
                 " is not a language code; the system language is used");
    return std::nullopt;
}

void EnsureLanguage(LocalizationState& state)
{
    const auto dataDir = Paths::DataDir();
    if (state.languageLoaded && state.languageDataDir == dataDir)
        return;
    // Set before the file is read, so an unreadable file is warned about once and not at every
    // call.
    state.languageLoaded = true;
    state.languageDataDir = dataDir;
    state.remembered = ReadRememberedLanguage(dataDir / RememberedFileName);
    if (state.remembered) {
        state.language = *state.remembered;
        Log::Info("Localization: the language is " + std::string(Localization::LanguageCodes[state.language]) +
                  ", as chosen before");
    } else {
        // `remembered` stays empty and nothing is written, so the next launch follows the system
        // language again.
        state.language = IndexOf(Localization::LanguageForSystem(Device::SystemLanguage())).value_or(EnglishIndex);
        Log::Info("Localization: the language is " + std::string(Localization::LanguageCodes[state.language]) +
                  ", from the system language");
    }
    // Keeps TextLanguage in step with the index; SetLanguage does the same when it changes the
    // index.
    TextLanguage::SetInterface(LanguageTags[state.language]);
}

void ReportOnce(LocalizationState& state, std::size_t language, std::string_view term, const std::string& message)
{
    // The key is the language code, a newline and the term, as in "DE\nstart", so the same term is
    // reported again under another language.
    std::string key(Localization::LanguageCodes[language]);
    key.push_back('\n');
    key.append(term);
    if (state.reportedMisses.insert(std::move(key)).second)
        Log::Warning(message);
}

} // namespace

std::string Localization::Translate(std::string_view term)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The table and the language load independently; both must be current before the language
    // index is used on a term's texts.
    EnsureTable(state);
    EnsureLanguage(state);
    const auto language = state.language;
    const std::string code(LanguageCodes[language]);
    const auto found = state.terms.find(term);
    if (found == state.terms.end()) {
        ReportOnce(state, language, term,
                   "Localization: unknown term \"" + std::string(term) + "\" (language " + code + "); its key is shown");
        return std::string(term);
    }
    const auto& texts = found->second;
    if (!texts[language].empty())
        return texts[language];
    // When English is the current language its text was already found empty above, so this falls
    // through to the key.
    if (!texts[EnglishIndex].empty()) {
        ReportOnce(state, language, term,
                   "Localization: the term \"" + std::string(term) + "\" has no " + code + " text; the English one is shown");
        return texts[EnglishIndex];
    }
    // Worded separately for English so the message does not name EN twice.
    const std::string missing = language == EnglishIndex ? "no EN text" : "neither " + code + " nor EN text";
    ReportOnce(state, language, term,
               "Localization: the term \"" + std::string(term) + "\" has " + missing + "; its key is shown");
    return std::string(term);
}

std::string Localization::TranslateCount(std::string_view term, long long count)
{
    // Called before taking the lock because Translate locks the mutex itself. It also loads the
    // language, so the index can be read below without EnsureLanguage.
    const std::string text = Translate(term);
    std::size_t language;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        language = state.language;
    }
    // ICU takes the length as a 32-bit integer; a longer text skips formatting and goes to the
    // plain replacement at the end.
    if (text.size() <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        // Latin digits in every language, as the rest of the game writes its numbers.
        const icu::Locale locale((std::string(IcuLocales[language]) + "@numbers=latn").c_str());
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        const auto pattern = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
        // A malformed pattern shows up in `status`, not as an exception, so formatting runs only
        // after success. Failure in either step ends in the same report and the plain number.
        icu::MessageFormat format(pattern, locale, where, status);
        const icu::Formattable arguments[] = {icu::Formattable(static_cast<int64_t>(count))};
        icu::UnicodeString formatted;
        icu::FieldPosition position;
        if (U_SUCCESS(status))
            format.format(arguments, 1, formatted, position, status);
        if (U_SUCCESS(status)) {
            std::string result;
            formatted.toUTF8String(result);
            return result;
        }
        auto& state = State();
        std::lock_guard lock(state.mutex);
        // The "\ncount" suffix keeps this report apart from a missing-text report for the same
        // term, so one does not silence the other.
        ReportOnce(state, language, std::string(term) + "\ncount",
                   "Localization: the " + std::string(LanguageCodes[language]) + " text of \"" + std::string(term) +
                       "\" is not a valid count message (" + u_errorName(status) + "); the plain number is shown");
    }
    std::string plain = text;
    const std::string number = std::to_string(count);
    // The search resumes after the inserted number: with count 12, "{0}/{0}" becomes "12/{0}", is
    // searched again from 2 and ends as "12/12".
    for (std::size_t at = plain.find("{0}"); at != std::string::npos; at = plain.find("{0}", at + number.size()))
        plain.replace(at, 3, number);
    return plain;
}

std::string_view Localization::LanguageTag(std::string_view code)
{
    // Reads only constant arrays, so no lock is needed and nothing is loaded.
    if (const auto index = IndexOf(code))
        return LanguageTags[*index];
    return LanguageTags[EnglishIndex];
}

bool Localization::HasTerm(std::string_view term)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    EnsureTable(state);
    return state.terms.find(term) != state.terms.end();
}

bool Localization::SetLanguage(std::string_view code)
{
    auto& state = State();
    // These views point into the constant LanguageCodes array, so they stay valid after the lock
    // is released.
    std::string_view previous;
    std::string_view current;
    {
        std::lock_guard lock(state.mutex);
        // Loads first so that `previous` is the language really in use, and so that a later first
        // load does not overwrite the new choice.
        EnsureLanguage(state);
        const auto index = IndexOf(code);
        if (!index) {
            Log::Warning("Localization: unknown language code \"" + Printable(code) + "\"; the language stays " +
                         std::string(LanguageCodes[state.language]));
            return false;
        }
        previous = LanguageCodes[state.language];
        current = LanguageCodes[*index];
        state.language = *index;
        TextLanguage::SetInterface(LanguageTags[state.language]);
        // Compared with the file's content, not with the current language. On a German system with
        // nothing remembered, SetLanguage("DE") still writes the file, although the language does
        // not change and no event is raised.
        if (state.remembered != index) {
            const auto file = state.languageDataDir / RememberedFileName;
            // On failure `remembered` keeps its old value, so choosing the same language again
            // retries the write. The call still returns true because the language is in effect for
            // this run.
            if (const auto failure = AtomicFile::Write(file, std::string(current) + "\n")) {
                Log::Error("Localization: cannot remember the language " + std::string(current) + " in " +
                           file.string() + " (" + *failure + "); it holds until the game closes");
            } else {
                state.remembered = index;
            }
        }
    }
    // Outside the lock: handlers refresh labels and so call Translate.
    if (current != previous)
        LanguageChanged().Raise(current, previous);
    return true;
}

std::string_view Localization::CurrentLanguage()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    EnsureLanguage(state);
    return LanguageCodes[state.language];
}

bool Localization::IsLanguageCode(std::string_view code) { return IndexOf(code).has_value(); }

std::string_view Localization::LanguageForSystem(SystemLanguage language)
{
    // Ukrainian and Belarusian systems get Russian; a system language without a case here gets the
    // fallback. The strings must match LanguageCodes, since EnsureLanguage looks them up there and
    // takes English when the lookup fails.
    switch (language) {
    case SystemLanguage::Russian:
    case SystemLanguage::Ukrainian:
    case SystemLanguage::Belarusian: return "RU";
    case SystemLanguage::German: return "DE";
    case SystemLanguage::French: return "FR";
    case SystemLanguage::Spanish: return "ES";
    case SystemLanguage::Portuguese: return "PT_BR";
    case SystemLanguage::Italian: return "IT";
    case SystemLanguage::Polish: return "PL";
    case SystemLanguage::Arabic: return "AR";
    case SystemLanguage::Japanese: return "JA";
    default: return FallbackLanguage;
    }
}

Event<std::string_view, std::string_view>& Localization::LanguageChanged()
{
    static Event<std::string_view, std::string_view> event;
    // The event lives outside LocalizationState and has its own registration, which drops all
    // subscribers when its callback runs.
    static const ProcessState::Registration registration{"Localization::LanguageChanged", [] { event.DisconnectAll(); }};
    return event;
}

std::string Localization::ToUpper(std::string_view text)
{
    // Only the index is copied under the lock; the conversion runs after it is released. The table
    // is not needed and is not loaded.
    std::size_t language;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        EnsureLanguage(state);
        language = state.language;
    }
    return TextCase::ToUpper(text, IcuLocales[language]);
}

std::string Localization::ToUpper(std::string_view text, std::string_view languageCode)
{
    // A known code needs neither the lock nor the current language. Only an unknown one touches
    // the shared state, to warn once for each such code.
    if (const auto index = IndexOf(languageCode))
        return TextCase::ToUpper(text, IcuLocales[*index]);
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        if (state.reportedCaseLanguages.insert(std::string(languageCode)).second)
            Log::Warning("Localization: unknown language code \"" + Printable(languageCode) +
                         "\" for upper case; the English rules are used");
    }
    return TextCase::ToUpper(text, IcuLocales[EnglishIndex]);
}

void Localization::Reload()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // Clearing the two flags is enough to force a fresh load, so the directories and the old
    // language index may stay: EnsureTable and EnsureLanguage overwrite them before use. If the
    // reloaded language differs from the old one, LanguageChanged is not raised.
    state.tableLoaded = false;
    state.terms.clear();
    state.languageLoaded = false;
    state.remembered.reset();
    state.reportedMisses.clear();
    state.reportedCaseLanguages.clear();
}

} // namespace Engine
