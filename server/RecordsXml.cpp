/*
 * Builds the XML answer as plain text. Table passes the entries to Rows, which escapes the name
 * and description, and Document then puts the root element around the result without looking
 * inside it.
 */
#include "server/RecordsXml.h"

namespace RecordsXml {

std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    // One pass over the original text, so the ampersands it adds are not escaped a second time.
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string Rows(const std::vector<RecordEntry>& entries, std::string_view requesterUserId)
{
    std::string xml;
    // The 160 bytes per row are only an estimate to save reallocations; longer rows still fit
    // because the string grows.
    xml.reserve(entries.size() * 160);
    for (const auto& entry : entries) {
        xml += "<record><position>";
        xml += std::to_string(entry.position);
        xml += "</position><username selected=\"";
        xml += entry.userId == requesterUserId ? "true" : "false";
        xml += "\">";
        xml += Escape(entry.userName);
        xml += "</username><description>";
        xml += Escape(entry.description);
        xml += "</description><recordvalue>";
        xml += std::to_string(entry.score);
        xml += "</recordvalue></record>";
    }
    return xml;
}

std::string Document(std::string_view rows, std::string_view moreRows)
{
    constexpr std::string_view Head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>";
    constexpr std::string_view Tail = "</records>\n";
    std::string xml;
    xml.reserve(Head.size() + rows.size() + moreRows.size() + Tail.size());
    xml += Head;
    // Both parts must already be escaped elements, as Rows makes them.
    xml += rows;
    xml += moreRows;
    xml += Tail;
    return xml;
}

std::string Table(const std::vector<RecordEntry>& entries, std::string_view requesterUserId)
{
    return Document(Rows(entries, requesterUserId));
}

} // namespace RecordsXml
