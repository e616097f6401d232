/*
 * Lays out styled UTF-16 text as positioned quads, lines and per-character data. Run makes the
 * style runs cover the text, measures their fonts, gives each unit a face, direction, script and
 * break flag, and shapes the text once at the nominal size. Break and Place then work on those
 * stored advances, scaled by a ratio, so best fit can try many sizes without shaping again. Units,
 * runs and glyphs refer to each other by index, so the order of these steps matters. Character i
 * keeps the quad at vertex 4*i; glyphs that outnumber their cluster's units get quads appended
 * after those.
 */
#include "platform/text/TextLayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <map>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>

#include "platform/services/Log.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextLanguage.h"
#include "platform/text/Utf16.h"

namespace Engine {
namespace {

// Slack in pixels for width and height comparisons, so rounding in summed advances does not wrap
// or reject text that fits exactly: 100.005 still fits in 100.
constexpr float Epsilon = 0.01f;
constexpr float MinFontSize = 1.0f;
constexpr float MaxFontSize = 2048.0f;

enum class UnitKind : std::uint8_t { Glyphs, Newline, Tab, Invisible };

// Describes the UTF-16 unit at the same index of the text. The first unit of a cluster holds the
// glyph range and the advance of the whole cluster; the units after it have clusterStart false, no
// glyphs and a zero advance.
struct Unit {
    int run = 0;
    // Stays -1 for units that get no glyphs: newlines, tabs, invisible controls and text without a
    // font.
    int face = -1;
    std::uint8_t level = 0; // bidirectional embedding level: odd reads right to left
    UScriptCode script = USCRIPT_COMMON;
    UnitKind kind = UnitKind::Glyphs;
    bool clusterStart = true;
    bool whitespace = false; // hangs at a line end instead of counting towards its width
    bool breakAfter = false;
    bool pieceEnd = false; // shaping stops after this unit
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

// Keeps font -1 and zero metrics when no font is found for the run; Itemize then makes its
// ordinary characters invisible.
struct RunInfo {
    int font = -1;
    float ascender = 0.0f; // pixels at the nominal size
    float descender = 0.0f;
    float lineGap = 0.0f;
};

// Half-open range of units. It includes the newline or trailing whitespace that ends the line, so
// the lines together cover the text without gaps.
struct LineSpan {
    std::size_t start = 0;
    std::size_t end = 0;
    float width = 0.0f; // nominal pixels, trailing whitespace excluded
};

// One cluster of a line in the order it is drawn, left to right.
struct VisualCluster {
    std::size_t start = 0;
    std::size_t end = 0;
    bool rightToLeft = false;
};

struct Breaking {
    std::vector<LineSpan> lines;
    // Set when a line had to be cut where no break was allowed. Fits turns such a breaking down.
    bool brokeWord = false;
    float widest = 0.0f;
};

// U+2007 is left out because it is a space that must not break. U+00A0 is not listed either, so it
// counts towards a line's width like a letter.
bool IsBreakingSpace(char32_t c)
{
    return c == U' ' || c == U'\t' || (c >= 0x2000 && c <= 0x200A && c != 0x2007) || c == 0x205F ||
           c == 0x3000 || c == 0x1680;
}

// The first range takes in newline and tab, so Itemize must test for those two before it asks
// here.
bool IsInvisibleControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x200B || c == 0xFEFF || (c >= 0x200C && c <= 0x200F) ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064);
}

// Words are shaped whole, with their kerning, up to a space; ideographs, which need no context,
// one by one.
bool EndsShapingPiece(char32_t c)
{
    return IsBreakingSpace(c) || c == 0x200B || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

constexpr std::string_view EmojiFamily = "Noto Color Emoji";

bool Has(char32_t c, UProperty property) { return u_hasBinaryProperty(static_cast<UChar32>(c), property) != 0; }

// Where the emoji that starts at `at` ends, or `at` when none that is shown in colour starts there.
// Shown in colour are a character that is an emoji picture by default (not asked for text by
// U+FE0E) or asked to be one by U+FE0F, a keycap, one with a skin tone, a flag of two regional
// indicators or of tags, and such emoji joined into one by U+200D. "1", "#", "©" or "↔" alone stay
// text.
std::size_t EmojiEnd(const std::u16string& text, std::size_t at)
{
    // Past the end this gives U+0000 and length 0, which has none of the properties tested below,
    // so the lookahead needs no bounds checks of its own.
    auto codePointAt = [&](std::size_t i, std::size_t& length) -> char32_t {
        length = 0;
        return i < text.size() ? Utf16::CodePointAt(text, i, &length) : U'\0';
    };
    std::size_t length = 0;
    const char32_t first = codePointAt(at, length);
    // Most text is letters, digits and punctuation below the first emoji; those pass at once.
    if (first < 0x203C && first != U'#' && first != U'*' && (first < U'0' || first > U'9') && first != 0xA9 &&
        first != 0xAE)
        return at;
    // Digits, "#" and "*" have the emoji property as well, since they can start a keycap. They get
    // past this test, and colour decides about them later.
    if (!Has(first, UCHAR_EMOJI))
        return at;

    bool colour = false;
    std::size_t i = at;
    // One turn takes one element of a joined sequence. U+1F468 U+200D U+1F469 takes two turns and
    // 2 + 1 + 2 units, so the result is at + 5.
    for (bool element = true; element;) {
        const char32_t base = codePointAt(i, length);
        i += length;
        if (Has(base, UCHAR_REGIONAL_INDICATOR)) {
            colour = true;
            std::size_t second = 0;
            if (Has(codePointAt(i, second), UCHAR_REGIONAL_INDICATOR))
                i += second;
        } else {
            bool asText = false;
            if (const char32_t next = codePointAt(i, length); next == 0xFE0F || next == 0xFE0E) {
                colour = colour || next == 0xFE0F;
                asText = next == 0xFE0E;
                i += length;
            }
            colour = colour || (!asText && Has(base, UCHAR_EMOJI_PRESENTATION));
            // A keycap is a base, an optional selector and U+20E3: "1" U+FE0F U+20E3 is three
            // units.
            if (codePointAt(i, length) == 0x20E3)
                colour = true, i += length;
            if (Has(codePointAt(i, length), UCHAR_EMOJI_MODIFIER) && Has(base, UCHAR_EMOJI_MODIFIER_BASE))
                colour = true, i += length;
            // Tags after a base spell a subdivision's flag; U+E007F ends them.
            for (char32_t tag = codePointAt(i, length); tag >= 0xE0020 && tag <= 0xE007F; tag = codePointAt(i, length)) {
                colour = true;
                i += length;
                if (tag == 0xE007F)
                    break;
            }
        }
        element = false;
        std::size_t joiner = 0, joined = 0;
        // The joiner is consumed only when a pictograph follows, so a stray U+200D at the end
        // stays outside the emoji.
        if (codePointAt(i, joiner) == 0x200D && Has(codePointAt(i + joiner, joined), UCHAR_EXTENDED_PICTOGRAPHIC)) {
            colour = true;
            i += joiner;
            element = true;
        }
    }
    // A plain "1" reaches this point with i advanced but colour false; returning at sends it down
    // the ordinary text path.
    return colour ? i : at;
}

// Families drawn in place of the label's font for scripts it covers poorly or in the wrong style (Han
// characters differ between Japanese and Chinese), and for a language's own punctuation.
std::string_view ScriptFamily(UScriptCode script, std::string_view language)
{
    switch (script) {
    case USCRIPT_ARABIC: return "Noto Sans Arabic";
    case USCRIPT_HEBREW: return "Noto Sans Hebrew";
    case USCRIPT_HAN:
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_BOPOMOFO:
    case USCRIPT_HANGUL:
        // The text's language decides first, because Han characters share code points across
        // languages. Hangul outside Chinese text takes the Korean family whatever the language;
        // the other scripts fall back to the Japanese one, for example Han inside English.
        if (language.starts_with("zh"))
            return "Noto Sans CJK SC";
        if (language.starts_with("ko") || script == USCRIPT_HANGUL)
            return "Noto Sans CJK KR";
        return "Noto Sans CJK JP";
    default: return {};
    }
}

// Applies to characters whose script has no family of its own in ScriptFamily. An empty result
// means the language names no family either.
std::string_view LanguageFamily(std::string_view language)
{
    if (language.starts_with("ja"))
        return "Noto Sans CJK JP";
    if (language.starts_with("zh"))
        return "Noto Sans CJK SC";
    if (language.starts_with("ko"))
        return "Noto Sans CJK KR";
    if (language.starts_with("ar") || language.starts_with("fa") || language.starts_with("ur"))
        return "Noto Sans Arabic";
    if (language.starts_with("he"))
        return "Noto Sans Hebrew";
    return {};
}

// One line-break iterator per language, made once: creating one reads ICU's rule data.
icu::BreakIterator* LineBreaker(const std::string& language)
{
    // An iterator carries its current text and position, so threads cannot share one. The map owns
    // the iterators; callers get a borrowed pointer.
    thread_local std::map<std::string, std::unique_ptr<icu::BreakIterator>> breakers;
    if (auto found = breakers.find(language); found != breakers.end())
        return found->second.get();
    std::string locale = TextLanguage::IcuLocale(language);
    // Strict rules keep small kana and the prolonged sound mark off the start of a line.
    if (language.starts_with("ja") || language.starts_with("zh"))
        locale += "@lb=strict";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaker(icu::BreakIterator::createLineInstance(icu::Locale(locale.c_str()), status));
    if (U_FAILURE(status))
        breaker.reset();
    // The null is stored too, so the warning comes once per language and thread, and later calls
    // return null without asking ICU again.
    if (!breaker)
        Log::Warning("TextLayout: no line-break rules for \"" + language + "\"; lines break at spaces only");
    return breakers.emplace(language, std::move(breaker)).first->second.get();
}

struct BidiDeleter {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};
using BidiPointer = std::unique_ptr<UBiDi, BidiDeleter>;

// Returns runs that cover the text from 0 to length without gaps or overlaps, filling gaps with
// the label's own style. A length of 10 with one run at 3 of length 2 gives 0-3 base, 3-5 the run,
// 5-10 base. The runs are expected in order of their start.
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
        // Where two runs overlap the earlier one keeps its characters and the later one loses its
        // head, or is dropped when nothing remains of it.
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
        // Markup may ask for a size that is not finite or is out of range. Zero is allowed here,
        // unlike for the label's own size, because no ratio is divided by a run's size.
        clipped.size = std::clamp(std::isfinite(run.size) ? run.size : settings.fontSize, 0.0f, MaxFontSize);
        covered.push_back(clipped);
        position = end;
    }
    // Empty text still gets one empty run, so run 0 exists and an empty label has line metrics.
    if (position < length || covered.empty()) {
        base.start = position;
        base.length = length - position;
        covered.push_back(base);
    }
    return covered;
}

