/*
 * Builds the records page as one HTML string with its style inside it. Render walks the sections
 * twice, first for the row of tabs and then for the tables, and both passes use the section's game
 * type as the anchor that joins a tab to its table. The wording of a section comes from a constant
 * table searched by game type, which Labels also hands out as strings. Text from section data
 * passes through Escape before it enters the markup.
 */
#include "server/RecordsPage.h"

namespace RecordsPage {
namespace {

// The labels of one language's section, written in that language; the same texts are the terms
// "records_page_name", "records_page_days" and "records_page_empty" of the game's localization table.
struct SectionLabels {
    const char* gameType;
    const char* languageTag;
    const char* languageName;
    const char* name;
    const char* days;
    const char* empty;
};

// The first row doubles as the fallback of LabelsOf, so English has to stay first. The order of
// the other rows sets only the order of Labels; the page follows the order of the sections it is
// given.
constexpr SectionLabels AllLabels[] = {
    {"EN", "en", "English", "Name", "Days", "No records yet."},
    {"RU", "ru", "Русский", "Имя", "Дни", "Рекордов пока нет."},
    {"DE", "de", "Deutsch", "Name", "Tage", "Noch keine Rekorde."},
    {"ES", "es", "Español", "Nombre", "Días", "Aún no hay récords."},
    {"PT_BR", "pt-BR", "Português (Brasil)", "Nome", "Dias", "Ainda não há recordes."},
    {"FR", "fr", "Français", "Nom", "Jours", "Aucun record pour l’instant."},
    {"IT", "it", "Italiano", "Nome", "Giorni", "Ancora nessun record."},
    {"PL", "pl", "Polski", "Imię", "Dni", "Nie ma jeszcze rekordów."},
    {"AR", "ar", "العربية", "الاسم", "الأيام", "لا أرقام قياسية بعد."},
    {"JA", "ja", "日本語", "名前", "日数", "まだ記録はありません。"},
};

// Returns a reference into the constant table, so it stays valid for the life of the program.
const SectionLabels& LabelsOf(std::string_view gameType)
{
    for (const auto& labels : AllLabels)
        if (gameType == labels.gameType)
            return labels;
    // A game type without a row gets the English labels, so a section can still be drawn.
    return AllLabels[0];
}

std::string LanguageName(std::string_view gameType)
{
    for (const auto& labels : AllLabels)
        if (gameType == labels.gameType)
            return labels.languageName;
    // Unlike LabelsOf, an unlisted type shows under its own code, since calling it "English" would
    // mislabel the tab and heading.
    return std::string(gameType);
}

constexpr const char* Style = R"css(
:root { color-scheme: light; }
* { box-sizing: border-box; }
body { margin: 0; font-family: "DejaVu Sans", "Noto Sans", sans-serif, "Noto Color Emoji"; background: #1d2330; color: #f3efe4; }
header { padding: 16px; text-align: center; }
h1 { margin: 0; font-size: 1.6rem; letter-spacing: 0.08em; }
nav { display: flex; flex-wrap: wrap; justify-content: center; gap: 6px; padding: 0 8px 12px; }
nav a { color: #1d2330; background: #e8c872; padding: 6px 10px; border-radius: 14px; text-decoration: none; font-size: 0.95rem; }
main { max-width: 640px; margin: 0 auto; padding: 0 8px 24px; }
section { margin: 0 0 20px; background: #2a3244; border-radius: 10px; padding: 8px 10px; }
h2 { font-size: 1.15rem; margin: 6px 4px 10px; color: #e8c872; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
td, th { padding: 6px 4px; border-bottom: 1px solid #3a4459; text-align: start; overflow-wrap: anywhere; }
th { font-size: 0.8rem; color: #b8b2a2; font-weight: normal; }
.place { width: 3.2em; color: #b8b2a2; }
.days { width: 4.5em; text-align: end; }
.empty { color: #b8b2a2; padding: 8px 4px; }
)css";

} // namespace

// Each input character is looked at once and the output is not read again, so the "&" of an added
// entity is not escaped a second time: "<b>" becomes "&lt;b&gt;". The quotes are covered too,
// because results also go inside attribute values.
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
        case '\'': escaped += "&#39;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::vector<PageLabels> Labels()
{
    std::vector<PageLabels> all;
    for (const auto& labels : AllLabels)
        all.push_back({labels.gameType, labels.name, labels.days, labels.empty});
    return all;
}

std::string Render(const std::vector<Section>& sections)
{
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Quorvane records</title><style>";
    html += Style;
    html += "</style></head><body><header><h1>QUORVANE RECORDS</h1></header><nav>";
    for (const auto& section : sections)
        html += "<a href=\"#" + Escape(section.gameType) + "\">" + Escape(LanguageName(section.gameType)) + "</a>";
    html += "</nav><main>";
    for (const auto& section : sections) {
        // Language tag, text direction and table labels come from this one row, so an unlisted
        // type is marked as English throughout.
        const SectionLabels& labels = LabelsOf(section.gameType);
        // The id must equal the fragment written in the tabs above, or the tab leads nowhere. With
        // dir="rtl" the "start" and "end" alignments of the style swap sides, so Arabic needs no
        // rules of its own.
        html += "<section id=\"" + Escape(section.gameType) + "\" lang=\"" + labels.languageTag + "\"" +
                (std::string_view(labels.languageTag) == "ar" ? " dir=\"rtl\"" : "") + "><h2>" +
                Escape(LanguageName(section.gameType)) + "</h2>";
        if (section.entries.empty()) {
            // This branch closes the section itself, because "continue" skips the closing tags
            // after the rows.
            html += "<p class=\"empty\">" + Escape(labels.empty) + "</p></section>";
            continue;
        }
        html += "<table><thead><tr><th class=\"place\">#</th><th>" + Escape(labels.name) + "</th><th class=\"days\">" +
                Escape(labels.days) + "</th></tr></thead><tbody>";
        for (const auto& entry : section.entries) {
            // Position and score are integers, so the player's name is the one cell that needs
            // escaping.
            html += "<tr><td class=\"place\">" + std::to_string(entry.position) + "</td><td class=\"name\">" +
                    Escape(entry.userName) + "</td><td class=\"days\">" + std::to_string(entry.score) + "</td></tr>";
        }
        html += "</tbody></table></section>";
    }
    html += "</main></body></html>\n";
    return html;
}

} // namespace RecordsPage
