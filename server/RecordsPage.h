#pragma once
// The public records page: the top table of each language, one section each behind a row of tabs,
// laid out to read on a phone. Names are HTML-escaped and emoji stay text for the browser's fonts.

#include "server/RecordsDatabase.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace RecordsPage {

struct Section {
    std::string gameType;
    std::vector<RecordEntry> entries;
};

std::string Escape(std::string_view text);
std::string Render(const std::vector<Section>& sections);

} // namespace RecordsPage