class Layouter {
public:
    // The parameters have the names of the members and hide them, and text and runs have been
    // moved from by the time the body runs. The body therefore corrects this->settings, the
    // layouter's own copy, and leaves the caller's settings alone.
    Layouter(FontLibrary& fonts, const TextLayoutSettings& settings, std::u16string text, std::vector<TextStyleRun> runs)
        : fonts(fonts), settings(settings), text(std::move(text)), runs(std::move(runs))
    {
        // Best fit divides by the nominal size, so it must be finite and at least 1. A NaN would
        // pass both comparisons and is tested for on its own.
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
        // One NaN among these would spread through the sums into the vertex positions.
        auto finiteOr = [](float value, float fallback) { return std::isfinite(value) ? value : fallback; };
        this->settings.width = finiteOr(this->settings.width, 0.0f);
        this->settings.height = finiteOr(this->settings.height, 0.0f);
        this->settings.pivotX = finiteOr(this->settings.pivotX, 0.5f);
        this->settings.pivotY = finiteOr(this->settings.pivotY, 0.5f);
        this->settings.lineSpacing = finiteOr(this->settings.lineSpacing, 1.0f);
        nominalSize = this->settings.fontSize;
        language = this->settings.language.empty() ? TextLanguage::Interface() : this->settings.language;
    }

