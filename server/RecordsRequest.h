#pragma once
// One request of the records protocol, read from its query keys and checked before anything is
// looked up or stored. Keys may come in any order; unknown keys are ignored; a known key given twice
// is refused, since the signature could otherwise cover one value while another is used.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

enum class RecordsAction { Store, Table, Place };

struct RecordsRequest {
    RecordsAction action = RecordsAction::Place;
    std::string gameName;
    std::string gameType;
    std::string userId;
    std::string userName;
    std::string hash;
    std::string scoreText;
    std::int32_t score = 0;
    std::string description;

    // The request, or the reason it is malformed (a short text naming the key).
    static std::variant<RecordsRequest, std::string> Parse(const std::multimap<std::string, std::string>& query);

    // Store and table requests carry a signature; the place request does not.
    bool IsSigned() const { return action != RecordsAction::Place; }
};

namespace RecordsRules {

inline constexpr std::size_t MaxUserIdLength = 64;
inline constexpr std::size_t MaxUserNameCodePoints = 32;
inline constexpr std::size_t MaxDescriptionCodePoints = 64;

bool IsKnownGameName(std::string_view name);
bool IsKnownGameType(std::string_view type);
// The game types in the order the records page shows them.
const char* const* GameTypes(std::size_t& count);
bool IsValidUserId(std::string_view id);
// A non-negative decimal within 32 bits.
std::optional<std::int32_t> ParseScore(std::string_view text);
// Valid UTF-8 of 1..maxCodePoints code points, none of them a control character or a non-character
// that XML cannot carry.
bool IsValidDisplayText(std::string_view text, std::size_t maxCodePoints);
// A name shown to other players: display text with at least one character that is not a space and
// no bidirectional controls, which would turn the rows around it.
bool IsValidUserName(std::string_view text);

} // namespace RecordsRules
