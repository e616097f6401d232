// Laying out a label of about 200 characters with warm font, shaping and glyph caches: what a label
// pays each time its text or size changes. The text with emoji is the Latin one with a dozen colour
// emoji put between its words (a ZWJ family, a flag and a skin tone among them); its anchor is
// BM_PlainLatin200 in the same run.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/GlyphAtlas.h"
#include "platform/text/RichTextLayout.h"
#include "platform/text/TextLayout.h"

using namespace Engine;

namespace {

const std::u16string Latin200 =
    u"Every day one question card is shown, with two or more answer buttons, and every answer changes "
    u"five indicators of the state: finance, authority, crime, military and science. Keep them alive, ruler!!!";
const std::u16string Cyrillic200 =
    u"Каждый день показывается одна карточка с вопросом и двумя или более кнопками ответа, и каждый "
    u"ответ меняет пять показателей государства: финансы, власть, преступность, армию и науку. Держитесь, вперёд";
const std::u16string LatinWithEmoji200 =
    u"Every day \U0001F4DC one question card is shown, with two or more answer buttons \U0001F518, and every answer "
    u"changes five indicators of the state: finance \U0001F4B0, authority \U0001F451, crime \U0001F5E1\uFE0F, military "
    u"\u2694\uFE0F and science \U0001F52C. Keep them alive, ruler \U0001F468\u200D\U0001F469\u200D\U0001F467 "
    u"\U0001F1EB\U0001F1F7 \U0001F44D\U0001F3FD!!!";
// Held as a narrow string, unlike the UTF-16 plain texts, and the time includes handling its tags.
const std::string Rich200 =
    "Every <b>day</b> one question card is shown, with <color=#FFA500>two or more</color> answer buttons, "
    "and every answer changes <i>five indicators</i> of the state: <link=\"finance\">finance</link>, "
    "authority, crime, military and science.";

TextLayoutSettings Label()
{
    TextLayoutSettings settings;
    settings.fontFamily = "DejaVu Sans";
    settings.fontSize = 28.0f;
    settings.width = 600.0f;
    settings.height = 400.0f;
    settings.alignment = TextAnchor::MiddleCenter;
    return settings;
}

void PlainLabel(benchmark::State& state, const std::u16string& text, bool bestFit)
{
    TextLayoutSettings settings = Label();
    settings.bestFit = bestFit;
    // The size limits are set in both cases; bestFit alone tells the plain and best-fit runs
    // apart.
    settings.bestFitMinSize = 10;
    settings.bestFitMaxSize = 60;
    // An untimed layout with the same settings and text, so the cost of a first use stays out of
    // the result.
    benchmark::DoNotOptimize(TextLayout::Layout(settings, text));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Layout(settings, text));
    // size() counts UTF-16 units, which for these texts is one per character, so the rate reads as
    // characters per second.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_PlainLatin200(benchmark::State& state) { PlainLabel(state, Latin200, false); }
void BM_PlainCyrillic200(benchmark::State& state) { PlainLabel(state, Cyrillic200, false); }
void BM_PlainLatin200BestFit(benchmark::State& state) { PlainLabel(state, Latin200, true); }
void BM_PlainLatinWithEmoji200(benchmark::State& state) { PlainLabel(state, LatinWithEmoji200, false); }

void BM_RichLabel200(benchmark::State& state)
{
    const TextLayoutSettings settings = Label();
    benchmark::DoNotOptimize(RichTextLayout::Layout(settings, std::string_view(Rich200)));
    for (auto _ : state)
        benchmark::DoNotOptimize(RichTextLayout::Layout(settings, std::string_view(Rich200)));
}

// The typewriter lays out one character more each step; words already typed are shaped from the cache.
void BM_TypewriterSteps(benchmark::State& state)
{
    const TextLayoutSettings settings = Label();
    // Starts at 1, so even the first step has a typed character before the block.
    std::size_t length = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextLayout::Layout(settings, Latin200.substr(0, length) + u"\u2588"));
        // Grows by one and wraps from the full length back to 1: with 200 characters, 199 gives
        // 200 and 200 gives 1. The reported time is therefore an average over short and long
        // prefixes.
        length = length % Latin200.size() + 1;
    }
}

// Layout plus filling UVs from a warm atlas: the drawn label's cost.
void LabelWithAtlas(benchmark::State& state, const std::u16string& text)
{
    const TextLayoutSettings settings = Label();
    GlyphAtlas atlas;
    TextLayoutResult warm = TextLayout::Layout(settings, text);
    atlas.FillUvs(warm);
    for (auto _ : state) {
        TextLayoutResult laid = TextLayout::Layout(settings, text);
        atlas.FillUvs(laid);
        benchmark::DoNotOptimize(laid);
    }
}

void BM_PlainLatin200WithAtlas(benchmark::State& state) { LabelWithAtlas(state, Latin200); }
void BM_PlainLatinWithEmoji200WithAtlas(benchmark::State& state) { LabelWithAtlas(state, LatinWithEmoji200); }

} // namespace

BENCHMARK(BM_PlainLatin200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCyrillic200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLatin200BestFit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLatinWithEmoji200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RichLabel200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypewriterSteps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLatin200WithAtlas)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLatinWithEmoji200WithAtlas)->Unit(benchmark::kMicrosecond);
