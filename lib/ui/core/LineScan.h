// LineScan.h: splits a text that arrives in pieces into lines as a multi-line text box does: a
// line ends at CR LF only (a lone CR or LF belongs to its line), and the empty place after a
// final line break is not a line. A line that spans pieces is put together; others are viewed
// where they lie. A text box's own text that keeps every break as one LF has the same lines
// split at LF alone (a CR before a break is in its line either way), so it is scanned as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "LocaleCompareDetail.h"
#include "ui/Strings.h"

namespace ui::detail {

/// The first `unit` in `text` at or after `from`, or npos: a scan of the whole text for every
/// line break, eight units at a time where the machine has vector instructions.
inline std::size_t FindUnit(std::u16string_view text, char16_t unit, std::size_t from) noexcept {
    const char16_t* const data = text.data();
    const std::size_t size = text.size();
    std::size_t at = from;
#if defined(__wasm_simd128__)
    const v128_t wanted = wasm_i16x8_splat(static_cast<std::int16_t>(unit));
    for (; at + 8 <= size; at += 8) {
        const v128_t units = wasm_v128_load(data + at);
        const std::uint32_t hits = wasm_i16x8_bitmask(wasm_i16x8_eq(units, wanted));
        if (hits != 0) return at + static_cast<std::size_t>(__builtin_ctz(hits));
    }
#elif defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(unit));
    for (; at + 8 <= size; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const unsigned hits =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted)));
        if (hits != 0) return at + static_cast<std::size_t>(__builtin_ctz(hits)) / 2;
    }
#endif
    for (; at < size; ++at) {
        if (data[at] == unit) return at;
    }
    return std::u16string_view::npos;
}

/// Calls `atBreak(at, printable)` for each LF in `text`, in order, until it returns true (then
/// returns true): `at` is the LF's place, `printable` whether every unit between the LF before
/// it (or the start) and it is printable ASCII. One pass finds both, eight units at a time where
/// the machine has vector instructions, with no call per line.
template <class AtBreak>
bool ForEachLineFeed(std::u16string_view text, AtBreak&& atBreak) {
    const char16_t* const data = text.data();
    const std::size_t size = text.size();
    std::size_t at = 0;
    std::uint32_t outside = 0;  // a unit outside printable ASCII since the last LF
#if defined(__wasm_simd128__) || defined(__SSE2__)
    // The LFs in `hits` (a mask bit each) of the block at `at`, `out` its units outside.
    auto breaks = [&](std::uint32_t hits, std::uint32_t out, unsigned bitsPerUnit) {
        while (hits != 0) {
            const auto lead = static_cast<unsigned>(__builtin_ctz(hits));
            const std::uint32_t below = (1U << lead) - 1;
            if (atBreak(at + lead / bitsPerUnit, (outside | (out & below)) == 0)) return true;
            outside = 0;
            out &= ~below << bitsPerUnit;  // only what lies behind this LF
            hits &= ~below << bitsPerUnit;
        }
        outside |= out;
        return false;
    };
#endif
#if defined(__wasm_simd128__)
    const v128_t lf = wasm_i16x8_splat(u'\n');
    const v128_t space = wasm_i16x8_splat(0x20);
    const v128_t last = wasm_i16x8_splat(0x5E);
    for (; at + 8 <= size; at += 8) {
        const v128_t units = wasm_v128_load(data + at);
        const std::uint32_t hits = wasm_i16x8_bitmask(wasm_i16x8_eq(units, lf));
        const std::uint32_t out =
            wasm_i16x8_bitmask(wasm_u16x8_gt(wasm_i16x8_sub(units, space), last));
        if (breaks(hits, out, 1)) return true;
    }
#elif defined(__SSE2__)
    // Two mask bits a unit; a saturated subtraction leaves a unit over 0x5E non-zero.
    const __m128i lf = _mm_set1_epi16(u'\n');
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i last = _mm_set1_epi16(0x5E);
    const __m128i zero = _mm_setzero_si128();
    for (; at + 8 <= size; at += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const auto hits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi16(units, lf)));
        const auto inside = static_cast<std::uint32_t>(_mm_movemask_epi8(
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, space), last), zero)));
        if (breaks(hits, ~inside & 0xFFFFU, 2)) return true;
    }
