/*
 * Turns styled UTF-16 text into glyph quads, lines and cursor positions. The run list is first
 * filled out to cover the text; then the units get font faces and are shaped once, at the nominal
 * font size. Line breaking, height measuring and best fit work on those nominal figures and treat
 * a trial size as a mere ratio, so trying another size needs no new shaping. The last step scales
 * the chosen breaking and writes the result. The order matters, since breaking reads the advances
 * and cluster starts that shaping filled in.
 */
#include "platform/text/TextLayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/services/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/Utf16.h"

namespace Engine {
namespace {

// Slack in pixels for the width and height tests, so that rounding in summed advances doesn't push
// out text that just fits.
constexpr float Epsilon = 0.01f;
constexpr float MinFontSize = 1.0f;
constexpr float MaxFontSize = 2048.0f;

enum class UnitKind : std::uint8_t { Glyphs, Newline, Tab, Invisible };

// One per UTF-16 unit of the text, at the same index. A cluster's first unit carries its glyphs
// and its whole advance; its other units have clusterStart false and advance 0, so a ligature over
// two units counts its width once.
struct Unit {
    int run = 0;
    int face = -1;
    UnitKind kind = UnitKind::Glyphs;
    bool clusterStart = true;
    bool whitespace = false; // hangs at a line end instead of counting towards its width
    bool breakAfter = false;
    // Index into Layouter's glyphs, meaningful only when glyphCount is above 0; a cluster's glyphs
    // lie side by side there.
    int firstGlyph = 0;
    int glyphCount = 0;
    float advance = 0.0f; // the cluster's, at the nominal size
};

struct Glyph {
    int face = -1;
    std::uint32_t id = 0;
    float advance = 0.0f; // pixels at the nominal size
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};

// Kept parallel to runs. When no font resolves, the metrics stay 0 and the run's visible
// characters become Invisible, though its newlines still end lines.
struct RunInfo {
    int font = -1;
    float ascender = 0.0f; // pixels at the nominal size
    float descender = 0.0f;
    float lineGap = 0.0f;
};

// A half-open range of units. A line owns the newline or spaces that end it, so lines follow one
// another without gaps.
struct LineSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    float width = 0.0f; // nominal pixels, trailing whitespace excluded
};

struct Breaking {
    std::vector<LineSpan> lines;
    bool brokeWord = false;
    float widest = 0.0f;
};

// Spaces that a line may break after. U+2007 is excluded, and U+00A0 is not listed, because both
// are non-breaking.
bool IsBreakingSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F ||
           c == 0x3000 || c == 0x1680;
}

// Characters that get neither glyph nor width. Newline and tab match too, so Itemize has to test
// for those two first.
bool IsInvisibleControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0xFEFF || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064);
}