    TextLayoutResult Run();

private:
    void ResolveRuns();
    void ResolveDirections();
    void ResolveScripts();
    void FindBreaks();
    void Itemize();
    void Shape(std::size_t start, std::size_t end);
    Breaking Break(float maxWidth, bool wrap) const;
    void LineMetrics(const LineSpan& line, float& ascender, float& descender, float& gap) const;
    float BlockHeight(const std::vector<LineSpan>& lines) const;
    bool Fits(const Breaking& breaking, float ratio) const;
    TextLayoutResult Place(const Breaking& breaking, float ratio, float fontSizeUsed);
    bool ParagraphIsRightToLeft(std::size_t unit) const;
    std::vector<VisualCluster> VisualOrder(const LineSpan& line) const;

    FontLibrary& fonts;
    TextLayoutSettings settings;
    std::u16string text;
    std::vector<TextStyleRun> runs;
    std::vector<RunInfo> runInfos;
    std::vector<Unit> units;
    std::vector<Glyph> glyphs;
    float nominalSize = 14.0f;
    std::string language;
    BidiPointer bidi; // null when every unit reads left to right

public:
    // The owning unit of each appended quad, in order: quad units.size() + n belongs to the
    // cluster that starts at surplusOwners[n].
    std::vector<std::size_t> surplusOwners;
};

void Layouter::ResolveRuns()
{
    runInfos.resize(runs.size());
    for (std::size_t k = 0; k < runs.size(); ++k) {
        RunInfo& info = runInfos[k];
        info.font = fonts.Resolve(settings.fontFamily, runs[k].bold, runs[k].italic);
        if (info.font < 0)
            continue;
        FontFace& face = fonts.Face(fonts.PrimaryFace(info.font));
        // Font units to pixels: with 1000 units per em and a 20 pixel run, an ascender of 800
        // becomes 16 pixels.
        const float scale = runs[k].size / face.UnitsPerEm();
        info.ascender = face.Ascender() * scale;
        info.descender = face.Descender() * scale;
        info.lineGap = face.LineGap() * scale;
    }
}

void Layouter::ResolveDirections()
{
    // ICU takes int32_t lengths. Returning early leaves bidi null and the levels at 0, which the
    // later steps read as left to right.
    if (text.empty() || text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2))
        return;
    // A text of left-to-right letters only, in a paragraph that is left to right, needs no reordering.
    const bool rightToLeftLanguage = TextLanguage::IsRightToLeft(language);
    bool mayReorder = settings.direction == TextDirection::RightToLeft ||
                      (settings.direction == TextDirection::Auto && rightToLeftLanguage);
    // Scans for the blocks of right-to-left scripts, their presentation forms and the direction
    // controls. A high surrogate counts as well, because right-to-left scripts also exist above
    // U+FFFF and only the full analysis can tell.
    for (std::size_t i = 0; i < text.size() && !mayReorder; ++i)
        mayReorder = text[i] >= 0x0590 && (text[i] <= 0x08FF || (text[i] >= 0x200E && text[i] <= 0x202E) ||
                                           (text[i] >= 0x2066 && text[i] <= 0x2069) ||
                                           (text[i] >= 0xFB1D && text[i] <= 0xFDFF) ||
                                           (text[i] >= 0xFE70 && text[i] <= 0xFEFF) || Utf16::IsHighSurrogate(text[i]));
    if (!mayReorder)
        return;
    UErrorCode status = U_ZERO_ERROR;
    bidi.reset(ubidi_openSized(static_cast<int32_t>(text.size()), 0, &status));
    // The two UBIDI_DEFAULT values let the first strongly directional character of a paragraph
    // decide, and differ in the result for a paragraph that has none, such as "123".
    const UBiDiLevel paragraphLevel = settings.direction == TextDirection::LeftToRight   ? 0
                                      : settings.direction == TextDirection::RightToLeft ? 1
                                      : rightToLeftLanguage                               ? UBIDI_DEFAULT_RTL
                                                                                          : UBIDI_DEFAULT_LTR;
    // ICU keeps a pointer to this buffer instead of a copy, so text must not change or move while
    // bidi is in use.
    if (U_SUCCESS(status))
        ubidi_setPara(bidi.get(), text.data(), static_cast<int32_t>(text.size()), paragraphLevel, nullptr, &status);
    const UBiDiLevel* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
    if (U_FAILURE(status) || !levels) {
        Log::Warning(std::string("TextLayout: the text's directions could not be resolved (") + u_errorName(status) +
                     "); it is laid out left to right");
        bidi.reset();
        return;
    }
    // The scan above is broad; when the full analysis finds plain left-to-right text after all,
    // dropping bidi lets Place take its simpler path.
    if (ubidi_getDirection(bidi.get()) == UBIDI_LTR && ubidi_getParaLevel(bidi.get()) == 0) {
        bidi.reset();
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i)
        units[i].level = levels[i];
}

