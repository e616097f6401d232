#pragma once
// The platform preferences: string entries by key that survive the process. Reads are served from
// memory. Set and DeleteKey change the memory at once; Save makes every earlier change durable, so a
// process killed at any moment after Save returned finds all of it again on the next start.
// Backed by one SQLite database in WAL mode, set up whole under another name and then renamed, so a
// process killed during a first launch never leaves half a store. The WAL is folded back into the
// database by a thread of its own, so it stays within a few hundred KB and a save on the caller's thread
// pays for a checkpoint only when the writes never pause.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Preferences {
public:
    // Opens (or creates) the store in this file. A store that cannot be opened or read logs an error
    // and works from memory only, so the game goes on.
    explicit Preferences(const std::filesystem::path& file);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // The process-wide store, "preferences.sqlite" in the data directory, opened on first use.
    static Preferences& Default();
    // Closes the process-wide store (saving it) so that the next Default() opens it anew, for example
    // after the data directory moved.
    static void ResetDefault();

    std::optional<std::string> GetString(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback) const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes every change since the last save in one transaction. Returns false on failure; the first
    // failure is logged with its reason, repeats only when saving works again and fails anew.
    bool Save();
    // Takes back every change since the last save, as if it had never been made.
    void DiscardPending();
    // Every key, in no particular order.
    std::vector<std::string> Keys() const;

    // Why changes cannot reach the disk (a read-only file, a file of another program, a failed save),
    // or empty while saving works.
    const std::string& SaveProblem() const;
    // True the first time it is asked after a save problem arose, so the player is told only once.
    bool TakeSaveProblemNotice();
    // Why the store was found older than it was last saved (a damaged WAL, of which a copy is kept), or
    // empty. Saving goes on.
    const std::string& RestoreProblem() const;
    // True the first time it is asked after the store was found older, so the player is told only once.
    bool TakeRestoreProblemNotice();
    // Asks the background thread to fold the WAL into the database now.
    void RequestCheckpoint();

    const std::filesystem::path& File() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Engine
