#include "server/RecordsQuery.h"

#include <httplib.h>

namespace RecordsQuery {
namespace {

// Calls visit(pair) for every "&"-separated pair of the query (the part after the first "?").
template <typename Visit>
void EachPair(std::string_view query, Visit visit)
{
    while (true) {
        const auto end = query.find('&');
        visit(query.substr(0, end));
        if (end == std::string_view::npos)
            return;
        query.remove_prefix(end + 1);
    }
}

} // namespace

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
        const auto equals = pair.find('=');
        const std::string key(pair.substr(0, equals));
        const std::string value(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
        query.emplace(httplib::detail::decode_url(key, true), httplib::detail::decode_url(value, true));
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
            const bool signature = httplib::detail::decode_url(std::string(pair.substr(0, pair.find('='))), true) == "hash";
            shown += signature ? std::string_view("hash=-") : pair;
        });
    }
    std::string safe;
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x21 || byte >= 0x7F || byte == '"' || byte == '\\') {
            static constexpr char Hex[] = "0123456789abcdef";
            safe += '%';
            safe += Hex[byte >> 4];
            safe += Hex[byte & 0x0F];
        } else {
            safe += c;
        }
        if (safe.size() >= LoggedLength) {
            safe += "...";
            break;
        }
    }
    return safe;
}

} // namespace RecordsQuery
