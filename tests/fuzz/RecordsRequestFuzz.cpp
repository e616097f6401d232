// The records server's reading of a request target: the query keys decoded, the request checked, the
// target as logged, and the names it accepts written back into the XML answer and the page.

#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "server/RecordsPage.h"
#include "server/RecordsQuery.h"
#include "server/RecordsRequest.h"
#include "server/RecordsXml.h"

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

std::vector<std::string_view> Pairs(std::string_view query)
{
    std::vector<std::string_view> pairs;
    while (true) {
        const auto end = query.find('&');
        pairs.push_back(query.substr(0, end));
        if (end == std::string_view::npos)
            return pairs;
        query.remove_prefix(end + 1);
    }
}

// Escaped text is markup-free for a strict parser too: no bracket or quote, and every "&" starts
// one of the entities the escaper writes. (pugixml itself would also read a lone "&" as text.)
void RequireEscaped(std::string_view escaped, std::initializer_list<std::string_view> entities)
{
    Require(escaped.find_first_of("<>\"'") == std::string_view::npos);
    for (auto at = escaped.find('&'); at != std::string_view::npos; at = escaped.find('&', at + 1)) {
        bool known = false;
        for (const auto entity : entities)
            known = known || escaped.substr(at, entity.size()) == entity;
        Require(known);
    }
}

// A name the server accepted reads back as the same text from the XML answer and is inert on the page.
void RequireWrittenAsText(const std::string& name, const std::string& description)
{
    const RecordEntry entry{7, "fuzz-id", name, description, 12};
    const std::string xml = RecordsXml::Table({entry}, "fuzz-id");
    pugi::xml_document document;
    // Whitespace-only text is kept: a name of spaces is a name.
    Require(static_cast<bool>(document.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata)));
    const auto record = document.child("records").child("record");
    Require(std::string(record.child("username").text().get()) == name);
    Require(std::string(record.child("username").attribute("selected").value()) == "true");
    Require(std::string(record.child("description").text().get()) == description);
    Require(!record.next_sibling());

    RequireEscaped(RecordsXml::Escape(name), {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"});
    const std::string escaped = RecordsPage::Escape(name);
    RequireEscaped(escaped, {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"});
    Require(RecordsPage::Render({{"EN", {entry}}}).find(escaped) != std::string::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto target = FuzzSupport::AsText(data, size);

    // The log line: printable ASCII only, bounded, and no signature in it.
    const std::string logged = RecordsQuery::Loggable(target);
    Require(logged.size() <= RecordsQuery::LoggedLength + 5);
    for (const char c : logged)
        Require(c > 0x20 && c < 0x7F && c != '"' && c != '\\');
    const auto start = target.find('?');
    if (start != std::string_view::npos && logged.size() < RecordsQuery::LoggedLength) {
        const auto pairs = Pairs(target.substr(start + 1));
        const auto shown = Pairs(std::string_view(logged).substr(logged.find('?') + 1));
        Require(pairs.size() == shown.size());
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto decoded = RecordsQuery::Decode("?" + std::string(pairs[i]));
            const bool signature = decoded.size() == 1 && decoded.begin()->first == "hash";
            Require(!signature || shown[i] == "hash=-");
        }
    }

    const auto query = RecordsQuery::Decode(target);
    const auto parsed = RecordsRequest::Parse(query);
    if (const auto* request = std::get_if<RecordsRequest>(&parsed)) {
        Require(RecordsRules::IsKnownGameName(request->gameName) && RecordsRules::IsKnownGameType(request->gameType));
        if (request->IsSigned()) {
            Require(RecordsRules::IsValidUserId(request->userId));
            RequireWrittenAsText(request->userName,
                                 request->action == RecordsAction::Store ? request->description : request->userName);
        }
        if (!request->scoreText.empty())
            Require(RecordsRules::ParseScore(request->scoreText) == request->score);
    } else {
        Require(!std::get<std::string>(parsed).empty());
    }

    // The input itself as a score and as a name.
    if (const auto score = RecordsRules::ParseScore(target)) {
        Require(*score >= 0);
        const auto digits = target.find_first_not_of('0');
        Require(std::to_string(*score) == (digits == std::string_view::npos ? "0" : target.substr(digits)));
    }
    if (RecordsRules::IsValidDisplayText(target, RecordsRules::MaxUserNameCodePoints * 4))
        RequireWrittenAsText(std::string(target), std::string(target));
    return 0;
}
