#include "platform/text/Localization.h"

#include "platform/services/Log.h"
#include "platform/services/Paths.h"
#include "platform/services/ProcessState.h"
#include "platform/text/TextLanguage.h"
#include "platform/text/TextResources.h"

#include <nlohmann/json.hpp>
#include <unicode/fmtable.h>
#include <unicode/locid.h>
#include <unicode/msgfmt.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace Engine {
namespace {

constexpr std::string_view TableName = "localization";
constexpr std::string_view RememberedFileName = "language";

// ICU locale names of the language codes, in the same order.
constexpr std::array<const char*, Localization::LanguageCodes.size()> IcuLocales = {
    "en", "ru", "de", "es", "pt_BR", "fr", "it", "pl", "ar", "ja"};
constexpr std::array<std::string_view, Localization::LanguageCodes.size()> LanguageTags = {
    "en", "ru", "de", "es", "pt-BR", "fr", "it", "pl", "ar", "ja"};

using Texts = std::array<std::string, Localization::LanguageCodes.size()>; // "" where a language has none

struct LocalizationState {
    std::mutex mutex;

    bool tableLoaded = false;
    std::filesystem::path tableAssetsDir;
    std::map<std::string, Texts, std::less<>> terms;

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

std::optional<std::size_t> IndexOf(std::string_view code)
{
    for (std::size_t i = 0; i < Localization::LanguageCodes.size(); ++i)
        if (Localization::LanguageCodes[i] == code)
            return i;
    return std::nullopt;
}

constexpr std::size_t EnglishIndex = 0;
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

// The table read in one pass straight into the terms, without a document in between: at start-up the
// table is the largest file the game reads. It reads as a document of std::map objects would: the last
// of two rows with one term wins whole, and so does the last of two texts in one language; what the
// rows get wrong is reported in the sorted order of terms and, within a row, of language codes.
class TableReader {
public:
    using Terms = std::map<std::string, Texts, std::less<>>;

    explicit TableReader(Terms& terms) : terms(terms) {}

    // Reads the text; false with the reason in `problem` when it is not JSON or not an object of rows.
    // Only on success are the warnings logged; the terms are then complete.
    bool Read(const std::string& text, std::string& problem)
    {
        const bool parsed = nlohmann::json::sax_parse(text, this);
        if (!parsed || !topIsObject) {
            problem = !parsed ? "is not valid JSON (" + error + ")" : "is not a JSON object of terms";
            terms.clear();
            return false;
        }
        for (const auto& term : repeated)
            Log::Warning("Localization: the term \"" + term + "\" has more than one row; the last one is used");
        std::set<std::string, std::less<>> reportedLanguages;
        for (const auto& [term, faults] : rowFaults) {
            if (faults.shape == Shape::EmptyTerm) {
                Log::Warning("Localization: a row of the table has an empty term; it is skipped");
                continue;
            }
            if (faults.shape == Shape::NotObject) {
                Log::Warning("Localization: the row \"" + term + "\" is not an object of texts by language; it is skipped");
                continue;
            }
            for (const auto& [code, known] : faults.codes) {
                if (!known) {
                    if (reportedLanguages.insert(code).second)
                        Log::Warning("Localization: the table has texts in the unknown language \"" + code +
                                     "\" (first in \"" + term + "\"); they are ignored");
                } else {
                    Log::Warning("Localization: the " + code + " text of \"" + term + "\" is not a string; it is ignored");
                }
            }
        }
        return true;
    }