void Layouter::ResolveScripts()
{
    // Spaces, digits and punctuation take the script around them, so they shape and pick fonts with
    // their words; marks stay with the letter they sit on.
    UScriptCode previous = USCRIPT_COMMON;
    // Start of the leading characters that have no script yet; text.size() stands for none
    // pending.
    std::size_t firstUnresolved = text.size();
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const char32_t codePoint = Utf16::CodePointAt(text, i, &length);
        UErrorCode status = U_ZERO_ERROR;
        UScriptCode script = uscript_getScript(static_cast<UChar32>(codePoint), &status);
        if (U_FAILURE(status))
            script = USCRIPT_COMMON;
        if (script == USCRIPT_COMMON || script == USCRIPT_INHERITED) {
            script = previous;
            if (script == USCRIPT_COMMON && firstUnresolved == text.size())
                firstUnresolved = i;
        } else if (previous == USCRIPT_COMMON && firstUnresolved < i) {
            // Characters before the first real script take it afterwards. In "12 abc" units 0 to 2
            // wait and become Latin when "a" is reached. Text with no real script at all stays
            // USCRIPT_COMMON.
            for (std::size_t k = firstUnresolved; k < i; ++k)
                units[k].script = script;
            firstUnresolved = text.size();
        }
        if (script != USCRIPT_COMMON)
            previous = script;
        for (std::size_t k = 0; k < length; ++k)
            units[i + k].script = script;
        i += length;
    }
}

void Layouter::FindBreaks()
{
    if (text.empty())
        return;
    icu::BreakIterator* breaker = LineBreaker(language);
    if (!breaker || text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max() / 2)) {
        // Without usable rules a break is allowed after breaking spaces and U+200B. This reads the
        // whitespace flags, so Itemize has to set them before it calls FindBreaks.
        for (std::size_t i = 0; i < text.size(); ++i)
            units[i].breakAfter = units[i].whitespace || text[i] == u'\u200B';
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    UText* view = utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    if (U_SUCCESS(status))
        breaker->setText(view, status);
    if (U_SUCCESS(status)) {
        for (int32_t boundary = breaker->first(); boundary != icu::BreakIterator::DONE; boundary = breaker->next()) {
            // A boundary lies between two units and is kept on the one before it: boundary 3 marks
            // unit 2. Boundary 0, the start of the text, has no such unit.
            if (boundary > 0 && static_cast<std::size_t>(boundary) <= text.size())
                units[static_cast<std::size_t>(boundary) - 1].breakAfter = true;
        }
    }
    // Leave the iterator on text of its own, not on this layout's, which is about to go.
    static const char16_t nothing[1] = {0};
    UErrorCode resetStatus = U_ZERO_ERROR;
    UText* empty = utext_openUChars(nullptr, nothing, 0, &resetStatus);
    breaker->setText(empty, resetStatus);
    utext_close(empty);
    utext_close(view);
}

