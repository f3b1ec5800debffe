// FormatBench.cpp: Format beside snprintf on the program's own templates, and AddFormatResult over
// long line lists, counting the locale comparisons each call needs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "../lib/ui/core/LocaleCompareDetail.h"
#include "FormatDisp.h"
#include "ui/Format.h"
#include "ui/Strings.h"

namespace {

void FormatRow(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string row = ui::Format(u"%-15s%-20s", {u"%d%d%d", u"123451234512345"});
        benchmark::DoNotOptimize(row.data());
    }
}
BENCHMARK(FormatRow);

void SnprintfRow(benchmark::State& state) {
    char row[64];
    for (auto _ : state) {
        std::snprintf(row, sizeof row, "%-15s%-20s", "%d%d%d", "123451234512345");
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(SnprintfRow);

void FormatIntegers(benchmark::State& state) {
    for (auto _ : state) {
        std::u16string result = ui::Format(u"%d %d  %d", {12345, 12345, 12345});
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(FormatIntegers);

void SnprintfIntegers(benchmark::State& state) {
    char result[64];
    for (auto _ : state) {
        std::snprintf(result, sizeof result, "%d %d  %d", 12345, 12345, 12345);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(SnprintfIntegers);

// AddFormatResult against N lines of `line`, optionally followed by the separator. The lines are
// put back before every call, outside the timing; the search reads each of them.
void AddResult(benchmark::State& state, std::u16string_view line, bool separatorLast) {
    const auto count = state.range(0);
    ui::TextLines start;
    for (std::int64_t i = 0; i < count; ++i) start.Add(line);
    if (separatorLast) start.Add(ui::Repeat(u"-", 35));
    const std::u16string text = start.Text();

    ui::TextLines lines;
    std::size_t comparisons = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lines.SetText(text);
        const std::size_t before = ui::detail::fullComparisons.load();
        state.ResumeTiming();
        AddFormatResult(lines, u"%d", u"12345");
        comparisons += ui::detail::fullComparisons.load() - before;
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);  // lines searched
    state.counters["locale_cmp_per_call"] =
        static_cast<double>(comparisons) / static_cast<double>(state.iterations());
}

void AddFormatResultNoSeparator(benchmark::State& state) {
    AddResult(state, u"%d             12345               ", false);
}
BENCHMARK(AddFormatResultNoSeparator)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

void AddFormatResultSeparatorLast(benchmark::State& state) {
    AddResult(state, u"%d             12345               ", true);
}
BENCHMARK(AddFormatResultSeparatorLast)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The separator after lines only the locale's rules decide: Japanese, and letters with soft
// hyphens (U+00AD, ignorable). Each should cost at most twice the ASCII lines above.
void AddFormatResultJapaneseLines(benchmark::State& state) {
    AddResult(state,
              u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u66F8\u304F\u3068\u304D\u306F"
              u"\u30AB\u30BF\u30AB\u30CA\u3082\u6F22\u5B57\u3082\u4F7F\u3046\u3002\u65E5\u672C"
              u"\u8A9E\u306E\u6587\u7AE0\u3092\u66F8\u304F\u3068\u304D\u306F",
              true);
}
BENCHMARK(AddFormatResultJapaneseLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void AddFormatResultSoftHyphenLines(benchmark::State& state) {
    AddResult(state, u"abcdefg\u00ADhijklmn\u00ADopqrstu\u00ADvwxyzab\u00ADcde", true);
}
BENCHMARK(AddFormatResultSoftHyphenLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Every line needs the locale: the cost of one full comparison per line.
void AddFormatResultNonAsciiLines(benchmark::State& state) {
    AddResult(state, u"r\u00E9sum\u00E9         12345               ", false);
}
BENCHMARK(AddFormatResultNonAsciiLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
