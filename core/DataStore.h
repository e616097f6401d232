#pragma once
// Typed values by name over the platform preferences, every name and value ciphered (Encryptor) with
// the build's preference cipher key. Nothing is cached: every read goes to the preferences and every
// write is saved to disk at once, so state survives the process being killed between two writes.
// Deletions are not saved by themselves; they reach the disk with the next write.
//
// Values carry no type tag: read a name with the type it was written with. Arrays are one text, so
// appending rewrites the whole text.
//
// Errors reach the caller: std::invalid_argument for an entry that is not Base64 and for an array or
// matrix element that is not an integer, std::out_of_range for an element outside int and for a
// matrix row shorter than the first. GetInt, GetFloat and GetBool never fail: they log an entry they
// cannot decipher and read their default.
//
// Several writes that must reach the disk together (one answer of the game) go in a WriteBatch:
//
//   {
//       CORE::DataStore::WriteBatch batch;
//       store.SetInt("FinanceCount", 40);
//       store.SetInt("DaysPerGameCount", 3);
//   }   // saved here, in one transaction: a killed process keeps all of them or none
//
// The store remembers its cipher key: a check entry written with the first save. Under any other key
// it refuses: nothing is read (every name reads as absent) and nothing is written, so entries are
// never mixed under two keys. CheckCipherKey lets a program refuse to start instead.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Int2DArray.h"
#include "core/SingletonGameObject.h"

namespace CORE {

class DataStore : public SingletonGameObject<DataStore> {
public:
    enum class KeyCheck {
        Matches,       // the store was written under this key
        NothingStored, // a fresh store: the check is written with the first save
        Mismatch,      // the store was written under another key
        NoKey,         // the settings hold no key: nothing can be read or written
    };
    // Compares the key of the settings with the store in the data directory; only reads. Without a key
    // it does not open the store at all.
    static KeyCheck CheckCipherKey();

    // Writes made while a batch lives (on any store instance) are saved once, when the outermost batch
    // ends. A batch ended by an exception takes its writes back.
    class WriteBatch {
    public:
        WriteBatch();
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        int exceptions;
    };
    static bool InBatch();

    std::string GetString(std::string_view name);
    std::optional<std::vector<std::string>> GetStringArray(std::string_view name);
    int GetInt(std::string_view name);
    // Strict: empty when the name is absent, cannot be deciphered or does not hold an integer.
    std::optional<int> TryGetInt(std::string_view name);
    std::optional<std::vector<int>> GetIntArray(std::string_view name);
    std::optional<Int2DArray> GetInt2DArray(std::string_view name);
    float GetFloat(std::string_view name);
    bool GetBool(std::string_view name);

    void SetString(std::string_view name, std::string_view value);
    // An absent array (std::nullopt) deletes the entry.
    void SetStringArray(std::string_view name, const std::vector<std::string>& values);
    void SetStringArray(std::string_view name, const std::optional<std::vector<std::string>>& values);
    void SetInt(std::string_view name, int value);
    void SetIntArray(std::string_view name, const std::vector<int>& values);
    void SetIntArray(std::string_view name, const std::optional<std::vector<int>>& values);
    void SetInt2DArray(std::string_view name, const Int2DArray& values);
    void SetInt2DArray(std::string_view name, const std::optional<Int2DArray>& values);
    void AddToIntArray(std::string_view name, int value);
    void AddToStringArray(std::string_view name, std::string_view value);
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);

    bool ContainsKey(std::string_view name);
    void Delete(std::string_view name);

private:
    const std::string& CipherKey();
    // False (and logged once) when the store belongs to another key.
    bool KeyAccepted();
    // The enciphered entry name, worked out once per name (names are few and fixed); valid until the
    // next call.
    const std::string& EntryKey(std::string_view name);
    std::optional<std::string> ReadText(std::string_view name);
    std::optional<std::string> ReadTextLeniently(std::string_view name, const char* defaultText);
    void WriteText(std::string_view name, std::string_view text);
    void Append(std::string_view name, std::string_view element);

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::string cipherKey;
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> entryKeys;
    std::string uncachedEntryKey;
    std::string keyCheckValue;
    bool mismatchLogged = false;
};

} // namespace CORE