#endif
    for (; at < size; ++at) {
        const char16_t unit = data[at];
        if (unit == u'\n') {
            if (atBreak(at, outside == 0)) return true;
            outside = 0;
        } else {
            outside |= static_cast<char16_t>(unit - u' ') > u'\x5E' ? 1U : 0U;
        }
    }
    return false;
}

/// True for a visit that takes, after a line and its index, whether the line is all printable
/// ASCII (which the scan can tell on the way).
template <class Visit>
constexpr bool kTakesPrintable = std::is_invocable_v<Visit&, std::u16string_view, int, bool>;

class LineScanner {
public:
    /// Lines end at CR LF, or at every LF where `lfBreaks` (a text that stores breaks as LF).
    explicit LineScanner(bool lfBreaks = false) : m_lfBreaks(lfBreaks) {}

    /// Feeds the next piece and calls `visit(line, index)` for every line it completes, until
    /// `visit` returns true; returns false once it has (the scan is over). A visit that takes a
    /// third argument is told whether the line is all printable ASCII (kTakesPrintable).
    template <class Visit>
    bool Feed(std::u16string_view piece, Visit& visit) {
        return Scan(piece, visit, false);
    }

    /// Feeds the last piece (may be empty) and ends the text: its unfinished last line, if any,
    /// is a line too. Lines that lie wholly in `piece` are viewed there. Returns false when
    /// `visit` stopped the scan.
    template <class Visit>
    bool Finish(Visit& visit, std::u16string_view piece = {}) {
        return Scan(piece, visit, true);
    }

    /// Lines seen so far.
    int Count() const noexcept { return m_index; }

private:
    template <class Visit>
    bool Scan(std::u16string_view text, Visit& visit, bool last) {
        if (!m_carry.empty()) {
            // Only the line begun in an earlier piece is put together; the rest of this one is
            // viewed where it lies.
            std::size_t used = 0;  // units of `text` that end the line, its break included
            if (!m_lfBreaks && m_carry.back() == u'\r' && !text.empty() && text.front() == u'\n') {
                m_carry.pop_back();
                used = 1;
            } else {
                const std::size_t at = BreakAt(text, 0);
                if (at == std::u16string_view::npos) {
                    m_carry.append(text);
                    if (!last) return true;
                    return !VisitCarry(visit);
                }
                m_carry.append(text.substr(0, at));
                used = at + (m_lfBreaks ? 1 : kLineBreak.size());
            }
            if (VisitCarry(visit)) return false;
            text.remove_prefix(used);
        }
        std::size_t begin = 0;
        if (m_lfBreaks) {
            const bool stopped = ForEachLineFeed(text, [&](std::size_t at, bool printable) {
                const std::u16string_view line = text.substr(begin, at - begin);
                begin = at + 1;
                return Hand(visit, line, printable);
            });
            if (stopped) return false;
        } else {
            for (std::size_t at = BreakAt(text, 0); at != std::u16string_view::npos;
                 at = BreakAt(text, begin)) {
                if (Hand(visit, text.substr(begin, at - begin))) return false;
                begin = at + kLineBreak.size();
            }
        }
        if (last) return !(begin < text.size() && Hand(visit, text.substr(begin)));
        m_carry.assign(text.substr(begin));
        return true;
    }