// Fills units in two passes. The first gives each character its run, kind, face and break flags;
// the second groups neighbours into pieces and shapes them. The scripts and break flags must be in
// place first, because choosing a face depends on the script and the flags are moved to the last
// unit of each character.
void Layouter::Itemize()
{
    units.resize(text.size());
    ResolveDirections();
    ResolveScripts();
    for (std::size_t i = 0; i < text.size(); ++i)
        units[i].whitespace = IsBreakingSpace(text[i]);
    FindBreaks();

    const std::string_view languageFamily = LanguageFamily(language);
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size();) {
        // Runs cover the text in order, so the run index only moves forwards. The bound keeps it
        // on the last run.
        while (run + 1 < runs.size() && i >= runs[run].start + runs[run].length)
            ++run;
        std::size_t length = 1;
        const char32_t codePoint = Utf16::CodePointAt(text, i, &length);
        // A run without a font skips the emoji path and ends as invisible units below.
        if (const std::size_t emojiEnd = runInfos[run].font >= 0 ? EmojiEnd(text, i) : i; emojiEnd > i) {
            // The whole emoji in the colour font, one cluster and one piece, so its joiners, selectors
            // and skin tone shape with it into the font's picture for the sequence.
            const int face = fonts.FaceFor(runInfos[run].font, codePoint, EmojiFamily, true);
            // Break opportunities inside the emoji are dropped and the one after it kept, so a
            // line cannot split a joined sequence.
            const bool breakAfter = units[emojiEnd - 1].breakAfter;
            for (std::size_t k = i; k < emojiEnd; ++k) {
                Unit& unit = units[k];
                unit.run = static_cast<int>(run);
                unit.face = face;
                unit.kind = UnitKind::Glyphs;
                unit.level = units[i].level;
                unit.script = units[i].script;
                unit.whitespace = false;
                unit.clusterStart = k == i;
                unit.breakAfter = k + 1 == emojiEnd && breakAfter;
                unit.pieceEnd = k + 1 == emojiEnd;
            }
            i = emojiEnd;
            continue;
        }
        Unit& unit = units[i];
        unit.run = static_cast<int>(run);
        if (codePoint == U'\n') {
            unit.kind = UnitKind::Newline;
        } else if (codePoint == U'\t') {
            unit.kind = UnitKind::Tab;
        } else if (IsInvisibleControl(codePoint)) {
            unit.kind = UnitKind::Invisible;
        } else if (runInfos[run].font >= 0) {
            const std::string_view scriptFamily = ScriptFamily(unit.script, language);
            unit.face = !scriptFamily.empty() ? fonts.FaceFor(runInfos[run].font, codePoint, scriptFamily, true)
                                              : fonts.FaceFor(runInfos[run].font, codePoint, languageFamily, false);
        } else {
            unit.kind = UnitKind::Invisible;
        }
        unit.whitespace = IsBreakingSpace(codePoint);
        // A break opportunity belongs to the last unit of its character.
        const bool breakAfter = units[i + length - 1].breakAfter;
        // The break flag was read before this loop because copying the first unit overwrites the
        // flags of the second half of a surrogate pair.
        for (std::size_t k = 1; k < length; ++k) {
            units[i + k] = unit;
            units[i + k].clusterStart = false;
        }
        for (std::size_t k = 0; k < length; ++k) {
            units[i + k].breakAfter = k + 1 == length && breakAfter;
            units[i + k].pieceEnd = k + 1 == length && EndsShapingPiece(codePoint);
        }
        i += length;
    }

    // Shape pieces of one face, run, direction and script, cut after spaces so that words are shaped
    // (and cached) on their own.
    std::size_t pieceStart = 0;
    // Runs one step past the last unit, so that a piece still open at the end of the text is
    // shaped as well.
    for (std::size_t i = 0; i <= units.size(); ++i) {
        const bool shapeable = i < units.size() && units[i].kind == UnitKind::Glyphs;
        // A change of face, run, direction or script closes the piece before this unit, while
        // pieceEnd below closes it after the unit. "Hi you" in one style is shaped as "Hi " and
        // "you".
        const bool sameAsPiece = shapeable && i > pieceStart && units[i].face == units[pieceStart].face &&
                                 units[i].run == units[pieceStart].run && units[i].level == units[pieceStart].level &&
                                 units[i].script == units[pieceStart].script;
        if (i > pieceStart && !sameAsPiece) {
            Shape(pieceStart, i);
            pieceStart = i;
        }
        if (!shapeable) {
            pieceStart = i + 1;
            if (i < units.size() && units[i].kind == UnitKind::Tab && runInfos[units[i].run].font >= 0) {
                FontFace& face = fonts.Face(fonts.PrimaryFace(runInfos[units[i].run].font));
                const auto& space = face.Shape(u" ");
                const float spaceAdvance = space.empty() ? 0.0f : space[0].advance;
                // A tab gets no glyphs, just an advance of four spaces at the run's size: a space
                // of 250 units in a 1000 unit em at 20 pixels makes 4 * 250 * 20 / 1000 = 20
                // pixels. It is a fixed advance, not a jump to a tab stop.
                units[i].advance = 4.0f * spaceAdvance * runs[units[i].run].size / face.UnitsPerEm();
            }
        } else if (units[i].pieceEnd) {
            Shape(pieceStart, i + 1);
            pieceStart = i + 1;
        }
    }
}

