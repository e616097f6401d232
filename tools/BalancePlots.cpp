/*
 * Draws the balance charts as rasters in memory and stores them as PNG files. Chart is the drawing
 * layer: its rectangles, polylines and texts become coverage masks that are filled into one raster
 * with a solid colour. The two chart functions map days, percents and risks to pixels with small X
 * and Y lambdas and paint from back to front, since a later shape covers an earlier one. At the
 * end they move the raster out of the Chart, which must not be drawn on afterwards. Write opens
 * the font once and lends it to both charts.
 */
#include "tools/BalancePlots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "tools/ArtFont.h"
#include "tools/ArtShapes.h"
#include "tools/PngFile.h"

namespace {

const ArtColor Paper = ArtColor::Hex(0xffffff);
const ArtColor Ink = ArtColor::Hex(0x222222);
const ArtColor Grid = ArtColor::Hex(0xe2e2e2);
const ArtColor Band = ArtColor::Hex(0xdff2e0);
const ArtColor MedianColour = ArtColor::Hex(0x2a9d3a);
const ArtColor LimitColour = ArtColor::Hex(0xd04010);
const ArtColor WithinNoiseColour = ArtColor::Hex(0xf0a080); // over the limit, but not beyond sampling noise
// One colour per player model, in the order the reports come.
const ArtColor ModelColours[] = {ArtColor::Hex(0x2f8fd0), ArtColor::Hex(0xe07b1a), ArtColor::Hex(0x8e5bd0)};

// Prints with a fixed number of decimals, so Fixed(12.345, 1) gives "12.3". snprintf cuts the text
// at 31 characters, which is ample for the percents and day counts printed here.
std::string Fixed(double value, int decimals)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// Drawing in chart terms: rectangles and polylines as coverage masks limited to their own box, so a
// chart of a thousand bars costs no more than its pixels.
class Chart {
public:
    // The font is borrowed and has to outlive the chart; null is allowed and makes Text draw
    // nothing. The whole raster is painted with Paper first, so that the partly covered edges of
    // later shapes have a background under them.
    Chart(int width, int height, ArtFont* font) : raster(width, height), font(font)
    {
        Rect(0, 0, static_cast<float>(width), static_cast<float>(height), Paper);
    }

    // Gives a pixel the share of its area that the rectangle covers, so edges may lie between
    // pixels. From x0 = 10.5 to x1 = 12 the box spans pixels 10 and 11, with coverages 0.5 and 1
    // across.
    void Rect(float x0, float y0, float x1, float y1, const ArtColor& colour)
    {
        const int left = std::max(0, static_cast<int>(std::floor(x0)));
        const int top = std::max(0, static_cast<int>(std::floor(y0)));
        const int right = std::min(raster.Width(), static_cast<int>(std::ceil(x1)));
        const int bottom = std::min(raster.Height(), static_cast<int>(std::ceil(y1)));
        // A rectangle outside the raster, or one with swapped or equal edges, ends here; past this
        // point w and h are positive and the mask size is valid.
        if (right <= left || bottom <= top)
            return;
        const int w = right - left;
        const int h = bottom - top;
        std::vector<float> coverage(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The overlap of the pixel's own interval with the rectangle's, across and then
                // down; their product is the covered area.
                const float cx = std::min(x1, left + x + 1.0f) - std::max(x0, static_cast<float>(left + x));
                const float cy = std::min(y1, top + y + 1.0f) - std::max(y0, static_cast<float>(top + y));
                coverage[static_cast<std::size_t>(y) * w + x] = std::clamp(cx, 0.0f, 1.0f) * std::clamp(cy, 0.0f, 1.0f);
            }
        raster.FillMask(coverage, w, h, left, top, ArtShapes::Solid(colour));
    }

