/*
 * Keeps named values in the preferences, with names and values enciphered under one key from the
 * settings; only the key check entry is stored as it is. Typed setters format a value to text and
 * hand it to WriteText, and typed getters parse what ReadText returns. Both paths first ask
 * KeyAccepted, so a file found to be written under another key is neither read nor changed. A
 * write saves at once unless a WriteBatch is alive; then the outermost batch saves or discards the
 * pending writes when it ends.
 */
#include "core/DataStore.h"

#include <cctype>
#include <exception>
#include <stdexcept>

#include "core/Encryptors/Encryptor.h"
#include "core/NumberText.h"
#include "platform/services/Crypto.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"
#include "platform/services/ProcessState.h"
#include "platform/services/Settings.h"

namespace CORE {
namespace {

constexpr const char* CipherKeySetting = "PreferenceCipherKey";

// '#' is outside the Base64 alphabet, so no ciphered name can ever take this key.
constexpr const char* KeyCheckEntry = "#KeyCheck";

// A digest, not the key ciphered with itself: a known text XORed with the key would hand the key out.
std::string KeyCheckValue(std::string_view key)
{
    return Engine::Crypto::Sha1Hex("Quorvane preference key check\n" + std::string(key));
}

int batchDepth = 0;
const Engine::ProcessState::Registration registration{"DataStore write batches", [] { batchDepth = 0; }};

// Empty parts are kept: "1,,2" gives three parts and an empty text gives one, which is why the
// callers test for empty text first. The parts are views into text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Nothing is escaped, so a string element must not contain a comma, or it reads back as more than
// one.
template <class List, class Format> std::string Join(const List& values, Format format)
{
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0)
            text.push_back(',');
        text += format(values[i]);
    }
    return text;
}

// Bytes from 0x80 up fail on either kind of platform: they are negative where char is signed and
// above 0x7E where it is not.
bool IsPrintableAscii(std::string_view text)
{
    for (char c : text)
        if (c < 0x20 || c > 0x7E)
            return false;
    return true;
}

} // namespace

// The one place the cipher key is fetched. Read once per store instance: entries written under one key
// are unreadable under another, so a key must not change while a store works.
const std::string& DataStore::CipherKey()
{
    // After a throw the member is still empty, so the next call reads the setting again. Once
    // filled it is returned without another look, and the error about its form is logged at most
    // once.
    if (cipherKey.empty()) {
        cipherKey = Engine::Settings::Get(CipherKeySetting);
        if (cipherKey.empty())
            throw std::runtime_error("DataStore: the setting PreferenceCipherKey is empty; nothing can be stored");
        if (cipherKey.size() != 16 || !IsPrintableAscii(cipherKey))
            Engine::Log::Error("DataStore: the setting PreferenceCipherKey is not 16 printable ASCII characters");
    }
    return cipherKey;
}

namespace {

// Whether a ciphered entry key deciphers to a name under this key. Our names are identifiers, which
// another key turns into bytes that are hardly ever all letters, digits and '_'.
bool DeciphersToAName(const std::string& entryKey, const std::string& key)
{
    std::string name;
    try {
        name = Encryptors::Encryptor::Decrypt(entryKey, key);
    } catch (const std::invalid_argument&) {
        // Text that Decrypt rejects counts as not being a name, rather than as an error for the
        // caller.
        return false;
    }
    if (name.empty())
        return false;
    // The cast is needed because isalnum is undefined for negative char values.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-' && c != ' ')
            return false;
    return true;
}

DataStore::KeyCheck CheckKeyOf(Engine::Preferences& preferences, const std::string& key)
{
    if (const auto stored = preferences.GetString(KeyCheckEntry))
        return *stored == KeyCheckValue(key) ? DataStore::KeyCheck::Matches : DataStore::KeyCheck::Mismatch;
    // A store from before the check entry: its names tell whether it was written under this key.
    const auto keys = preferences.Keys();
    if (keys.empty())
        return DataStore::KeyCheck::NothingStored;
    // One name that does not decipher is enough for a mismatch. When all of them do, the result is
    // NothingStored, which KeyAccepted lets pass just like an empty store.
    for (const auto& entryKey : keys)
        if (!DeciphersToAName(entryKey, key))
            return DataStore::KeyCheck::Mismatch;
    return DataStore::KeyCheck::NothingStored;
}

} // namespace

// Reads the setting directly instead of through CipherKey, so an empty key comes back as NoKey and
// not as an exception.
DataStore::KeyCheck DataStore::CheckCipherKey()
{
    const std::string key = Engine::Settings::Get(CipherKeySetting);
    if (key.empty())
        return KeyCheck::NoKey;
    return CheckKeyOf(Engine::Preferences::Default(), key);
}

DataStore::WriteBatch::WriteBatch() : exceptions(std::uncaught_exceptions()) { ++batchDepth; }