    // The reader's callbacks. `depth` counts the containers open around the event: 0 the document,
    // 1 the table's members (rows), 2 a row's members (texts), deeper only inside a text that is not one.
    bool null() { return Scalar(); }
    bool boolean(bool) { return Scalar(); }
    bool number_integer(nlohmann::json::number_integer_t) { return Scalar(); }
    bool number_unsigned(nlohmann::json::number_unsigned_t) { return Scalar(); }
    bool number_float(nlohmann::json::number_float_t, const std::string&) { return Scalar(); }
    bool binary(nlohmann::json::binary_t&) { return Scalar(); }
    bool string(std::string& value)
    {
        if (depth == 2 && rowIsObject) {
            if (const auto index = IndexOf(code)) {
                row[*index] = std::move(value);
                notString[*index] = false;
                return true;
            }
        }
        return Scalar();
    }
    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& name)
    {
        if (depth == 1) {
            // Every row read so far is a term or has its fault noted (an empty or non-object one).
            if (terms.count(name) || rowFaults.count(name))
                repeated.push_back(name);
            term = std::move(name);
        } else if (depth == 2) {
            code = std::move(name);
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& exception)
    {
        error = exception.what();
        return false;
    }

private:
    enum class Shape { Object, EmptyTerm, NotObject };
    struct RowFaults {
        Shape shape = Shape::Object;
        std::map<std::string, bool> codes; // the codes with a fault: true a known one whose text is no string
    };

    // A value that is not a container: the document, a row or a text.
    bool Scalar()
    {
        if (depth == 0)
            topIsObject = false;
        else if (depth == 1)
            EndRow(false);
        else if (depth == 2)
            NotAText();
        return true;
    }
    bool Open(bool object)
    {
        if (depth == 0) {
            topIsObject = object;
        } else if (depth == 1) {
            if (object)
                StartRow();
            else
                EndRow(false);
        } else if (depth == 2) {
            NotAText();
        }
        ++depth;
        return true;
    }
    bool Close()
    {
        --depth;
        if (depth == 1 && rowIsObject)
            EndRow(true);
        return true;
    }

    void StartRow()
    {
        rowIsObject = true;
        row = Texts{};
        notString.fill(false);
        unknownCodes.clear();
    }
    void NotAText()
    {
        if (!rowIsObject)
            return;
        if (const auto index = IndexOf(code)) {
            row[*index].clear();
            notString[*index] = true;
        } else {
            unknownCodes.insert(code);
        }
    }
    // The row of `term` is complete: it replaces whatever an earlier row of the same term left.
    void EndRow(bool object)
    {
        rowIsObject = false;
        rowFaults.erase(term);
        if (term.empty()) {
            rowFaults[term].shape = Shape::EmptyTerm;
            return;
        }
        if (!object) {
            terms.erase(term);
            rowFaults[term].shape = Shape::NotObject;
            return;
        }
        terms.insert_or_assign(term, std::move(row));
        RowFaults faults;
        for (auto& unknown : unknownCodes)
            faults.codes.emplace(unknown, false);
        for (std::size_t i = 0; i < notString.size(); ++i)
            if (notString[i])
                faults.codes.emplace(std::string(Localization::LanguageCodes[i]), true);
        if (!faults.codes.empty())
            rowFaults.emplace(term, std::move(faults));
    }

    Terms& terms;
    int depth = 0;
    bool topIsObject = false;
    std::string error;
    std::vector<std::string> repeated;
    std::map<std::string, RowFaults, std::less<>> rowFaults;

    std::string term;
    std::string code;
    bool rowIsObject = false;
    Texts row;
    std::array<bool, Localization::LanguageCodes.size()> notString{};
    std::set<std::string> unknownCodes;
};

void LoadTable(LocalizationState& state)
{
    state.tableLoaded = true;
    state.tableAssetsDir = Paths::AssetsDir();
    state.terms.clear();

    const auto text = TextResources::Load(TableName);
    if (!text) {
        Log::Error("Localization: the table \"" + std::string(TableName) + "\" is missing; every term shows its key");
        return;
    }
    std::string problem;
    if (!TableReader(state.terms).Read(*text, problem))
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
    if (!std::filesystem::exists(file, error) && !error)
        return std::nullopt;
    // Longer than any code: a file that holds more is not ours to trust.
    constexpr std::streamsize MaximumLength = 32;
    std::string text(static_cast<std::size_t>(MaximumLength), '\0');
    std::ifstream stream;
    if (std::filesystem::is_regular_file(file, error)) {
        stream.open(file, std::ios::binary);
        stream.read(text.data(), MaximumLength);
    }
    if (!stream.is_open() || stream.bad()) {
        Log::Warning("Localization: cannot read the remembered language in " + file.string() +
                     "; the system language is used");
        return std::nullopt;
    }
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(stream.gcount(), 0)));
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
    state.languageLoaded = true;
    state.languageDataDir = dataDir;
    state.remembered = ReadRememberedLanguage(dataDir / RememberedFileName);
    if (state.remembered) {
        state.language = *state.remembered;
        Log::Info("Localization: the language is " + std::string(Localization::LanguageCodes[state.language]) +
                  ", as chosen before");
    } else {
        state.language = IndexOf(Localization::LanguageForSystem(Device::SystemLanguage())).value_or(EnglishIndex);
        Log::Info("Localization: the language is " + std::string(Localization::LanguageCodes[state.language]) +
                  ", from the system language");
    }
    TextLanguage::SetInterface(LanguageTags[state.language]);
}