// Shapes units start to end, which share a face, run, level and script, and appends their glyphs
// in nominal pixels. The cluster flags are rebuilt from the shaper's answer: for an "fi" drawn as
// one glyph the first unit holds the glyph and its advance, and the second becomes part of that
// cluster.
void Layouter::Shape(std::size_t start, std::size_t end)
{
    if (start >= end)
        return;
    const Unit& first = units[start];
    FontFace& face = fonts.Face(first.face);
    const float scale = runs[first.run].size / face.UnitsPerEm();
    // Text without a real script passes an empty tag instead of the short name of USCRIPT_COMMON.
    const char* scriptTag = first.script == USCRIPT_COMMON ? nullptr : uscript_getShortName(first.script);
    const auto& shaped = face.Shape(std::u16string_view(text).substr(start, end - start), (first.level & 1) != 0,
                                    scriptTag ? std::string_view(scriptTag) : std::string_view());
    for (std::size_t i = start; i < end; ++i)
        units[i].clusterStart = false;
    // The piece starts a cluster even if no glyph names its first unit, so a cluster never reaches
    // across two pieces.
    units[start].clusterStart = true;
    std::size_t clusterUnit = start;
    for (const auto& shapedGlyph : shaped) {
        // The shaper counts clusters from the start of the piece; the bound keeps the index inside
        // it.
        const std::size_t unitIndex = std::min(start + shapedGlyph.cluster, end - 1);
        if (unitIndex > clusterUnit || (unitIndex == clusterUnit && units[clusterUnit].glyphCount == 0)) {
            // Clusters only move forwards in reading order; a glyph behind the current cluster joins it.
            if (unitIndex > clusterUnit)
                clusterUnit = unitIndex;
            units[clusterUnit].clusterStart = true;
            if (units[clusterUnit].glyphCount == 0)
                units[clusterUnit].firstGlyph = static_cast<int>(glyphs.size());
        }
        // As clusterUnit never goes back, the glyphs of one cluster lie side by side in glyphs,
        // which is why a first index and a count are enough to find them.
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

// Breaks greedily: each line takes clusters until the next one would pass maxWidth, then goes back
// to the last break opportunity. With letters of 10, a space of 5 and a width of 25, "aa bb"
// overflows at the first "b" (25 + 10) and gives "aa " and "bb", both 20 wide. Widths are in
// nominal pixels, so best fit passes a scaled maxWidth. Newlines end a line even when wrap is
// false.
Breaking Layouter::Break(float maxWidth, bool wrap) const
{
    Breaking result;
    const std::size_t count = units.size();
    std::size_t lineStart = 0;
    // pen counts whitespace at once, while content catches up with it only at the next cluster
    // that is not whitespace. Trailing spaces thus stay out of the width, and inner ones count.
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
            // The newline belongs to the line it ends, so the next line starts after it.
            endLine(i + 1, content);
            ++i;
            continue;
        }
        std::size_t next = i + 1;
        while (next < count && !units[next].clusterStart)
            ++next;
        const float advance = unit.advance;
        // Whitespace never starts a new line; it hangs past the edge. Requiring i > lineStart
        // gives each line at least one cluster, without which a cluster wider than the label would
        // loop here forever.
        if (wrap && !unit.whitespace && i > lineStart && pen + advance > maxWidth + Epsilon) {
            if (breakAt > lineStart) {
                const std::size_t resume = breakAt;
                endLine(resume, contentAtBreak);
                // The clusters after the break were already measured on the old line. They move to
                // the new one, so their advances are added up again before cluster i is tried once
                // more.
                for (std::size_t k = resume; k < i; ++k) {
                    if (units[k].clusterStart)
                        pen += units[k].advance;
                }
                content = pen;
            } else {
                // No opportunity on this line, so the word is cut before this cluster. This also
                // happens when a word already moved to a line of its own is still too wide.
                result.brokeWord = true;
                endLine(i, content);
            }
            continue;
        }
        pen += advance;
        if (!unit.whitespace)
            content = pen;
        // The flag sits on the last unit of a character, so it is read from the end of the
        // cluster. A break allowed inside a ligature is thereby ignored.
        if (units[next - 1].breakAfter) {
            breakAt = next;
            contentAtBreak = content;
        }
        i = next;
    }
    // Runs for empty text and after a final newline as well: "a\n" has two lines, the second one
    // empty.
    endLine(count, content);
    return result;
}

// Takes the largest ascender, descender and line gap among the line's runs. A newline after other
// characters does not count, so a large style on the line break alone does not make the line
// taller. A newline on its own does count and gives an empty line its height.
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
    // The empty line after a final newline starts at units.size(), so it borrows the run of the
    // last unit. Empty text uses run 0, which CoverText provides.
    if (!any)
        take(line.start < units.size() ? units[line.start].run : units.empty() ? 0 : units.back().run);
}

// Stacks the lines as Place does, at the nominal size; the two must agree, or best fit would
// choose a size that Place then finds too tall.
float Layouter::BlockHeight(const std::vector<LineSpan>& lines) const
{
    float baseline = 0.0f;
    float previousDescender = 0.0f;
    float previousGap = 0.0f;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        float ascender, descender, gap;
        LineMetrics(lines[k], ascender, descender, gap);
        // Line spacing scales the whole step between baselines but not the first ascender. With
        // ascender 10, descender 3, gap 1 and spacing 1 the baselines are 10 and 24, and two lines
        // are 27 high.
        baseline += k == 0 ? ascender : (previousDescender + previousGap + ascender) * settings.lineSpacing;
        previousDescender = descender;
        previousGap = gap;
    }
    return baseline + previousDescender;
}

// Refusing broken words makes best fit prefer a smaller size with whole words to a larger one with
// a word cut in two.
bool Layouter::Fits(const Breaking& breaking, float ratio) const
{
    if (breaking.brokeWord)
        return false;
    return breaking.widest * ratio <= settings.width + Epsilon &&
           BlockHeight(breaking.lines) * ratio <= settings.height + Epsilon;
}

