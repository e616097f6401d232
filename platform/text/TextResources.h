#pragma once
// Named text assets shipped with the game, in the assets folder's resources/. A name is the file's
// path below that folder without its extension ("state_questions" finds state_questions.json).

#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class TextResources {
public:
    // The file's bytes unchanged. The first of .json, .txt, .xml, .bytes that exists wins.
    // nullopt, with a log line, when nothing by that name is shipped or the name is not a plain
    // relative name (absolute, containing "..", or containing a NUL).
    [[nodiscard]] static std::optional<std::string> Load(std::string_view name);
};

} // namespace Engine