// Writes a temporary file beside the target and renames it over the target, so a process killed midway
// leaves either the old choice or the new one, never a torn file. Returns the reason on failure.
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& file, std::string_view contents)
{
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return error.message();
    auto temporary = file;
    temporary += ".tmp";
    const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0)
        return std::strerror(errno);
    auto fail = [&](int code) {
        ::close(descriptor);
        ::unlink(temporary.c_str());
        return std::optional<std::string>(std::strerror(code));
    };
    while (!contents.empty()) {
        const auto written = ::write(descriptor, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::fsync(descriptor) != 0)
        return fail(errno);
    if (::close(descriptor) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::strerror(code);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporary.c_str());
        return std::strerror(code);
    }
    // Makes the rename itself durable; a folder that cannot be synced still holds the new file.
    if (const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

void ReportOnce(LocalizationState& state, std::size_t language, std::string_view term, const std::string& message)
{
    std::string key(Localization::LanguageCodes[language]);
    key.push_back('\n');
    key.append(term);
    if (state.reportedMisses.insert(std::move(key)).second)
        Log::Warning(message);
}

std::string UpperCase(std::string_view text, const char* icuLocale)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        Log::Warning("Localization: a text of " + std::to_string(text.size()) + " bytes is too long to upper-case");
        return std::string(text);
    }
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toUpper(icu::Locale(icuLocale));
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

} // namespace

std::string Localization::Translate(std::string_view term)
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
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
    if (!texts[EnglishIndex].empty()) {
        ReportOnce(state, language, term,
                   "Localization: the term \"" + std::string(term) + "\" has no " + code + " text; the English one is shown");
        return texts[EnglishIndex];
    }
    const std::string missing = language == EnglishIndex ? "no EN text" : "neither " + code + " nor EN text";
    ReportOnce(state, language, term,
               "Localization: the term \"" + std::string(term) + "\" has " + missing + "; its key is shown");
    return std::string(term);
}

std::string Localization::TranslateCount(std::string_view term, long long count)
{
    const std::string text = Translate(term);
    std::size_t language;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        language = state.language;
    }
    if (text.size() <= static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        // Latin digits in every language, as the rest of the game writes its numbers.
        const icu::Locale locale((std::string(IcuLocales[language]) + "@numbers=latn").c_str());
        UErrorCode status = U_ZERO_ERROR;
        UParseError where{};
        const auto pattern = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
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
        ReportOnce(state, language, std::string(term) + "\ncount",
                   "Localization: the " + std::string(LanguageCodes[language]) + " text of \"" + std::string(term) +
                       "\" is not a valid count message (" + u_errorName(status) + "); the plain number is shown");
    }
    std::string plain = text;
    const std::string number = std::to_string(count);
    for (std::size_t at = plain.find("{0}"); at != std::string::npos; at = plain.find("{0}", at + number.size()))
        plain.replace(at, 3, number);
    return plain;
}

std::string_view Localization::LanguageTag(std::string_view code)
{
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
    std::string_view previous;
    std::string_view current;
    {
        std::lock_guard lock(state.mutex);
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
        if (state.remembered != index) {
            const auto file = state.languageDataDir / RememberedFileName;
            if (const auto failure = WriteFileAtomically(file, std::string(current) + "\n")) {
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
    static const ProcessState::Registration registration{"Localization::LanguageChanged", [] { event.DisconnectAll(); }};
    return event;
}

std::string Localization::ToUpper(std::string_view text)
{
    std::size_t language;
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        EnsureLanguage(state);
        language = state.language;
    }
    return UpperCase(text, IcuLocales[language]);
}

std::string Localization::ToUpper(std::string_view text, std::string_view languageCode)
{
    if (const auto index = IndexOf(languageCode))
        return UpperCase(text, IcuLocales[*index]);
    {
        auto& state = State();
        std::lock_guard lock(state.mutex);
        if (state.reportedCaseLanguages.insert(std::string(languageCode)).second)
            Log::Warning("Localization: unknown language code \"" + Printable(languageCode) +
                         "\" for upper case; the English rules are used");
    }
    return UpperCase(text, IcuLocales[EnglishIndex]);
}

void Localization::Reload()
{
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.tableLoaded = false;
    state.terms.clear();
    state.languageLoaded = false;
    state.remembered.reset();
    state.reportedMisses.clear();
    state.reportedCaseLanguages.clear();
}

} // namespace Engine
