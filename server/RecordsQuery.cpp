/*
 * Reads the query of a request target in two ways: Decode gives the decoded keys and values for
 * the request parser, and Loggable gives a line for the access log. Both cut the query into pairs
 * with EachPair and decode with DecodeText, so the log recognises a key just as the parser does.
 * The functions keep no state, and malformed escapes are kept as text rather than reported.
 */
#include "server/RecordsQuery.h"


namespace RecordsQuery {
namespace {

// Calls visit(pair) for every "&"-separated pair of the query (the part after the first "?").
template <typename Visit>
void EachPair(std::string_view query, Visit visit)
{
    while (true) {
        const auto end = query.find('&');
        // The visitor also gets empty pieces: "a&&b" gives "a", "" and "b", and an empty query
        // gives one "". When no "&" is left, substr runs to the end of the text.
        visit(query.substr(0, end));
        if (end == std::string_view::npos)
            return;
        query.remove_prefix(end + 1);
    }
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Since 0 is a valid digit, failure needs a negative value.
    return -1;
}

// The value of `count` hexadecimal digits at text[at], or -1.
long HexNumber(std::string_view text, std::size_t at, std::size_t count)
{
    // An escape cut off by the end of the text, such as "%4", fails here before a digit is read.
    if (at + count > text.size())
        return -1;
    long value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}

void AppendUtf8(std::string& out, unsigned long code)
{
    // Three bytes are enough, because the caller passes at most four hexadecimal digits, that is
    // 0xFFFF. For example 0x41F becomes D0 9F: 0xC0 | 0x10, then 0x80 | 0x1F. Surrogate codes are
    // encoded like the rest, and the text checks of RecordsRules refuse them later.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

std::string DecodeText(std::string_view text, bool plusAsSpace)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // "%u" is tested before "%xx". If its four digits are bad, control drops to the last line
        // of the loop, which keeps the "%" and goes on with the "u" as plain text.
        if (c == '%' && i + 1 < text.size() && text[i + 1] == 'u') {
            if (const long code = HexNumber(text, i + 2, 4); code >= 0) {
                AppendUtf8(decoded, static_cast<unsigned long>(code));
                // Five here and one from the loop step over the six characters of "%u041F".
                i += 5;
                continue;
            }
        } else if (c == '%') {
            if (const long byte = HexNumber(text, i + 1, 2); byte >= 0) {
                decoded += static_cast<char>(byte);
                i += 2;
                continue;
            }
        } else if (c == '+' && plusAsSpace) {
            decoded += ' ';
            continue;
        }
        decoded += c;
    }
    return decoded;
}

std::multimap<std::string, std::string> Decode(std::string_view target)
{
    std::multimap<std::string, std::string> query;
    const auto start = target.find('?');
    if (start == std::string_view::npos)
        return query;
    // The library's own parameters keep "+", which would turn the game's spaces into plus signs.
    EachPair(target.substr(start + 1), [&query](std::string_view pair) {
        if (pair.empty())
            return;
        // The pair is split at its first "=" before decoding, so "a=b=c" has the value "b=c", and
        // an escaped "%3D" or "%26" remains part of the text.
        const auto equals = pair.find('=');
        const std::string key(pair.substr(0, equals));
        const std::string value(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        query.emplace(DecodeText(key, true), DecodeText(value, true));
    });
    return query;
}

std::string Loggable(std::string_view target)
{
    const auto start = target.find('?');
    std::string shown(target.substr(0, start));
    if (start != std::string_view::npos) {
        shown += '?';
        bool first = true;
        EachPair(target.substr(start + 1), [&](std::string_view pair) {
            if (!first)
                shown += '&';
            first = false;
            // The key as the server reads it, so an escaped spelling of "hash" is hidden too.
            const bool signature = DecodeText(pair.substr(0, pair.find('=')), true) == "hash";
            shown += signature ? std::string_view("hash=-") : pair;
        });
    }
    std::string safe;
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        // The space counts as unprintable here (0x20 is below 0x21) and becomes "%20", so the
        // target stays one field of the log line. A "%" already in the target is copied as it is.
        if (byte < 0x21 || byte >= 0x7F || byte == '"' || byte == '\\') {
            static constexpr char Hex[] = "0123456789abcdef";
            safe += '%';
            safe += Hex[byte >> 4];
            safe += Hex[byte & 0x0F];
        } else {
            safe += c;
        }
        // The length is tested after each whole character or escape, so the text can pass the
        // limit by two before the dots: 511 + 3 = 514.
        if (safe.size() >= LoggedLength) {
            safe += "...";
            break;
        }
    }
    return safe;
}

} // namespace RecordsQuery
