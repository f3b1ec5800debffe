// FormatBench.cpp: Format beside snprintf on the program's own templates; AddFormatResult and the
// line search over long line lists, counting the full locale comparisons each call needs; a press
// inside one event over a text box that hands its text out in pieces, counting its text reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "../lib/ui/core/Events.h"
#include "../lib/ui/core/LocaleCompareDetail.h"
#include "../lib/ui/core/MemoLines.h"
#include "FormatDisp.h"
#include "Unit1.h"
#include "ui/Compare.h"
#include "ui/Format.h"
#include "ui/NullBackend.h"
#include "ui/Strings.h"
#include "ui/backend/Backend.h"

namespace {

const std::u16string kSeparator(35, u'-');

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
    if (separatorLast) start.Add(kSeparator);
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

// Lines of accented letters: their letters exclude the separator without the locale.
void AddFormatResultNonAsciiLines(benchmark::State& state) {
    AddResult(state, u"r\u00E9sum\u00E9         12345               ", false);
}
BENCHMARK(AddFormatResultNonAsciiLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Lines only the locale tells from the separator: 34 dashes and a soft hyphen (ignorable). The
// dearest case: one full comparison per line, never more.
void AddFormatResultDashLookAlikeLines(benchmark::State& state) {
    AddResult(state, kSeparator.substr(1) + u"\u00AD", false);
}
BENCHMARK(AddFormatResultDashLookAlikeLines)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// IndexOf of a non-ASCII line among N ASCII lines: at most one full comparison per line.
void IndexOfNonAsciiLine(benchmark::State& state) {
    const auto count = state.range(0);
    ui::TextLines lines;
    for (std::int64_t i = 0; i < count; ++i) lines.Add(u"row");
    std::size_t comparisons = 0;
    for (auto _ : state) {
        const std::size_t before = ui::detail::fullComparisons.load();
        benchmark::DoNotOptimize(lines.IndexOf(u"\u00E9t\u00E9"));
        comparisons += ui::detail::fullComparisons.load() - before;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["locale_cmp_per_call"] =
        static_cast<double>(comparisons) / static_cast<double>(state.iterations());
}
BENCHMARK(IndexOfNonAsciiLine)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Comparisons of printable ASCII lines: the shortcut answers, the locale is never asked (0).
void LocaleEqualsPrintableAscii(benchmark::State& state) {
    const std::u16string spaced = kSeparator + u" ";
    const std::array<std::array<std::u16string_view, 2>, 3> pairs{{
        {kSeparator, kSeparator},
        {u"ABC def", u"abc DEF"},
        {kSeparator, spaced},
    }};
    std::size_t comparisons = 0;
    for (auto _ : state) {
        const std::size_t before = ui::detail::fullComparisons.load();
        for (const auto& pair : pairs) {
            benchmark::DoNotOptimize(ui::LocaleEqualsIgnoreCase(pair[0], pair[1]));
        }
        comparisons += ui::detail::fullComparisons.load() - before;
    }
    state.counters["locale_cmp_per_call"] =
        static_cast<double>(comparisons) /
        static_cast<double>(state.iterations() * static_cast<std::int64_t>(pairs.size()));
}
BENCHMARK(LocaleEqualsPrintableAscii);

// One press (four rows, four searches for the separator) handled as one event over N lines
// with the separator last: the rows it appends itself need no new scan, so it reads the text
// once.
void PressInOneEvent(benchmark::State& state) {
    const auto count = state.range(0);
    ui::TextLines start;
    for (std::int64_t i = 0; i < count; ++i) start.Add(u"%d             12345               ");
    start.Add(kSeparator);
    const std::u16string text = start.Text();

    // Read 4,096 units at a time, as the real controls are read; it counts its reads.
    ui::null::TextBox memo({ui::LineBreakStorage::CrLf, 4096});
    ui::MemoLines lines(memo);
    std::size_t reads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        memo.SetText(text);
        const auto before = static_cast<std::size_t>(memo.Reads);
        state.ResumeTiming();
        {
            ui::EventScope press(*ui::Application);
            ProbeFormats(lines);
        }
        reads += static_cast<std::size_t>(memo.Reads) - before;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["text_reads_per_press"] =
        static_cast<double>(reads) / static_cast<double>(state.iterations());
}
BENCHMARK(PressInOneEvent)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