// Ideographic scripts break between any two characters.
bool BreaksAfterAnyCharacter(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Returns runs that follow one another from 0 to length, with gaps filled in the label's own
// style. For length 10 and one run at 3 of length 4, that is base 0..3, the run 3..7 and base
// 7..10. Where runs overlap, the one earlier in the list wins and the later is clipped or dropped,
// so they are expected in order of start.
std::vector<TextStyleRun> CoverText(std::vector<TextStyleRun> runs, std::size_t length, const TextLayoutSettings& settings)
{
    TextStyleRun base;
    base.bold = settings.fontStyle == FontStyle::Bold || settings.fontStyle == FontStyle::BoldAndItalic;
    base.italic = settings.fontStyle == FontStyle::Italic || settings.fontStyle == FontStyle::BoldAndItalic;
    base.size = settings.fontSize;
    base.color = settings.color;
    std::vector<TextStyleRun> covered;
    std::size_t position = 0;
    for (const auto& run : runs) {
        if (position >= length)
            break;
        const std::size_t start = std::max(run.start, position);
        const std::size_t end = std::min(run.start + run.length, length);
        if (end <= start)
            continue;
        if (start > position) {
            base.start = position;
            base.length = start - position;
            covered.push_back(base);
        }
        TextStyleRun clipped = run;
        clipped.start = start;
        clipped.length = end - start;
        clipped.size = std::clamp(std::isfinite(run.size) ? run.size : settings.fontSize, 0.0f, MaxFontSize);
        covered.push_back(clipped);
        position = end;
    }
    // Empty text still gets one run of length 0, because LineMetrics takes the height of an empty
    // label from run 0.
    if (position < length || covered.empty()) {
        base.start = position;
        base.length = length - position;
        covered.push_back(base);
    }
    return covered;
}

// Does one layout and is used once, since Run consumes the text and runs and Shape appends to
// glyphs. The font library is held by reference and must outlive it.
class Layouter {
public:
    Layouter(FontLibrary& fonts, const TextLayoutSettings& settings, std::u16string text, std::vector<TextStyleRun> runs)
        : fonts(fonts), settings(settings), text(std::move(text)), runs(std::move(runs))
    {
        // The body needs this-> because the parameter hides the member of the same name. The clamp
        // keeps nominalSize at 1 or more, which Run relies on when dividing by it.
        if (!std::isfinite(this->settings.fontSize) || this->settings.fontSize < MinFontSize ||
            this->settings.fontSize > MaxFontSize) {
            char size[32];
            std::snprintf(size, sizeof size, "%g", static_cast<double>(this->settings.fontSize));
            Log::Warning(std::string("TextLayout: font size ") + size + " is out of range; clamped to " +
                         std::to_string(static_cast<int>(MinFontSize)) + ".." +
                         std::to_string(static_cast<int>(MaxFontSize)));
            this->settings.fontSize = std::isfinite(this->settings.fontSize)
                                          ? std::clamp(this->settings.fontSize, MinFontSize, MaxFontSize)
                                          : MinFontSize;
        }
        auto finiteOr = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
        this->settings.width = finiteOr(this->settings.width, 0.0f);
        this->settings.height = finiteOr(this->settings.height, 0.0f);
        this->settings.pivotX = finiteOr(this->settings.pivotX, 0.5f);
        this->settings.pivotY = finiteOr(this->settings.pivotY, 0.5f);
        this->settings.lineSpacing = finiteOr(this->settings.lineSpacing, 1.0f);
        nominalSize = this->settings.fontSize;
    }

    TextLayoutResult Run();

private:
    void ResolveRuns();
    void Itemize();
    void Shape(std::size_t start, std::size_t end);
    Breaking Break(float maxWidth, bool wrap) const;
    void LineMetrics(const LineSpan& line, float& ascender, float& descender, float& gap) const;
    float BlockHeight(const std::vector<LineSpan>& lines) const;
    bool Fits(const Breaking& breaking, float ratio) const;
    TextLayoutResult Place(const Breaking& breaking, float ratio, float fontSizeUsed);

    FontLibrary& fonts;
    TextLayoutSettings settings;
    std::u16string text;
    std::vector<TextStyleRun> runs;
    std::vector<RunInfo> runInfos;
    std::vector<Unit> units;
    std::vector<Glyph> glyphs;
    float nominalSize = 14.0f;

public:
    std::vector<std::size_t> surplusOwners;
};

// Scales face metrics from font units to pixels at each run's own size: an ascender of 1600 with
// 2000 units per em gives 16 at size 20.
void Layouter::ResolveRuns()
{
    runInfos.resize(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        RunInfo& info = runInfos[k];
        info.font = fonts.Resolve(settings.fontFamily, runs[k].bold, runs[k].italic);
        if (info.font < 0)
            continue;
        FontFace& face = fonts.Face(fonts.PrimaryFace(info.font));
        const float scale = runs[k].size / face.UnitsPerEm();
        info.ascender = face.Ascender() * scale;
        info.descender = face.Descender() * scale;
        info.lineGap = face.LineGap() * scale;
    }
}

// Classifies the units in a first pass, then cuts them into pieces and shapes those in a second.
// The second pass needs the faces and break flags of the first.
void Layouter::Itemize()
{
    units.resize(text.size());
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Runs are contiguous after CoverText, so this cursor only has to move forwards.
        while (run + 1 < runs.size() && i >= runs[run].start + runs[run].length)
            ++run;
        std::size_t length = 1;
        const char32_t codePoint = Utf16::CodePointAt(text, i, &length);
        Unit& unit = units[i];
        unit.run = static_cast<int>(run);
        if (codePoint == U'\n') {
            unit.kind = UnitKind::Newline;
        } else if (codePoint == U'\t') {
            unit.kind = UnitKind::Tab;
        } else if (IsInvisibleControl(codePoint)) {
            unit.kind = UnitKind::Invisible;
        } else if (runInfos[run].font >= 0) {
            unit.face = fonts.FaceFor(runInfos[run].font, codePoint);
        } else {
            unit.kind = UnitKind::Invisible;
        }
        unit.whitespace = IsBreakingSpace(codePoint);
        unit.breakAfter = unit.whitespace || codePoint == 0x200B || BreaksAfterAnyCharacter(codePoint);
        // The second half of a surrogate pair copies the first's run, face and kind, which keeps
        // the pair in one piece.
        for (std::size_t k = 1; k < length; ++k) {
            units[i + k] = unit;
            units[i + k].clusterStart = false;
            units[i + k].breakAfter = false;
        }
        // A break opportunity belongs to the last unit of its character.
        if (length > 1 && unit.breakAfter) {
            unit.breakAfter = false;
            units[i + length - 1].breakAfter = true;
        }
        i += length;
    }

    // Shape pieces of one face and one run, cut after every break opportunity so that words are
    // shaped (and cached) on their own.
    std::size_t pieceStart = 0;
    // The extra step at units.size() flushes the last piece. In "ab cd" the space closes piece
    // 0..3 and the end closes 3..5.
    for (std::size_t i = 0; i <= units.size(); ++i) {
        const bool shapeable = i < units.size() && units[i].kind == UnitKind::Glyphs;
        const bool sameAsPiece = shapeable && i > pieceStart && units[i].face == units[pieceStart].face &&
                                 units[i].run == units[pieceStart].run;
        if (i > pieceStart && !sameAsPiece) {
            Shape(pieceStart, i);
            pieceStart = i;
        }
        if (!shapeable) {
            pieceStart = i + 1;
            // A tab is four spaces wide wherever it stands on the line. A space of 500 with 2000
            // units per em at size 20 makes it 20 pixels.
            if (i < units.size() && units[i].kind == UnitKind::Tab && runInfos[units[i].run].font >= 0) {
                FontFace& face = fonts.Face(fonts.PrimaryFace(runInfos[units[i].run].font));
                const auto& space = face.Shape(u" ");
                const float spaceAdvance = space.empty() ? 0.0f : space[0].advance;
                units[i].advance = 4.0f * spaceAdvance * runs[units[i].run].size / face.UnitsPerEm();
            }
        } else if (units[i].breakAfter) {
            // The character that offers the break closes its piece, so a new cluster starts right
            // after it and Break can end a line there without splitting a cluster.
            Shape(pieceStart, i + 1);
            pieceStart = i + 1;
        }
    }
}

