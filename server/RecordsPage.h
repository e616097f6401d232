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

struct PageLabels {
    std::string gameType;
    std::string name;
    std::string days;
    std::string empty;
};

std::string Escape(std::string_view text);
// Each language's labels of the table, as its section shows them.
std::vector<PageLabels> Labels();
std::string Render(const std::vector<Section>& sections);

} // namespace RecordsPage