DataStore::WriteBatch::~WriteBatch()
{
    // An inner batch leaves the decision to the outermost one: with two nested, the depth falls
    // from 2 to 1 to 0, and only the last step saves or discards.
    if (--batchDepth > 0)
        return;
    auto& preferences = Engine::Preferences::Default();
    // A higher count than at construction means an exception is unwinding through this batch, so
    // the pending writes are dropped. Comparing counts, instead of testing for zero, lets a batch
    // created during some other unwinding still save: 1 at the start and 1 at the end is a normal
    // finish.
    if (std::uncaught_exceptions() > exceptions)
        preferences.DiscardPending();
    else
        (void)preferences.Save(); // a failed save is logged by the preferences
}

bool DataStore::InBatch() { return batchDepth > 0; }

// Asked on every operation, not remembered: the preferences may be reopened on another file.
bool DataStore::KeyAccepted()
{
    auto& preferences = Engine::Preferences::Default();
    if (keyCheckValue.empty())
        keyCheckValue = KeyCheckValue(CipherKey());
    const auto stored = preferences.GetString(KeyCheckEntry);
    // Without a check entry the stored names are tried instead, and only a mismatch refuses. An
    // empty store has to be accepted, or the first write could never happen.
    if (stored ? *stored == keyCheckValue : CheckKeyOf(preferences, CipherKey()) != KeyCheck::Mismatch)
        return true;
    if (!mismatchLogged)
        Engine::Log::Error("DataStore: " + preferences.File().string() +
                           " was written under another preference cipher key; it is neither read nor written");
    mismatchLogged = true;
    return false;
}

const std::string& DataStore::EntryKey(std::string_view name)
{
    // Every read and write names its entry, and enciphering the name each time cost more than the read.
    const auto found = entryKeys.find(name);
    if (found != entryKeys.end())
        return found->second;
    // A program that makes up names as it goes gets no cache beyond this many.
    constexpr std::size_t MostNamesKept = 1024;
    if (entryKeys.size() >= MostNamesKept) {
        // This reference is good only until the next uncached name overwrites the member, so it
        // must be used before another name is asked for.
        uncachedEntryKey = Encryptors::Encryptor::Encrypt(name, CipherKey());
        return uncachedEntryKey;
    }
    return entryKeys.emplace(std::string(name), Encryptors::Encryptor::Encrypt(name, CipherKey())).first->second;
}

std::optional<std::string> DataStore::ReadText(std::string_view name)
{
    if (!KeyAccepted())
        return std::nullopt;
    const auto entry = Engine::Preferences::Default().GetString(EntryKey(name));
    if (!entry)
        return std::nullopt;
    return Encryptors::Encryptor::Decrypt(*entry, CipherKey());
}

// Only an entry that cannot be deciphered is softened into an absent one; the runtime_error for an
// empty key still reaches the caller. The defaultText is just wording for the log.
std::optional<std::string> DataStore::ReadTextLeniently(std::string_view name, const char* defaultText)
{
    try {
        return ReadText(name);
    } catch (const std::invalid_argument&) {
        Engine::Log::Warning("DataStore: the entry of \"" + std::string(name) +
                             "\" cannot be deciphered; it reads as " + defaultText);
        return std::nullopt;
    }
}

void DataStore::WriteText(std::string_view name, std::string_view text)
{
    if (!KeyAccepted())
        return;
    auto& preferences = Engine::Preferences::Default();
    // The check entry goes in with the first accepted write, after KeyAccepted has filled
    // keyCheckValue and refused a mismatched file. From then on the digest is compared and no
    // names need deciphering.
    if (!preferences.HasKey(KeyCheckEntry))
        preferences.SetString(KeyCheckEntry, keyCheckValue);
    preferences.SetString(EntryKey(name), Encryptors::Encryptor::Encrypt(text, CipherKey()));
    // A failed save is logged by the preferences; the value stays in memory for the next save.
    if (!InBatch())
        (void)preferences.Save();
}

// Rewrites the whole entry: adding 3 to "1,2" gives "1,2,3", while an absent or empty entry
// becomes the element alone, without a leading comma. An entry that cannot be deciphered throws
// before anything is written.
void DataStore::Append(std::string_view name, std::string_view element)
{
    const auto text = ReadText(name).value_or("");
    WriteText(name, text.empty() ? std::string(element) : text + "," + std::string(element));
}

std::string DataStore::GetString(std::string_view name) { return ReadText(name).value_or(""); }

std::optional<std::vector<std::string>> DataStore::GetStringArray(std::string_view name)
{
    const auto text = ReadText(name);
    if (!text)
        return std::nullopt;
    std::vector<std::string> values;
    if (!text->empty())
        for (auto part : Split(*text, ','))
            values.emplace_back(part);
    return values;
}