// Shapes units start..end, which must share one face and run, and assigns the glyphs to clusters.
// The cluster starts set by Itemize are reset, because the font may join several characters into
// one cluster.
void Layouter::Shape(std::size_t start, std::size_t end)
{
    if (start >= end)
        return;
    const Unit& first = units[start];
    FontFace& face = fonts.Face(first.face);
    const float scale = runs[first.run].size / face.UnitsPerEm();
    const auto& shaped = face.Shape(std::u16string_view(text).substr(start, end - start));

    for (std::size_t i = start; i < end; ++i)
        units[i].clusterStart = false;
    units[start].clusterStart = true;
    std::size_t clusterUnit = start;
    for (const auto& shapedGlyph : shaped) {
        // The cluster value counts units from the start of the piece; the min keeps it inside the
        // piece.
        const std::size_t unitIndex = std::min(start + shapedGlyph.cluster, end - 1);
        // The second condition serves the piece's first unit, which is the current cluster before
        // it owns a glyph. As clusterUnit never goes back, each cluster's glyphs stay contiguous.
        if (unitIndex > clusterUnit || (unitIndex == clusterUnit && units[clusterUnit].glyphCount == 0)) {
            // Clusters only move forwards left to right; a glyph behind the current cluster joins it.
            if (unitIndex > clusterUnit)
                clusterUnit = unitIndex;
            units[clusterUnit].clusterStart = true;
            if (units[clusterUnit].glyphCount == 0)
                units[clusterUnit].firstGlyph = static_cast<int>(glyphs.size());
        }
        Unit& owner = units[clusterUnit];
        Glyph glyph;
        glyph.face = first.face;
        glyph.id = shapedGlyph.glyph;
        glyph.advance = shapedGlyph.advance * scale;
        glyph.offsetX = shapedGlyph.offsetX * scale;
        glyph.offsetY = shapedGlyph.offsetY * scale;
        glyphs.push_back(glyph);
        ++owner.glyphCount;
        owner.advance += glyph.advance;
    }
}

