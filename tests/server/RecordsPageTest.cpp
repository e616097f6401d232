// The records page speaks each section's language, with the texts of the game's localization table.

#include "server/RecordsPage.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Checks the page's built-in labels against the localization table, then renders sections
// directly, without a server. The table is found through an environment variable, which must be
// set. Rendering mixes empty and filled sections, so both the placeholder paragraph and the table
// header are seen in translation.
TEST(RecordsPage, EachSectionHasTheLabelsOfItsLanguage)
{
    const char* assets = std::getenv("QUORVANE_ASSETS");
    ASSERT_NE(assets, nullptr) << "the tests run with QUORVANE_ASSETS set";
    std::ifstream file(std::filesystem::path(assets) / "resources" / "localization.json");
    const auto terms = nlohmann::json::parse(file);
    const auto labels = RecordsPage::Labels();
    // A loop over an empty or shortened list would pass unnoticed, so the count is fixed first;
    // adding a language means changing it here.
    ASSERT_EQ(labels.size(), 10u);
    for (const auto& language : labels) {
        EXPECT_EQ(terms["records_page_name"][language.gameType], language.name) << language.gameType;
        EXPECT_EQ(terms["records_page_days"][language.gameType], language.days) << language.gameType;
        EXPECT_EQ(terms["records_page_empty"][language.gameType], language.empty) << language.gameType;
    }

    RecordEntry entry;
    entry.position = 1;
    entry.userName = "Anaïs";
    entry.score = 40;
    // RU and AR have no entries and FR and EN share one, so a single render covers both forms of a
    // section.
    const std::string html = RecordsPage::Render({{"RU", {}}, {"FR", {entry}}, {"EN", {entry}}, {"AR", {}}});
    EXPECT_NE(html.find("<section id=\"RU\" lang=\"ru\"><h2>Русский</h2><p class=\"empty\">Рекордов пока нет.</p>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<section id=\"FR\" lang=\"fr\"><h2>Français</h2><table><thead><tr><th class=\"place\">#</th><th>Nom</th>"
                        "<th class=\"days\">Jours</th>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<th>Name</th><th class=\"days\">Days</th>"), std::string::npos) << html;
    // The Arabic section reads from the right.
    EXPECT_NE(html.find("<section id=\"AR\" lang=\"ar\" dir=\"rtl\"><h2>العربية</h2>"), std::string::npos) << html;
}

} // namespace