    // Where the line of `text` that starts at `from` ends: its break, or npos where the text
    // holds none (or ends in a CR that the next piece may make one).
    std::size_t BreakAt(std::u16string_view text, std::size_t from) const noexcept {
        if (m_lfBreaks) return FindUnit(text, u'\n', from);
        for (std::size_t at = FindUnit(text, u'\r', from); at != std::u16string_view::npos;
             at = FindUnit(text, u'\r', at + 1)) {
            if (at + 1 == text.size()) break;  // the next piece decides
            if (text[at + 1] == u'\n') return at;
        }
        return std::u16string_view::npos;
    }

    // Hands the next line to `visit`, and whether it is all printable ASCII where the visit takes
    // that (found out here unless the search told); true when `visit` ended the scan.
    template <class Visit>
    bool Hand(Visit& visit, std::u16string_view line, std::optional<bool> printable = {}) {
        if constexpr (kTakesPrintable<Visit>) {
            return visit(line, m_index++, printable ? *printable : IsPrintableAscii(line));
        } else {
            return visit(line, m_index++);
        }
    }

    // Visits the line put together and lets it go; true when `visit` ended the scan.
    template <class Visit>
    bool VisitCarry(Visit& visit) {
        const bool stopped = Hand(visit, std::u16string_view(m_carry));
        m_carry.clear();
        return stopped;
    }

    std::u16string m_carry;  // the start of a line whose end has not arrived yet
    int m_index = 0;
    bool m_lfBreaks;
};

/// Calls `visit(line, index)` for each line of a text until it returns true, and returns that
/// index or -1. The text is what `read(feed)` hands to `feed` piece by piece (`feed` returns
/// false once the scan is over), followed by `last`; lines wholly in `last` are viewed there.
/// With `lfBreaks`, the text's breaks are single LFs (see LineScanner). A visit that takes a
/// third argument is told whether the line is all printable ASCII.
template <class Read, class Visit>
int FindInPieces(Read&& read, std::u16string_view last, Visit&& visit, bool lfBreaks = false) {
    int found = -1;
    auto run = [&](auto& stopAt) {
        LineScanner scanner(lfBreaks);
        bool going = true;
        read([&](std::u16string_view piece) {
            going = scanner.Feed(piece, stopAt);
            return going;
        });
        if (going) scanner.Finish(stopAt, last);
    };
    auto stop = [&](bool hit, int index) {
        if (hit) found = index;
        return hit;
    };
    if constexpr (kTakesPrintable<Visit>) {
        auto stopAt = [&](std::u16string_view line, int index, bool printable) {
            return stop(visit(line, index, printable), index);
        };
        run(stopAt);
    } else {
        auto stopAt = [&](std::u16string_view line, int index) {
            return stop(visit(line, index), index);
        };
        run(stopAt);
    }
    return found;
}

/// Tells whether a line equals `line` under LocaleEqualsIgnoreCase, with the shortcut for
/// printable ASCII decided once for the wanted line rather than per line, and the locale's
/// comparison prepared for it (PreparedLine) once the first line needs it.
class LineMatcher {
public:
    explicit LineMatcher(std::u16string_view line)
        : m_line(line), m_ascii(IsPrintableAscii(line)) {}
    bool operator()(std::u16string_view candidate) const {
        return (*this)(candidate, m_ascii && IsPrintableAscii(candidate));
    }
    /// The same, told whether `candidate` is all printable ASCII (by a scan that knows).
    bool operator()(std::u16string_view candidate, bool printable) const {
        if (!m_ascii) return candidate == m_line || LocaleEquals(candidate);
        // Where both are printable ASCII, letters case aside decide; a line with some other unit
        // is the locale's to judge.
        return printable ? AsciiEqualsIgnoreCase(candidate, m_line) : LocaleEquals(candidate);
    }

private:
    // Out of line (Compare.cpp), so the ASCII path above stays small enough to inline into a
    // scan.
    bool LocaleEquals(std::u16string_view candidate) const;

    std::u16string_view m_line;
    bool m_ascii;
    mutable std::optional<PreparedLine> m_prepared;
};

}  // namespace ui::detail