// Fills lines greedily. Advances are nominal, so maxWidth must be in nominal pixels too. pen
// counts all advances, content only those up to the last non-space. With advances of 10 and
// maxWidth 45, "ab cd" overflows at d: the first line ends after the space with width 20, and "cd"
// forms the next.
Breaking Layouter::Break(float maxWidth, bool wrap) const
{
    Breaking result;
    const std::size_t count = units.size();
    std::size_t lineStart = 0;
    float pen = 0.0f;
    float content = 0.0f;
    std::size_t breakAt = 0; // 0: no opportunity on this line yet
    float contentAtBreak = 0.0f;
    auto endLine = [&](std::size_t end, float width) {
        result.lines.push_back({lineStart, end, width});
        result.widest = std::max(result.widest, width);
        lineStart = end;
        pen = content = 0.0f;
        breakAt = 0;
    };

    std::size_t i = 0;
    while (i < count) {
        const Unit& unit = units[i];
        if (unit.kind == UnitKind::Newline) {
            endLine(i + 1, content);
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        while (next < count && !units[next].clusterStart)
            ++next;
        const float advance = unit.advance;
        // Whitespace never triggers a wrap. The test i > lineStart lets the first cluster stay
        // however narrow the width is, so each line takes something and the loop ends even at
        // width 0.
        if (wrap && !unit.whitespace && i > lineStart && pen + advance > maxWidth + Epsilon) {
            if (breakAt > lineStart) {
                const std::size_t resume = breakAt;
                endLine(resume, contentAtBreak);
                // These clusters were measured on the old line and now open the new one, so their
                // advances are added again. None is whitespace, as that would have been a later
                // break.
                for (std::size_t k = resume; k < i; ++k) {
                    if (units[k].clusterStart)
                        pen += units[k].advance;
                }
                content = pen;
            } else {
                result.brokeWord = true;
                endLine(i, content);
            }
            // i stays put, so the same cluster is tested again on the new line.
            continue;
        }
        pen += advance;
        if (!unit.whitespace)
            content = pen;
        if (units[next - 1].breakAfter) {
            breakAt = next;
            contentAtBreak = content;
        }
        i = next;
    }
    // This also adds an empty last line, for empty text and after a final newline.
    endLine(count, content);
    return result;
}

// Takes the largest metrics among the line's runs. A newline counts only when it opens the line,
// so it gives a blank line its height but can't stretch a line that has text.
void Layouter::LineMetrics(const LineSpan& line, float& ascender, float& descender, float& gap) const
{
    ascender = descender = gap = 0.0f;
    auto take = [&](int run) {
        const RunInfo& info = runInfos[static_cast<std::size_t>(run)];
        ascender = std::max(ascender, info.ascender);
        descender = std::max(descender, info.descender);
        gap = std::max(gap, info.lineGap);
    };
    bool any = false;
    for (std::size_t i = line.start; i < line.end; ++i) {
        if (units[i].kind == UnitKind::Newline && i > line.start)
            continue;
        take(units[i].run);
        any = true;
    }
    if (!any)
        take(line.start < units.size() ? units[line.start].run : units.empty() ? 0 : units.back().run);
}

// Has to add up baselines the way Place does, or best fit would judge a different height from the
// one laid out. With ascender 12, descender 4, gap 2 and spacing 1, two lines have baselines 12
// and 30 and height 34.
float Layouter::BlockHeight(const std::vector<LineSpan>& lines) const
{
    float baseline = 0.0f;
    float previousDescender = 0.0f;
    float previousGap = 0.0f;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        float ascender, descender, gap;
        LineMetrics(lines[k], ascender, descender, gap);
        baseline += k == 0 ? ascender : (previousDescender + previousGap + ascender) * settings.lineSpacing;
        previousDescender = descender;
        previousGap = gap;
    }
    return baseline + previousDescender;
}

// A broken word counts as not fitting even if its pieces fit, so best fit goes down to a size that
// keeps words whole where the limits allow.
bool Layouter::Fits(const Breaking& breaking, float ratio) const
{
    if (breaking.brokeWord)
        return false;
    return breaking.widest * ratio <= settings.width + Epsilon &&
           BlockHeight(breaking.lines) * ratio <= settings.height + Epsilon;
}

