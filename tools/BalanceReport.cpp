/*
 * Gathers simulated games into one Run per start value and prints those runs as a Markdown table
 * or an SVG picture. Add does the counting and keeps only totals, a count for each length and a
 * count for each ending indicator; averages, percentages and the goal test are worked out from
 * these when asked. Table and Svg only read the runs, so they can be called between additions and
 * show the games added so far, with rows in the order in which the start values first came.
 */
#include "tools/BalanceReport.h"

#include <algorithm>
#include <cstdio>

#include "tools/AutoPlayStatistics.h"

namespace {

// This order fixes the indicator columns of Table, whose header spells them out by hand, and the
// stacking of the bar and the legend in Svg. Change it together with that header.
constexpr std::array<IndicatorType, 5> Indicators = {IndicatorType::Finance, IndicatorType::Authority,
                                                     IndicatorType::Crime, IndicatorType::Military,
                                                     IndicatorType::Science};
// One colour per indicator, the same as its icon's main colour.
constexpr std::array<const char*, 5> IndicatorColours = {"#e0a526", "#8e5bd0", "#c8463c", "#4d7c4a", "#2f8fd0"};

// The precision comes in as an argument, so Fixed(12.345, 1) gives "12.3". A result longer than 31
// characters would be cut to fit the buffer, not written past it.
std::string Fixed(double value, int decimals)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

} // namespace

double BalanceReport::Run::EndedPercent(IndicatorType type) const
{
    // The enum value is the index into endedBy, so the five indicators must keep the values 0 to
    // 4. The share is of all games of the run, cut ones included: 3 of 12 gives 25.
    return games ? 100.0 * endedBy[static_cast<std::size_t>(type)] / games : 0;
}

bool BalanceReport::Run::MeetsGoal() const
{
    // A run without games never meets the goal. Average() is a whole number with its fraction
    // dropped, so a mean of 30.9 is compared as 30 and one of 19.9 as 19.
    if (games == 0 || Average() < LowestWantedAverage || Average() > HighestWantedAverage ||
        WantedPercent() < LowestWantedShare)
        return false;
    // One indicator above the limit is enough to fail; a share of exactly HighestEndingShare still
    // passes.
    return std::all_of(Indicators.begin(), Indicators.end(),
                       [this](IndicatorType type) { return EndedPercent(type) <= HighestEndingShare; });
}

void BalanceReport::Add(const AutoPlayGame& game)
{
    // A linear search keeps the runs in the order of their first game.
    auto run = std::find_if(runs.begin(), runs.end(), [&](const Run& r) { return r.startValue == game.startValue; });
    if (run == runs.end()) {
        runs.push_back(Run{});
        // push_back may move the vector's storage, which makes the old iterator invalid, so it is
        // taken anew.
        run = runs.end() - 1;
        run->startValue = game.startValue;
        // Both bounds start from the first game. Left at 0, shortest could not rise to a real
        // length under std::min.
        run->shortest = game.questionsCount;
        run->longest = game.questionsCount;
    }
    ++run->games;
    run->questions += game.questionsCount;
    run->shortest = std::min(run->shortest, game.questionsCount);
    run->longest = std::max(run->longest, game.questionsCount);
    if (game.questionsCount >= AutoPlayStatistics::ShortestWantedGame &&
        game.questionsCount <= AutoPlayStatistics::LongestWantedGame)
        ++run->wanted;
    ++run->lengths[game.questionsCount];
    // A game counts once, either for the indicator that ended it or as cut, so the endings and cut
    // add up to games.
    if (const auto ended = game.EndedBy())
        ++run->endedBy[static_cast<std::size_t>(*ended)];
    else
        ++run->cut;
}

const BalanceReport::Run* BalanceReport::RunFor(int startValue) const
{
    // The pointer leads into the vector: an Add that brings a new start value may leave it
    // dangling.
    for (const Run& run : runs)
        if (run.startValue == startValue)
            return &run;
    return nullptr;
}

std::string BalanceReport::Table(std::optional<int> gameStartValue) const
{
    std::string text = "| start | games | average | 20-30 days | shortest | longest | Finance | Authority | Crime | "
                       "Military | Science | cut | goal |\n"
                       "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|:---:|\n";
    for (const Run& run : runs) {
        // Without a configured start value no row is marked; if no run has that value, none is
        // either.
        const bool game = gameStartValue && *gameStartValue == run.startValue;
        // The configured row starts as "| **50** (game) |" for a start value of 50, the others as
        // "| 50 |".
        text += "| " + std::string(game ? "**" : "") + std::to_string(run.startValue) + (game ? "** (game)" : "") +
                " | " + std::to_string(run.games) + " | " + std::to_string(run.Average()) + " | " +
                Fixed(run.WantedPercent(), 1) + "% | " + std::to_string(run.shortest) + " | " +
                std::to_string(run.longest);
        for (IndicatorType type : Indicators)
            text += " | " + Fixed(run.EndedPercent(type), 1) + "%";
        text += " | " + std::to_string(run.cut) + " | " + (run.MeetsGoal() ? "yes" : "") + " |\n";
    }
    return text;
}

