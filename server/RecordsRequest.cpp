/*
 * Turns decoded query keys into a checked RecordsRequest, or into a short reason for refusing
 * them. Parse first settles which action is asked for, since that decides which further keys are
 * needed, then takes each key through Find and tests it with the RecordsRules functions. The first
 * failing check ends the parse. The signature itself is only carried along here, because checking
 * it needs the salt and sometimes the stored score, both held by the server.
 */
#include "server/RecordsRequest.h"

#include <array>
#include <charconv>
#include <limits>

namespace RecordsRules {
namespace {

// This order is also the order of the page's sections, through GameTypes.
constexpr const char* KnownGameTypes[] = {"EN", "RU", "DE", "ES", "PT_BR", "FR", "IT", "PL", "AR", "JA"};

// Decodes one UTF-8 sequence at text[index], advancing index; nullopt when it is not well formed
// (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& index)
{
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    // The caller must keep index below the size of the text; the first byte is read without a
    // check.
    const unsigned char lead = byte(index);
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++index;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2; value = lead & 0x1F; minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3; value = lead & 0x0F; minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4; value = lead & 0x07; minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused before its later bytes are read.
    if (index + length > text.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(index + i);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (next & 0x3F);
    }
    // "minimum" is the smallest value that needs this many bytes. C0 AF would decode to 0x2F,
    // which fits in one byte, so it is below 0x80 and refused.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    index += length;
    return value;
}

bool IsRefusedCodePoint(char32_t c)
{
    // Tab and line breaks are below 0x20 and so refused as well, which keeps names and
    // descriptions on one line.
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFE || c == 0xFFFF;
}

bool IsBidiControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsSpace(char32_t c)
{
    // The zero-width 0x200B and 0xFEFF are counted as spaces, so a name made of them alone is not
    // taken as visible.
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

} // namespace

bool IsValidUserName(std::string_view text)
{
    // This must come first: it proves that the whole text decodes, and the loop below dereferences
    // each code point without testing it.
    if (!IsValidDisplayText(text, MaxUserNameCodePoints))
        return false;
    bool visible = false;
    for (std::size_t index = 0; index < text.size();) {
        const char32_t c = *NextCodePoint(text, index);
        if (IsBidiControl(c))
            return false;
        visible = visible || !IsSpace(c);
    }
    return visible;
}

bool IsKnownGameName(std::string_view name)
{
    return name == "quorvane";
}

bool IsKnownGameType(std::string_view type)
{
    for (const char* known : KnownGameTypes)
        if (type == known)
            return true;
    return false;
}

const char* const* GameTypes(std::size_t& count)
{
    count = std::size(KnownGameTypes);
    // The array is static, so the caller may keep the pointer; count tells where it ends.
    return KnownGameTypes;
}

bool IsValidUserId(std::string_view id)
{
    // Length is counted in bytes, which equals characters here since the allowed ones are all
    // ASCII.
    if (id.empty() || id.size() > MaxUserIdLength)
        return false;
    for (const char c : id) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (!allowed)
            return false;
    }
    return true;
}

std::optional<std::int32_t> ParseScore(std::string_view text)
{
    // The largest accepted score, 2147483647, has ten digits. Leading zeros are accepted within
    // that length, so "007" gives 7.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    // The digits are checked by hand because from_chars would accept a leading minus sign.
    for (const char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Ten digits always fit the 64-bit value, so 2147483648 is parsed correctly and then refused
    // by the comparison instead of wrapping.
    if (error != std::errc() || end != text.data() + text.size() || value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool IsValidDisplayText(std::string_view text, std::size_t maxCodePoints)
{
    std::size_t index = 0;
    std::size_t count = 0;
    while (index < text.size()) {
        const auto codePoint = NextCodePoint(text, index);
        // The count grows only for a code point that passed the other tests, and the text is
        // refused at the first one past the limit, without decoding the rest.
        if (!codePoint || IsRefusedCodePoint(*codePoint) || ++count > maxCodePoints)
            return false;
    }
    return count > 0;
}

} // namespace RecordsRules

namespace {

// The single value of a key: nullopt when absent, "" with twice=true when repeated.
struct Lookup {
    // For a repeated key this holds the first of its values, so callers have to look at "repeated"
    // before using it.
    std::optional<std::string> value;
    bool repeated = false;
};

Lookup Find(const std::multimap<std::string, std::string>& query, const std::string& key)
{
    const auto [first, last] = query.equal_range(key);
    Lookup lookup;
    // Returning here also keeps std::next below from stepping past the end of an empty range.
    if (first == last)
        return lookup;
    lookup.value = first->second;
    lookup.repeated = std::next(first) != last;
    return lookup;
}

} // namespace

std::variant<RecordsRequest, std::string> RecordsRequest::Parse(const std::multimap<std::string, std::string>& query)
{
    using namespace RecordsRules;
    RecordsRequest request;

    int actions = 0;
    for (const auto& [key, action] : std::array<std::pair<const char*, RecordsAction>, 3>{
             {{"storerecord", RecordsAction::Store}, {"getrecords", RecordsAction::Table}, {"getplace", RecordsAction::Place}}}) {
        // Only the presence of an action key counts, not its value.
        if (query.count(key) > 0) {
            request.action = action;
            ++actions;
        }
    }
    if (actions == 0)
        return std::string("no storerecord, getrecords or getplace key");
    if (actions > 1)
        return std::string("more than one of storerecord, getrecords and getplace");

    std::string reason;
    // Copies a key that occurs exactly once. On failure it sets "reason" and leaves the target
    // untouched, so each caller can return "reason" at once.
    const auto take = [&](const char* key, std::string& into) {
        const Lookup lookup = Find(query, key);
        if (!lookup.value) {
            reason = std::string("missing key ") + key;
            return false;
        }
        if (lookup.repeated) {
            reason = std::string("repeated key ") + key;
            return false;
        }
        into = *lookup.value;
        return true;
    };

    if (!take("gamename", request.gameName))
        return reason;
    if (!IsKnownGameName(request.gameName))
        return std::string("unknown gamename");
    if (!take("gametype", request.gameType))
        return reason;
    if (!IsKnownGameType(request.gameType))
        return std::string("unknown gametype");

    // The score's text is kept beside its number because the signature covers the text as sent:
    // "007" and "7" are the same score but sign differently.
    if (request.action == RecordsAction::Place || request.action == RecordsAction::Store) {
        if (!take("record", request.scoreText))
            return reason;
        const auto score = ParseScore(request.scoreText);
        if (!score)
            return std::string("record is not a non-negative 32-bit decimal");
        request.score = *score;
    }
    // A place request ends here, so its user fields and hash stay empty and any such keys sent
    // with it are not checked.
    if (request.action == RecordsAction::Place)
        return request;

    if (!take("userid", request.userId))
        return reason;
    if (!IsValidUserId(request.userId))
        return std::string("userid must be 1 to 64 of A-Z a-z 0-9 -");
    if (!take("username", request.userName))
        return reason;
    // IsValidUserName repeats this test; making it separately first gives a bad length or encoding
    // its own reason.
    if (!IsValidDisplayText(request.userName, MaxUserNameCodePoints))
        return std::string("username must be 1 to 32 characters of UTF-8 text without control characters");
    if (!IsValidUserName(request.userName))
        return std::string("username must have a letter or sign besides spaces and no direction controls");
    if (!take("hash", request.hash))
        return reason;

    if (request.action == RecordsAction::Store) {
        if (!take("description", request.description))
            return reason;
        if (!IsValidDisplayText(request.description, MaxDescriptionCodePoints))
            return std::string("description must be 1 to 64 characters of UTF-8 text without control characters");
    } else {
        // The table request is signed over a score it does not send; a client may add it as
        // "record", otherwise the server checks against the player's stored best.
        if (query.count("record") > 0) {
            if (!take("record", request.scoreText))
                return reason;
            const auto score = ParseScore(request.scoreText);
            if (!score)
                return std::string("record is not a non-negative 32-bit decimal");
            request.score = *score;
        }
    }
    return request;
}