TextLayoutResult Layouter::Run()
{
    runs = CoverText(std::move(runs), text.size(), settings);
    ResolveRuns();
    Itemize();

    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float width = std::max(0.0f, settings.width);
    if (!settings.bestFit)
        return Place(Break(width, wrap), 1.0f, nominalSize);

    // The limits may come in either order; sorting and clamping them keeps low at or below high
    // and the ratio above 0.
    int low = std::clamp(std::min(settings.bestFitMinSize, settings.bestFitMaxSize), 1, static_cast<int>(MaxFontSize));
    int high = std::clamp(std::max(settings.bestFitMinSize, settings.bestFitMaxSize), 1, static_cast<int>(MaxFontSize));
    // Narrows the box instead of scaling the advances: size 30 over nominal 20 is a ratio of 1.5,
    // so a width of 300 breaks at 200 nominal pixels.
    auto breakAt = [&](int size) {
        const float ratio = static_cast<float>(size) / nominalSize;
        return Break(width / ratio, wrap);
    };
    // The lowest size is used even when it doesn't fit.
    int chosen = low;
    Breaking chosenBreaking = breakAt(low);
    // The largest fitting size; fitting shrinks monotonically with size, so halving finds it.
    if (Fits(chosenBreaking, static_cast<float>(low) / nominalSize)) {
        while (low < high) {
            // Rounds up so that low = middle makes progress: for 10 and 11 it yields 11, where
            // rounding down would repeat 10 forever.
            const int middle = low + (high - low + 1) / 2;
            Breaking candidate = breakAt(middle);
            if (Fits(candidate, static_cast<float>(middle) / nominalSize)) {
                low = middle;
                chosen = middle;
                chosenBreaking = std::move(candidate);
            } else {
                high = middle - 1;
            }
        }
    }
    return Place(chosenBreaking, static_cast<float>(chosen) / nominalSize, static_cast<float>(chosen));
}