    // Draws the polyline into one mask and fills it once. The coverage comes from the distance
    // between a pixel's centre and the nearest point of a segment, which gives smooth edges and
    // round ends and joints.
    void Line(const std::vector<std::pair<float, float>>& points, float width, const ArtColor& colour)
    {
        // One point makes no segment, and the bounds below read points[0], so an empty list has to
        // stop here.
        if (points.size() < 2)
            return;
        float x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
        for (const auto& [x, y] : points) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
        // Room for half the line's width and the half pixel of soft edge: a width of 2.5 reaches
        // 1.75 pixels from the centre line, and the pad is 3.5.
        const float pad = width + 1;
        const int left = std::max(0, static_cast<int>(std::floor(x0 - pad)));
        const int top = std::max(0, static_cast<int>(std::floor(y0 - pad)));
        const int right = std::min(raster.Width(), static_cast<int>(std::ceil(x1 + pad)));
        const int bottom = std::min(raster.Height(), static_cast<int>(std::ceil(y1 + pad)));
        if (right <= left || bottom <= top)
            return;
        const int w = right - left;
        const int h = bottom - top;
        std::vector<float> coverage(static_cast<std::size_t>(w) * h, 0.0f);
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            const auto [ax, ay] = points[i];
            const auto [bx, by] = points[i + 1];
            // A segment visits just the pixels near it, not the whole mask. The limits are also
            // cut to the mask's box, which keeps the index below in range.
            const int sx0 = std::max(left, static_cast<int>(std::floor(std::min(ax, bx) - pad)));
            const int sx1 = std::min(right, static_cast<int>(std::ceil(std::max(ax, bx) + pad)));
            const int sy0 = std::max(top, static_cast<int>(std::floor(std::min(ay, by) - pad)));
            const int sy1 = std::min(bottom, static_cast<int>(std::ceil(std::max(ay, by) + pad)));
            const float dx = bx - ax, dy = by - ay;
            const float length2 = dx * dx + dy * dy;
            for (int y = sy0; y < sy1; ++y)
                for (int x = sx0; x < sx1; ++x) {
                    const float px = x + 0.5f - ax, py = y + 0.5f - ay;
                    // The position along the segment of the point nearest to the pixel, held
                    // between its two ends. A segment of length zero takes its start instead of
                    // dividing by zero; Survival makes such segments wherever the share stays the
                    // same from one day to the next.
                    const float t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0f, 1.0f) : 0.0f;
                    // The distance from the line's edge, negative inside it. With a width of 2.5,
                    // a pixel centre 1.5 away from the middle has a distance of 0.25 and gets a
                    // coverage of 0.25.
                    const float distance = std::hypot(px - t * dx, py - t * dy) - width / 2;
                    float& c = coverage[static_cast<std::size_t>(y - top) * w + (x - left)];
                    // The larger coverage wins instead of the sum, so pixels that two segments
                    // share at a joint do not come out darker than the rest of the line.
                    c = std::max(c, std::clamp(0.5f - distance, 0.0f, 1.0f));
                }
        }
        raster.FillMask(coverage, w, h, left, top, ArtShapes::Solid(colour));
    }

    // Text with its ink's left edge (or centre, or right edge) at x and its middle at y.
    enum class Align { Left, Centre, Right };
    void Text(const std::string& text, float x, float y, int size, const ArtColor& colour, Align align = Align::Left)
    {
        if (!font || text.empty())
            return;
        const auto mask = font->Text(text, size, 0);
        if (mask.width == 0)
            return;
        float left = x;
        if (align == Align::Centre)
            left = x - mask.width / 2.0f;
        else if (align == Align::Right)
            left = x - mask.width;
        // The position is rounded to whole pixels, so the glyph mask is copied as the font made
        // it, without being resampled.
        raster.FillMask(mask.coverage, mask.width, mask.height, static_cast<int>(std::lround(left)),
                        static_cast<int>(std::lround(y - mask.height / 2.0f)), ArtShapes::Solid(colour));
    }

    // Public so that a finished chart can move its picture out.
    ArtRaster raster;