TextLayoutResult Layouter::Run()
{
    // Must come first: the run indices stored in units and runInfos refer to the covered list, not
    // to the runs passed in.
    runs = CoverText(std::move(runs), text.size(), settings);
    ResolveRuns();
    Itemize();

    const bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    const float width = std::max(0.0f, settings.width);
    if (!settings.bestFit)
        return Place(Break(width, wrap), 1.0f, nominalSize);

    // Taking the smaller and larger of the two settings accepts them in either order, and the
    // lower bound of 1 keeps the ratio above zero.
    int low = std::clamp(std::min(settings.bestFitMinSize, settings.bestFitMaxSize), 1, static_cast<int>(MaxFontSize));
    int high = std::clamp(std::max(settings.bestFitMinSize, settings.bestFitMaxSize), 1, static_cast<int>(MaxFontSize));
    auto breakAt = [&](int size) {
        const float ratio = static_cast<float>(size) / nominalSize;
        // The advances stay nominal, so the width is scaled instead: at size 28 with a nominal 14
        // the ratio is 2, and a 300 pixel label breaks like one of 150.
        return Break(width / ratio, wrap);
    };
    int chosen = low;
    Breaking chosenBreaking = breakAt(low);
    // The largest fitting size; fitting shrinks monotonically with size, so halving finds it.
    if (Fits(chosenBreaking, static_cast<float>(low) / nominalSize)) {
        while (low < high) {
            // Rounds up. With low 10 and high 11 this tries 11; rounding down would try 10 again,
            // set low to 10 and never end.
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
    // When even the smallest size does not fit, it is used all the same, and the result's fits
    // tells the caller.
    return Place(chosenBreaking, static_cast<float>(chosen) / nominalSize, static_cast<float>(chosen));
}

bool Layouter::ParagraphIsRightToLeft(std::size_t unit) const
{
    if (!bidi || text.empty())
        return false;
    UErrorCode status = U_ZERO_ERROR;
    UBiDiLevel level = 0;
    // An empty last line starts at text.size(), which lies in no paragraph, so the last unit is
    // asked instead.
    ubidi_getParagraph(bidi.get(), static_cast<int32_t>(std::min(unit, text.size() - 1)), nullptr, nullptr, &level, &status);
    return U_SUCCESS(status) && (level & 1) != 0;
}

// Gives the line's clusters from left to right. ICU reorders whole runs of one direction; inside a
// run the clusters are gathered in reading order, and a right-to-left run is then reversed, so
// clusters 4, 5, 6 are drawn as 6, 5, 4. If ICU fails, the line is drawn in reading order.
std::vector<VisualCluster> Layouter::VisualOrder(const LineSpan& line) const
{
    std::vector<VisualCluster> order;
    auto addClusters = [&](std::size_t start, std::size_t end, bool rightToLeft) {
        const std::size_t first = order.size();
        for (std::size_t i = start; i < end;) {
            std::size_t next = i + 1;
            while (next < end && !units[next].clusterStart)
                ++next;
            order.push_back({i, next, rightToLeft});
            i = next;
        }
        if (rightToLeft)
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(first), order.end());
    };
    if (line.end <= line.start)
        return order;
    if (bidi) {
        UErrorCode status = U_ZERO_ERROR;
        // The line object refers to the paragraph's data in bidi, so it is made and closed within
        // this call.
        BidiPointer lineBidi(ubidi_open());
        ubidi_setLine(bidi.get(), static_cast<int32_t>(line.start), static_cast<int32_t>(line.end), lineBidi.get(), &status);
        const int32_t runCount = U_SUCCESS(status) ? ubidi_countRuns(lineBidi.get(), &status) : 0;
        if (U_SUCCESS(status)) {
            for (int32_t r = 0; r < runCount; ++r) {
                int32_t logicalStart = 0, length = 0;
                const UBiDiDirection direction = ubidi_getVisualRun(lineBidi.get(), r, &logicalStart, &length);
                // Visual runs count from the start of the line, while units are indexed from the
                // start of the text.
                const std::size_t start = line.start + static_cast<std::size_t>(logicalStart);
                addClusters(start, std::min(start + static_cast<std::size_t>(length), line.end), direction == UBIDI_RTL);
            }
            return order;
        }
        order.clear();
    }
    addClusters(line.start, line.end, false);
    return order;
}

// Turns a chosen breaking into the result in two passes: the first finds baselines and how many
// lines are shown, since vertical alignment needs the shown height, and the second places the
// clusters. Hidden lines are walked as well, so that their characters get positions and empty
// quads and vertex 4*i stays valid for each unit.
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
        // Asking for shown == k stops at the first line that does not fit, so the shown lines are
        // the leading ones even if a later, smaller line would have fitted.
        if (shown == k && (!truncate || baseline + descender <= height + Epsilon)) {
            shown = k + 1;
            shownHeight = baseline + descender;
        }
    }
    result.preferredHeight = breaking.lines.empty() ? 0.0f : places.back().baseline + places.back().descender;
    // Breaks again without wrapping, so this is the width of the widest line between newlines,
    // whatever the label's own width.
    result.preferredWidth = Break(std::numeric_limits<float>::infinity(), false).widest * ratio;
    result.fits = !breaking.brokeWord && breaking.widest * ratio <= width + Epsilon &&
                  result.preferredHeight <= height + Epsilon;

    const TextAnchor anchor = settings.alignment;
    // Reads the anchor as a three by three grid, row by row: value 5 is row 1, column 2, in the
    // middle at the right.
    const int column = static_cast<int>(anchor) % 3;
    const int row = static_cast<int>(anchor) / 3;
    // With a height of 60 and 20 shown, the middle row starts 20 from the top. Text of 80 starts
    // at -10 and so overflows equally at both ends.
    const float blockTop = row == 0 ? 0.0f : row == 1 ? (height - shownHeight) / 2.0f : height - shownHeight;
    const float originX = -settings.pivotX * width;
    // The origin is the label's top left corner relative to its pivot, with y pointing up: 300 by
    // 60 with a centred pivot gives -150 and 30. Distances down from the top are subtracted from
    // it.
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
        const bool rightToLeftParagraph = ParagraphIsRightToLeft(span.start);
        // Left and right change places for a right-to-left paragraph, so the first column means
        // the side where its reading starts; the centre stays as it is.
        const int lineColumn = rightToLeftParagraph ? 2 - column : column;
        const float lineWidth = span.width * ratio;
        const float lineX = originX + (lineColumn == 0 ? 0.0f : lineColumn == 1 ? (width - lineWidth) / 2.0f : width - lineWidth);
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
        // A right-to-left paragraph puts the whitespace that ends its line on the left, outside the
        // aligned width.
        if (rightToLeftParagraph) {
            float total = 0.0f;
            for (std::size_t i = span.start; i < span.end; ++i) {
                if (units[i].clusterStart)
                    total += units[i].advance;
            }
            // With clusters adding up to 110 and a line width of 100, the pen starts 10 further
            // left; the whitespace is drawn there first, and the visible text then begins exactly
            // at lineX.
            pen -= (total - span.width) * ratio;
        }
        // Text that reads left to right throughout is drawn in its own order.
        std::vector<VisualCluster> order;
        if (bidi)
            order = VisualOrder(span);
        std::size_t orderIndex = 0;
        std::size_t logical = span.start;
        while (bidi ? orderIndex < order.size() : logical < span.end) {
            VisualCluster cluster;
            if (bidi) {
                cluster = order[orderIndex++];
            } else {
                cluster.start = logical;
                cluster.end = logical + 1;
                while (cluster.end < span.end && !units[cluster.end].clusterStart)
                    ++cluster.end;
                logical = cluster.end;
            }
            const std::size_t i = cluster.start;
            const std::size_t next = cluster.end;
            const Unit& unit = units[i];
            const TextStyleRun& run = runs[static_cast<std::size_t>(unit.run)];
            const float clusterAdvance = unit.advance * ratio;
            // Each unit of the cluster first gets a quad of no size at the pen, which glyphs may
            // replace below. Units after the first, such as the second letter of a ligature, share
            // its position with a zero advance.
            for (std::size_t u = i; u < next; ++u) {
                TextCharacter& character = result.characters[u];
                character.cursorX = pen;
                character.advance = u == i ? clusterAdvance : 0.0f;
                character.readingX = cluster.rightToLeft ? pen + clusterAdvance : pen;
                character.rightToLeft = cluster.rightToLeft;
                // The shown lines lead and each is appended before its characters are placed, so
                // the last entry of result.lines is the current line.
                character.line = isShown ? static_cast<int>(result.lines.size()) - 1 : -1;
                setQuad(u, pen, lineBaseline, pen, lineBaseline, run.color);
            }
            float glyphPen = pen;
            const float sizePx = run.size * ratio;
            // The pixel size in 64ths, rounded to a whole number: 14.5 pixels become 928.
            const auto size64 = static_cast<std::int32_t>(std::lround(sizePx * 64.0f));
            for (int g = 0; g < unit.glyphCount; ++g) {
                const Glyph& glyph = glyphs[static_cast<std::size_t>(unit.firstGlyph + g)];
                const GlyphPixelBox box = fonts.Face(glyph.face).PixelBox(glyph.id, size64);
                const bool draws = isShown && !box.Empty();
                std::size_t quad = i + static_cast<std::size_t>(g);
                // A cluster can have more glyphs than units, for example one letter shaped as a
                // base and a mark. The extra glyph gets a quad at the end instead of taking the
                // next character's, and one that draws nothing merely moves the pen.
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
                    const bool colour = fonts.Face(glyph.face).ColourBitmaps();
                    // Colour glyphs bring their own colours, so white leaves them as they are, and
                    // the run's alpha still lets them fade with the text.
                    setQuad(quad, x + static_cast<float>(box.left), y + static_cast<float>(box.top),
                            x + static_cast<float>(box.right), y + static_cast<float>(box.bottom),
                            colour ? Color32{255, 255, 255, run.color.a} : run.color);
                    result.glyphs[quad] = {glyph.face, glyph.id, size64, -1, colour};
                    // Appended quads have no entry in characters, which holds one per unit.
                    if (quad < count)
                        result.characters[quad].visible = true;
                }
                glyphPen += glyph.advance * ratio;
            }
            pen += clusterAdvance;
        }
    }
    // Has to come last: ParagraphIsRightToLeft reads the text's size and bidi points into its
    // buffer. The layouter cannot be run a second time after this.
    result.text = std::move(text);
    return result;
}

} // namespace

// Each call builds its own Layouter, which serves for a single run. The owners of appended quads
// are gathered in it and handed over here, after Run has returned.
TextLayoutResult TextLayoutEngine::Layout(FontLibrary& fonts, const TextLayoutSettings& settings, std::u16string text,
                                          std::vector<TextStyleRun> runs)
{
    Layouter layouter(fonts, settings, std::move(text), std::move(runs));
    TextLayoutResult result = layouter.Run();
    result.surplusOwners = std::move(layouter.surplusOwners);
    return result;
}

} // namespace Engine
