#include "server/RecordsXml.h"

namespace RecordsXml {

std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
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

std::string Table(const std::vector<RecordEntry>& entries, std::string_view requesterUserId)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<records>";
    xml.reserve(64 + entries.size() * 160);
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
    xml += "</records>\n";
    return xml;
}

} // namespace RecordsXml