private:
    ArtFont* font;
};

// Rounds up to a multiple of step, with one step as the least: with step 10, 47 gives 50, 50 stays
// 50 and 0 gives 10. Meant for values of at least 0 and a positive step.
int RoundUp(int value, int step) { return std::max(step, (value + step - 1) / step * step); }

} // namespace

// The report pointers are read without a null check. An empty list is fine and yields the bare
// axes over ten days.
ArtRaster BalancePlots::Survival(const std::vector<const GameRulesReport*>& reports, ArtFont* font)
{
    constexpr int Width = 960, Height = 580;
    constexpr float Left = 80, Right = 30, Top = 70, Bottom = 70;
    constexpr int LastDay = 150; // longer games share the right edge
    int longest = 10;
    for (const auto* report : reports)
        longest = std::max(longest, std::min(report->LongestDays(), LastDay));
    // The axis ends on a full ten days: a longest game of 47 days gives 50, one of 200 is first
    // cut to LastDay and gives 150.
    const int days = RoundUp(longest, 10);
    const float plotW = Width - Left - Right, plotH = Height - Top - Bottom;
    // Day 0 lies at Left and the last day at the plot's right edge. The plot is 850 pixels wide,
    // so day 25 of 50 is at x = 80 + 425 = 505.
    auto X = [&](double day) { return static_cast<float>(Left + plotW * day / days); };
    // Pixel rows grow downwards, so the percent is turned over: 100% is at y = 70, 50% at 290 and
    // 0% at 510.
    auto Y = [&](double percent) { return static_cast<float>(Top + plotH * (1 - percent / 100)); };

    Chart chart(Width, Height, font);
    // The band goes in before the grid and the curves, which have to stay visible on top of it.
    chart.Rect(X(BalanceGoal::RandomBandFirst), Top, X(BalanceGoal::RandomBandLast), Top + plotH, Band);
    for (int percent = 0; percent <= 100; percent += 20) {
        chart.Rect(Left, Y(percent) - 0.5f, Left + plotW, Y(percent) + 0.5f, Grid);
        chart.Text(std::to_string(percent) + "%", Left - 10, Y(percent), 14, Ink, Chart::Align::Right);
    }
    // A long axis gets a line for every twentieth day to keep the labels apart; at 150 days the
    // last label is therefore 140.
    const int step = days > 100 ? 20 : 10;
    for (int day = 0; day <= days; day += step) {
        chart.Rect(X(day) - 0.5f, Top, X(day) + 0.5f, Top + plotH, Grid);
        chart.Text(std::to_string(day), X(day), Top + plotH + 18, 14, Ink, Chart::Align::Centre);
    }
    chart.Rect(Left - 1, Top + plotH - 1, Left + plotW, Top + plotH + 1, Ink);
    chart.Rect(Left - 1, Top, Left + 1, Top + plotH, Ink);

    for (std::size_t i = 0; i < reports.size(); ++i) {
        const auto survival = reports[i]->Survival();
        std::vector<std::pair<float, float>> points;
        // A step curve: the share holds through a day and drops at its end.
        for (std::size_t day = 0; day < survival.size() && static_cast<int>(day) <= days; ++day) {
            // The old share at the new day's x, followed by the new share at the same x, makes the
            // vertical drop. Shares of 100 and 80 give the points (0, 100), (1, 100), (1, 80).
            if (day > 0)
                points.emplace_back(X(static_cast<double>(day)), Y(survival[day - 1]));
            points.emplace_back(X(static_cast<double>(day)), Y(survival[day]));
        }
        // A curve that ends within the axis holds its last share for one more day and then falls
        // to 0. A longer one is cut at the right edge without that fall, because its games went
        // on.
        if (!survival.empty() && static_cast<int>(survival.size()) <= days) {
            points.emplace_back(X(static_cast<double>(survival.size())), Y(survival.back()));
            points.emplace_back(X(static_cast<double>(survival.size())), Y(0));
        }
        // The colour follows the report's position, so both charts must get the reports in the
        // same order to agree; a fourth report would reuse the first colour.
        const ArtColor& colour = ModelColours[i % std::size(ModelColours)];
        chart.Line(points, 2.5f, colour);
        const float legendY = Top + 24 + 24 * static_cast<float>(i);
        chart.Rect(Left + plotW - 340, legendY - 2, Left + plotW - 310, legendY + 2, colour);
        chart.Text(std::string(ToString(reports[i]->Model())) + " player: average " +
                       Fixed(reports[i]->AverageDays(), 1) + " days",
                   Left + plotW - 302, legendY, 15, Ink);
    }
    chart.Text("Share of games still running after day d (game rules)", Left, 28, 20, Ink);
    chart.Text("shaded: the wanted 15-30 days", Left, 52, 14, ArtColor::Hex(0x555555));
    chart.Text("day d", Left + plotW / 2, Height - 22, 15, Ink, Chart::Align::Centre);
    // A member of a local object is not moved on return by itself, so without std::move the pixels
    // would be copied.
    return std::move(chart.raster);
}