std::string BalanceReport::Svg(std::optional<int> gameStartValue) const
{
    // Lengths from 1 to the last column; longer games share that column.
    constexpr int LastColumn = 100;
    constexpr int CellWidth = 7;
    constexpr int RowHeight = 20;
    constexpr int Left = 70;
    constexpr int Top = 70;
    constexpr int BarWidth = 200;
    constexpr int Gap = 40;

    // The plot is as wide as the longest game of all runs, at least 1 and at most 100 columns.
    // With a longest game of 250 it has 100 columns, 700 units wide.
    int columns = 1;
    for (const Run& run : runs)
        columns = std::max(columns, std::min(run.longest, LastColumn));
    const int plotWidth = columns * CellWidth;
    const int barLeft = Left + plotWidth + Gap;
    const int width = barLeft + BarWidth + 30;
    const int rows = static_cast<int>(runs.size());
    const int height = Top + rows * RowHeight + 90;

    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height) + "\" font-family=\"DejaVu Sans, sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    svg += "<text x=\"" + std::to_string(Left) + "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Game length per "
           "start value</text>\n";
    svg += "<text x=\"" + std::to_string(Left) + "\" y=\"44\" fill=\"#555555\">darker: more games of that length; "
           "black tick: average; framed: 20-30 questions</text>\n";
    svg += "<text x=\"" + std::to_string(barLeft) + "\" y=\"24\" font-size=\"16\" font-weight=\"bold\">Ended by</text>\n";

    for (int row = 0; row < rows; ++row) {
        const Run& run = runs[static_cast<std::size_t>(row)];
        const int y = Top + row * RowHeight;
        const bool game = gameStartValue && *gameStartValue == run.startValue;
        svg += "<text x=\"" + std::to_string(Left - 8) + "\" y=\"" + std::to_string(y + 14) +
               "\" text-anchor=\"end\"" + (game ? " font-weight=\"bold\"" : "") + ">" + (game ? "game " : "") +
               std::to_string(run.startValue) + "</text>\n";
        std::map<int, int> cells;
        // Several lengths can fall into the last column, so their counts are added up: with 100
        // columns, games of 100, 120 and 250 questions share cell 100.
        for (const auto& [length, count] : run.lengths)
            cells[std::min(length, columns)] += count;
        int mostCommon = 1;
        for (const auto& [column, count] : cells)
            mostCommon = std::max(mostCommon, count);
        for (const auto& [column, count] : cells) {
            // Shade is relative to the row's own commonest cell, so rows with different numbers of
            // games stay comparable. The commonest cell gets rgb(30,80,160), and rarer ones move
            // towards rgb(235,240,250).
            const double shade = static_cast<double>(count) / mostCommon;
            const int red = static_cast<int>(235 - shade * 205);
            const int green = static_cast<int>(240 - shade * 160);
            const int blue = static_cast<int>(250 - shade * 90);
            svg += "<rect x=\"" + std::to_string(Left + (column - 1) * CellWidth) + "\" y=\"" + std::to_string(y + 1) +
                   "\" width=\"" + std::to_string(CellWidth) + "\" height=\"" + std::to_string(RowHeight - 2) +
                   "\" fill=\"rgb(" + std::to_string(red) + "," + std::to_string(green) + "," + std::to_string(blue) +
                   ")\"><title>start " + std::to_string(run.startValue) + ", " + std::to_string(column) +
                   (column == columns && run.longest > columns ? "+" : "") + " questions: " + std::to_string(count) +
                   " games</title></rect>\n";
        }
        const double average = run.games ? static_cast<double>(run.questions) / run.games : 0;
        // Half a cell is taken off to hit the cell's centre: an average of 25 gives 70 + 24.5 * 7
        // = 241.5, and cell 25 spans 238 to 245. The cap keeps the tick inside the plot.
        const double tickX = Left + (std::min(average, static_cast<double>(columns)) - 0.5) * CellWidth;
        svg += "<line x1=\"" + Fixed(tickX, 1) + "\" x2=\"" + Fixed(tickX, 1) + "\" y1=\"" + std::to_string(y) +
               "\" y2=\"" + std::to_string(y + RowHeight) + "\" stroke=\"#000000\" stroke-width=\"2\"/>\n";

        double x = barLeft;
        for (IndicatorType type : Indicators) {
            const double share = run.EndedPercent(type);
            // The full bar stands for 100%, so 30% takes 60 units. Segments are laid end to end
            // through x, and cut games leave the rest of the bar empty.
            const double w = share / 100.0 * BarWidth;
            if (w > 0)
                svg += "<rect x=\"" + Fixed(x, 2) + "\" y=\"" + std::to_string(y + 1) + "\" width=\"" + Fixed(w, 2) +
                       "\" height=\"" + std::to_string(RowHeight - 2) + "\" fill=\"" +
                       IndicatorColours[static_cast<std::size_t>(type)] + "\"><title>" + ToString(type) + ": " +
                       Fixed(share, 1) + "%</title></rect>\n";
            x += w;
        }
        if (game)
            svg += "<rect x=\"" + std::to_string(Left - 62) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                   std::to_string(barLeft + BarWidth - Left + 66) + "\" height=\"" + std::to_string(RowHeight) +
                   "\" fill=\"none\" stroke=\"#d04010\" stroke-width=\"1.5\"/>\n";
    }

    // The wanted band and the length axis.
    const int bandX = Left + (AutoPlayStatistics::ShortestWantedGame - 1) * CellWidth;
    // Both ends belong to the band, hence the + 1. The width is clipped below to the plot's right
    // edge, and a plot that ends before the band begins gets no frame.
    const int bandWidth = (AutoPlayStatistics::LongestWantedGame - AutoPlayStatistics::ShortestWantedGame + 1) * CellWidth;
    if (AutoPlayStatistics::ShortestWantedGame <= columns)
        svg += "<rect x=\"" + std::to_string(bandX) + "\" y=\"" + std::to_string(Top) + "\" width=\"" +
               std::to_string(std::min(bandWidth, plotWidth - bandX + Left)) + "\" height=\"" +
               std::to_string(rows * RowHeight) + "\" fill=\"none\" stroke=\"#2a9d3a\" stroke-width=\"2\"/>\n";
    const int axisY = Top + rows * RowHeight;
    svg += "<line x1=\"" + std::to_string(Left) + "\" x2=\"" + std::to_string(Left + plotWidth) + "\" y1=\"" +
           std::to_string(axisY) + "\" y2=\"" + std::to_string(axisY) + "\" stroke=\"#333333\"/>\n";
    for (int length = 10; length <= columns; length += 10) {
        // The tick stands in the middle of its cell: length 10 gives 70 + 70 - 3 = 137, and cell
        // 10 spans 133 to 140.
        const int x = Left + length * CellWidth - CellWidth / 2;
        svg += "<line x1=\"" + std::to_string(x) + "\" x2=\"" + std::to_string(x) + "\" y1=\"" + std::to_string(axisY) +
               "\" y2=\"" + std::to_string(axisY + 5) + "\" stroke=\"#333333\"/>\n";
        svg += "<text x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(axisY + 18) + "\" text-anchor=\"middle\">" +
               std::to_string(length) + (length == columns && length == LastColumn ? "+" : "") + "</text>\n";
    }
    svg += "<text x=\"" + std::to_string(Left + plotWidth / 2) + "\" y=\"" + std::to_string(axisY + 36) +
           "\" text-anchor=\"middle\">questions per game</text>\n";
    svg += "<text x=\"16\" y=\"" + std::to_string(Top - 8) + "\" fill=\"#555555\">start</text>\n";

    // The legend of the ending indicators.
    int legendY = axisY + 18;
    int legendX = barLeft;
    for (IndicatorType type : Indicators) {
        svg += "<rect x=\"" + std::to_string(legendX) + "\" y=\"" + std::to_string(legendY - 10) +
               "\" width=\"10\" height=\"10\" fill=\"" + IndicatorColours[static_cast<std::size_t>(type)] + "\"/>";
        svg += "<text x=\"" + std::to_string(legendX + 14) + "\" y=\"" + std::to_string(legendY) + "\">" +
               ToString(type) + "</text>\n";
        legendX += 100;
        // Entries are 100 apart, so the third would start at the bar's full width; the legend
        // therefore wraps after two, and five entries take three lines.
        if (legendX > barLeft + BarWidth - 20) {
            legendX = barLeft;
            legendY += 16;
        }
    }
    svg += "</svg>\n";
    return svg;
}
