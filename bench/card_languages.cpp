// One card's question laid out as the card's label lays it out (820 x 560, best fit 30..50), in English
// and in the two languages the text engine does the most work for: Arabic (directions resolved, letters
// joined) and Japanese (a break opportunity after nearly every character, a second font). The English
// card is the anchor; the goal is each of the others within 2x of it.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/text/TextLayout.h"
#include "platform/text/Utf16.h"

using namespace Engine;

namespace {

const std::string English =
    "Treasurer Mott bows low: \"Your Majesty, the treasury echoes like a cave. Merchant Bob Varga offers 25 chests "
    "of silver if the salt tax falls by half before winter; the guilds say he only wants the harbour.\"";
const std::string Arabic =
    "ينحني أمين الخزانة موت قائلًا: «يا صاحب الجلالة، الخزينة يتردد فيها الصدى كالكهف. يعرض التاجر Bob Varga ‏25 "
    "صندوقًا من الفضة إن خُفّضت ضريبة الملح إلى النصف قبل الشتاء؛ وتقول النقابات إنه لا يريد إلا الميناء».";
const std::string Japanese =
    "財務官モットが深々と頭を下げる。「陛下、国庫は洞窟のように空っぽです。商人Bob Vargaが、冬までに塩税を半分にすれば"
    "銀貨の箱を25箱出すと申しております。組合は、彼の狙いは港だけだと言っています」";

void Card(benchmark::State& state, const std::string& text, const char* language)
{
    TextLayoutSettings settings;
    settings.fontSize = 50.0f;
    settings.width = 820.0f;
    settings.height = 560.0f;
    settings.alignment = TextAnchor::UpperCenter;
    settings.bestFit = true;
    settings.bestFitMinSize = 30;
    settings.bestFitMaxSize = 50;
    settings.language = language;
    const std::u16string units = Utf16::FromUtf8(text);
    // Fonts found and words shaped once, as they are after the card's first showing.
    benchmark::DoNotOptimize(TextLayout::Layout(settings, units));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextLayout::Layout(settings, units));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(units.size()));
}

void BM_CardEnglish(benchmark::State& state) { Card(state, English, "en"); }
void BM_CardArabic(benchmark::State& state) { Card(state, Arabic, "ar"); }
void BM_CardJapanese(benchmark::State& state) { Card(state, Japanese, "ja"); }

} // namespace

BENCHMARK(BM_CardEnglish)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CardJapanese)->Unit(benchmark::kMicrosecond);