// Writes one quad per unit at the unit's own index, then appends quads for glyphs that find no
// room in their cluster's units.
TextLayoutResult Layouter::Place(const Breaking& breaking, float ratio, float fontSizeUsed)
{
    TextLayoutResult result;
    const std::size_t count = units.size();
    result.fontSizeUsed = fontSizeUsed;
    result.vertices.resize(count * 4);
    result.glyphs.resize(count);
    result.characters.resize(count);

    const float width = std::max(0.0f, settings.width);
    const float height = std::max(0.0f, settings.height);
    const bool truncate = settings.verticalOverflow == VerticalWrapMode::Truncate;

    // Baselines from the block's top, downwards, and how many lines are shown.
    struct LinePlace {
        float baseline, ascender, descender;
    };
    std::vector<LinePlace> places(breaking.lines.size());
    float baseline = 0.0f, previousDescender = 0.0f, previousGap = 0.0f;
    std::size_t shown = 0;
    float shownHeight = 0.0f;
    for (std::size_t k = 0; k < breaking.lines.size(); ++k) {
        float ascender, descender, gap;
        LineMetrics(breaking.lines[k], ascender, descender, gap);
        ascender *= ratio, descender *= ratio, gap *= ratio;
        baseline += k == 0 ? ascender : (previousDescender + previousGap + ascender) * settings.lineSpacing;
        previousDescender = descender;
        previousGap = gap;
        places[k] = {baseline, ascender, descender};
        // Comparing shown with k stops at the first line that doesn't fit, so no later line can
        // appear below a gap.
        if (shown == k && (!truncate || baseline + descender <= height + Epsilon)) {
            shown = k + 1;
            shownHeight = baseline + descender;
        }
    }
    result.preferredHeight = breaking.lines.empty() ? 0.0f : places.back().baseline + places.back().descender;
    // The preferred width is measured without wrapping, so only newlines split the text here.
    result.preferredWidth = Break(std::numeric_limits<float>::infinity(), false).widest * ratio;
    result.fits = !breaking.brokeWord && breaking.widest * ratio <= width + Epsilon &&
                  result.preferredHeight <= height + Epsilon;

    const TextAnchor anchor = settings.alignment;
    // Relies on the anchors being numbered row by row, three to a row from the top left: value 5
    // gives column 2 and row 1, right-aligned and vertically centred.
    const int column = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    // Aligns by the height of the shown lines only, so truncated text is centred on what remains
    // visible.
    const float blockTop = row == 0 ? 0.0f : row == 1 ? (height - shownHeight) / 2.0f : height - shownHeight;
    // The pivot is the origin and y points up: a box 100 by 60 with both pivots 0.5 runs from x
    // -50 to 50, with its top at y 30.
    const float originX = -settings.pivotX * width;
    const float originY = (1.0f - settings.pivotY) * height;

    auto setQuad = [&](std::size_t quad, float left, float top, float right, float bottom, Color32 color) {
        TextVertex* v = &result.vertices[quad * 4];
        v[0].x = left, v[0].y = top;
        v[1].x = right, v[1].y = top;
        v[2].x = right, v[2].y = bottom;
        v[3].x = left, v[3].y = bottom;
        for (int k = 0; k < 4; ++k)
            v[k].color = color;
    };

    for (std::size_t k = 0; k < breaking.lines.size(); ++k) {
        const LineSpan& span = breaking.lines[k];
        const bool isShown = k < shown;
        const float lineWidth = span.width * ratio;
        const float lineX = originX + (column == 0 ? 0.0f : column == 1 ? (width - lineWidth) / 2.0f : width - lineWidth);
        const float lineBaseline = originY - (blockTop + places[k].baseline);
        if (isShown) {
            TextLine line;
            line.start = span.start;
            line.length = span.end - span.start;
            line.x = lineX;
            line.width = lineWidth;
            line.baseline = lineBaseline;
            line.top = lineBaseline + places[k].ascender;
            line.bottom = lineBaseline - places[k].descender;
            result.lines.push_back(line);
        }
        float pen = lineX;
        for (std::size_t i = span.start; i < span.end;) {
            std::size_t next = i + 1;
            while (next < span.end && !units[next].clusterStart)
                ++next;
            const Unit& unit = units[i];
            const TextStyleRun& run = runs[static_cast<std::size_t>(unit.run)];
            // Units on hidden lines get a cursor position too, with line -1. The zero-area quad
            // keeps four vertices per unit for units that draw nothing.
            for (std::size_t u = i; u < next; ++u) {
                TextCharacter& character = result.characters[u];
                character.cursorX = pen;
                character.advance = u == i ? unit.advance * ratio : 0.0f;
                character.line = isShown ? static_cast<int>(result.lines.size()) - 1 : -1;
                setQuad(u, pen, lineBaseline, pen, lineBaseline, run.color);
            }
            float glyphPen = pen;
            const float sizePx = run.size * ratio;
            // The size in 64ths of a pixel, so 12.5 becomes 800. The pixel box is asked for at
            // this final size and isn't scaled by ratio, unlike the nominal offsets and advances.
            const auto size64 = static_cast<std::int32_t>(std::lround(sizePx * 64.0f));
            for (int g = 0; g < unit.glyphCount; ++g) {
                const Glyph& glyph = glyphs[static_cast<std::size_t>(unit.firstGlyph + g)];
                const GlyphPixelBox box = fonts.Face(glyph.face).PixelBox(glyph.id, size64);
                const bool draws = isShown && !box.Empty();
                // The cluster's glyphs use its units' quads in turn. With 5 units in the text and
                // two glyphs on unit 2 alone, the second glyph gets the appended quad 5, and
                // surplusOwners records 2.
                std::size_t quad = i + static_cast<std::size_t>(g);
                if (quad >= next) {
                    if (!draws) {
                        glyphPen += glyph.advance * ratio;
                        continue;
                    }
                    quad = result.glyphs.size();
                    result.glyphs.emplace_back();
                    result.vertices.resize(result.vertices.size() + 4);
                    surplusOwners.push_back(i);
                }
                if (draws) {
                    const float x = glyphPen + glyph.offsetX * ratio;
                    const float y = lineBaseline + glyph.offsetY * ratio;
                    setQuad(quad, x + static_cast<float>(box.left), y + static_cast<float>(box.top),
                            x + static_cast<float>(box.right), y + static_cast<float>(box.bottom), run.color);
                    result.glyphs[quad] = {glyph.face, glyph.id, size64, -1};
                    // Appended quads have no entry in characters, which stays at one per unit.
                    if (quad < count)
                        result.characters[quad].visible = true;
                }
                glyphPen += glyph.advance * ratio;
            }
            pen += unit.advance * ratio;
            i = next;
        }
    }
    result.text = std::move(text);
    return result;
}

} // namespace

TextLayoutResult TextLayoutEngine::Layout(FontLibrary& fonts, const TextLayoutSettings& settings, std::u16string text,
                                          std::vector<TextStyleRun> runs)
{
    // The surplus owners are collected in the layouter, so they can be moved into the result only
    // after Run has returned.
    Layouter layouter(fonts, settings, std::move(text), std::move(runs));
    TextLayoutResult result = layouter.Run();
    result.surplusOwners = std::move(layouter.surplusOwners);
    return result;
}

} // namespace Engine