// Stacks one panel per report, 320 pixels apart, all with the same column width, so that the
// panels can be compared. The column count comes from the report with the most cards; shorter
// lists leave the right end of their panel empty.
ArtRaster BalancePlots::CardRisk(const std::vector<const GameRulesReport*>& reports, ArtFont* font)
{
    constexpr float Left = 80, Right = 30, Top = 60, PanelH = 240, Gap = 80;
    // Starting from 1 keeps the column count above zero even without reports or cards.
    std::size_t cards = 1;
    for (const auto* report : reports)
        cards = std::max(cards, report->Cards().size());
    const float barW = cards > 400 ? 2.0f : cards > 150 ? 3.0f : 6.0f;
    // Past MaxPlotWidth a bar of a pixel stands for the cards that share its column: the chart of a
    // bank of thousands stays the size of a screen (and of its memory) instead of growing with it.
    constexpr float MaxPlotWidth = 1600;
    // Bars are 6, 3 or 2 pixels wide as the cards grow in number. At 800 cards the plot is exactly
    // 1600 pixels wide, so sharing begins with the 801st card.
    const bool shared = barW * static_cast<float>(cards) > MaxPlotWidth;
    const std::size_t columns = shared ? static_cast<std::size_t>(MaxPlotWidth) : cards;
    const float columnW = shared ? 1.0f : barW;
    const int width = static_cast<int>(std::max(960.0f, Left + Right + columnW * static_cast<float>(columns)));
    const int height = static_cast<int>(Top + (PanelH + Gap) * static_cast<float>(std::max<std::size_t>(reports.size(), 1)));
    const float plotW = width - Left - Right;

    Chart chart(width, height, font);
    chart.Text("Risk per card: game overs per appearance (game rules), riskiest first", Left, 26, 20, Ink);
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const GameRulesReport& report = *reports[i];
        // A copy, because the sort must not reorder the report's own list.
        auto list = report.Cards();
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.Risk() > b.Risk(); });
        const double median = report.MedianRisk();
        const auto risky = report.OverTheRiskLimit();
        const double limit = risky.limit;
        // The top of the scale: 15% above the limit, or 5% above the riskiest card if that is
        // higher. The floor of 0.01 keeps Y from dividing by zero when all risks are 0.
        double top = std::max(limit * 1.15, 0.01);
        if (!list.empty())
            top = std::max(top, list.front().Risk() * 1.05);
        const float panelTop = Top + 20 + (PanelH + Gap) * static_cast<float>(i);
        auto Y = [&](double risk) { return static_cast<float>(panelTop + PanelH * (1 - risk / top)); };
        const double gridStep = top > 0.5 ? 0.1 : top > 0.2 ? 0.05 : top > 0.05 ? 0.02 : 0.005;
        // The small allowance keeps a top line that repeated adding of gridStep has pushed just
        // past the scale.
        for (double risk = 0; risk <= top + 1e-9; risk += gridStep) {
            chart.Rect(Left, Y(risk) - 0.5f, Left + plotW, Y(risk) + 0.5f, Grid);
            chart.Text(Fixed(100 * risk, gridStep < 0.01 ? 1 : 0) + "%", Left - 10, Y(risk), 13, Ink, Chart::Align::Right);
        }
        const ArtColor& colour = ModelColours[i % std::size(ModelColours)];
        // A column's cards run from its first, the riskiest (the list is sorted), which gives its height;
        // its colour is that of its worst card: over the limit beyond noise, within noise, or under it.
        for (std::size_t column = 0, k = 0; column < columns && k < list.size(); ++column) {
            // In shared mode the cards are dealt out in proportion, with at least one to a column.
            // With 2000 cards in 1600 columns, the first three columns take one card each and the
            // fourth takes two, since 4 * 2000 / 1600 = 5.
            const std::size_t end = shared ? std::max(k + 1, (column + 1) * list.size() / columns) : k + 1;
            int worst = 0;
            for (std::size_t card = k; card < end && card < list.size(); ++card)
                if (list[card].Risk() > limit)
                    worst = std::max(worst, list[card].Lower(BalanceGoal::RiskConfidenceZ) > limit ? 2 : 1);
            const ArtColor& bar = worst == 2 ? LimitColour : worst == 1 ? WithinNoiseColour : colour;
            const float x = Left + columnW * static_cast<float>(column);
            // Bars wider than 2 pixels give up one for a gap; narrower ones touch, as a gap would
            // leave too little of them.
            chart.Rect(x, Y(list[k].Risk()), x + std::max(1.0f, columnW - (columnW > 2 ? 1.0f : 0.0f)), Y(0), bar);
            k = end;
        }
        // The riskiest cards by number.
        std::string riskiest = "riskiest:";
        for (std::size_t k = 0; k < list.size() && k < 6; ++k)
            riskiest += " #" + std::to_string(list[k].number) + " " + Fixed(100 * list[k].Risk(), 1) + "%";
        chart.Text(riskiest, Left + plotW - 6, panelTop + 12, 13, Ink, Chart::Align::Right);
        // The median, the limit and the axis are painted after the bars, which would otherwise
        // hide them.
        chart.Rect(Left, Y(median) - 1, Left + plotW, Y(median) + 1, MedianColour);
        chart.Rect(Left, Y(limit) - 1, Left + plotW, Y(limit) + 1, LimitColour);
        chart.Rect(Left - 1, Y(0) - 1, Left + plotW, Y(0) + 1, Ink);
        chart.Text(std::string(ToString(report.Model())) + " player, " + std::to_string(list.size()) + " cards: median " +
                       Fixed(100 * median, 1) + "% (green), limit 3 x median " + Fixed(100 * limit, 1) +
                       "% (red); over it: " + std::to_string(risky.beyondNoise.size()) + " beyond noise (red), " +
                       std::to_string(risky.withinNoise.size()) + " within noise (pale)",
                   Left, panelTop - 14, 14, Ink);
    }
    return std::move(chart.raster);
}

// The second picture is not attempted when the first fails, and a first one already written stays
// in the folder if the second fails. A font that could not be opened is no failure: fontError is
// dropped and the labels are left out.
bool BalancePlots::Write(const std::filesystem::path& folder, const std::vector<const GameRulesReport*>& reports,
                         std::string& error)
{
    std::string fontError;
    const auto font = ArtFont::Open("DejaVu Sans", fontError);
    return PngFile::Write(folder / SurvivalFile, Survival(reports, font.get()), error) &&
           PngFile::Write(folder / CardRiskFile, CardRisk(reports, font.get()), error);
}
