#pragma once
// The records table answer: root "records", one "record" per entry with its position, the player's
// name (marked selected="true" for the requester), the description and the result. Every text is
// escaped, so any stored name parses back to the same text.

#include "server/RecordsDatabase.h"

#include <string>
#include <string_view>
#include <vector>

namespace RecordsXml {

std::string Escape(std::string_view text);
// The "record" elements of the entries.
std::string Rows(const std::vector<RecordEntry>& entries, std::string_view requesterUserId);
// The whole answer around rows made by Rows.
std::string Document(std::string_view rows, std::string_view moreRows = {});
std::string Table(const std::vector<RecordEntry>& entries, std::string_view requesterUserId);

} // namespace RecordsXml