int DataStore::GetInt(std::string_view name)
{
    const auto text = ReadTextLeniently(name, "0");
    return text ? NumberText::TryParseInt(*text).value_or(0) : 0;
}

// Lets a caller tell a stored 0 from a value that is absent or does not parse, which GetInt
// reports as 0 alike.
std::optional<int> DataStore::TryGetInt(std::string_view name)
{
    const auto text = ReadTextLeniently(name, "absent");
    return text ? NumberText::TryParseInt(*text) : std::nullopt;
}

std::optional<std::vector<int>> DataStore::GetIntArray(std::string_view name)
{
    const auto text = ReadText(name);
    if (!text)
        return std::nullopt;
    std::vector<int> values;
    if (!text->empty())
        for (auto part : Split(*text, ','))
            values.push_back(NumberText::ParseInt(part));
    return values;
}

std::optional<Int2DArray> DataStore::GetInt2DArray(std::string_view name)
{
    const auto text = ReadText(name);
    if (!text)
        return std::nullopt;
    if (text->empty())
        return Int2DArray();
    std::vector<std::vector<std::string_view>> rows;
    for (auto row : Split(*text, ';'))
        rows.push_back(Split(row, ','));
    // The first row sets the width: "1,2;3,4" makes a 2 by 2 matrix, while "1,2;3" throws at row
    // 1.
    const auto columns = rows.front().size();
    Int2DArray matrix(static_cast<int>(rows.size()), static_cast<int>(columns));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            if (c >= rows[r].size())
                throw std::out_of_range("DataStore: row " + std::to_string(r) + " of \"" + std::string(name) +
                                        "\" is shorter than the first row");
            matrix(static_cast<int>(r), static_cast<int>(c)) = NumberText::ParseInt(rows[r][c]);
        }
    return matrix;
}

float DataStore::GetFloat(std::string_view name)
{
    const auto text = ReadTextLeniently(name, "0");
    return text ? NumberText::TryParseFloat(*text).value_or(0.0f) : 0.0f;
}

bool DataStore::GetBool(std::string_view name)
{
    const auto text = ReadTextLeniently(name, "false");
    // Only the exact text SetBool writes for true counts; other text reads as false.
    return text && *text == "true";
}

void DataStore::SetString(std::string_view name, std::string_view value) { WriteText(name, value); }

void DataStore::SetStringArray(std::string_view name, const std::vector<std::string>& values)
{
    WriteText(name, Join(values, [](const std::string& value) -> const std::string& { return value; }));
}

// A missing list deletes the entry, while an empty one stores empty text, so GetStringArray
// returns nullopt for the first and an empty list for the second.
void DataStore::SetStringArray(std::string_view name, const std::optional<std::vector<std::string>>& values)
{
    if (values)
        SetStringArray(name, *values);
    else
        Delete(name);
}

void DataStore::SetInt(std::string_view name, int value) { WriteText(name, NumberText::FormatInt(value)); }

void DataStore::SetIntArray(std::string_view name, const std::vector<int>& values)
{
    WriteText(name, Join(values, NumberText::FormatInt));
}

void DataStore::SetIntArray(std::string_view name, const std::optional<std::vector<int>>& values)
{
    if (values)
        SetIntArray(name, *values);
    else
        Delete(name);
}

void DataStore::SetInt2DArray(std::string_view name, const Int2DArray& values)
{
    std::string text;
    // A matrix without rows or columns becomes empty text, which GetInt2DArray turns back into a
    // default-constructed matrix.
    if (values.Rows() > 0 && values.Columns() > 0)
        for (int r = 0; r < values.Rows(); ++r) {
            if (r > 0)
                text.push_back(';');
            for (int c = 0; c < values.Columns(); ++c) {
                if (c > 0)
                    text.push_back(',');
                text += NumberText::FormatInt(values(r, c));
            }
        }
    WriteText(name, text);
}

void DataStore::SetInt2DArray(std::string_view name, const std::optional<Int2DArray>& values)
{
    if (values)
        SetInt2DArray(name, *values);
    else
        Delete(name);
}

void DataStore::AddToIntArray(std::string_view name, int value) { Append(name, NumberText::FormatInt(value)); }

void DataStore::AddToStringArray(std::string_view name, std::string_view value) { Append(name, value); }

void DataStore::SetFloat(std::string_view name, float value) { WriteText(name, NumberText::FormatFloat(value)); }

void DataStore::SetBool(std::string_view name, bool value) { WriteText(name, value ? "true" : "false"); }

bool DataStore::ContainsKey(std::string_view name)
{
    // Under a mismatched key every name is reported as absent, in line with what the getters
    // return.
    return KeyAccepted() && Engine::Preferences::Default().HasKey(EntryKey(name));
}

void DataStore::Delete(std::string_view name)
{
    if (KeyAccepted())
        Engine::Preferences::Default().DeleteKey(EntryKey(name));
}

} // namespace CORE
