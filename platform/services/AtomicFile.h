#pragma once
// Files replaced whole: a reader (or the next launch after a crash or power loss) finds either the old
// contents or the new, never a torn file. The new contents go to a file of their own beside the target,
// which reaches the disk before it takes the target's name; the folder is synced after the rename so
// the name stays too.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::AtomicFile {

// Writes `contents` over `file` (making its folder if needed). Returns the reason on failure, when the
// file keeps what it held and no temporary file is left behind.
[[nodiscard]] std::optional<std::string> Write(const std::filesystem::path& file, std::string_view contents);

// Gives a finished file beside the target the target's name, durably. For files another writer makes
// (a database set up under a name of its own). On failure `finished` is removed and the target kept.
[[nodiscard]] std::optional<std::string> Publish(const std::filesystem::path& finished, const std::filesystem::path& file);

} // namespace Engine::AtomicFile
