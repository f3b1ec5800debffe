// LocaleCompareDetail.h: the parts of LocaleEqualsIgnoreCase, open to the line search and to tests:
// an ASCII shortcut, the platform's full locale comparison, and that comparison prepared for one
// wanted line.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui::detail {

/// True when every unit of `text` is printable ASCII (U+0020..U+007E); true for "".
inline bool IsPrintableAscii(std::u16string_view text) noexcept {
    // A unit is outside when it less a space is above 0x5E (unsigned, so below a space too).
    const char16_t* const data = text.data();
    const std::size_t size = text.size();
#if defined(__wasm_simd128__)
    if (size >= 8) {
        // Eight units at a time, the last eight overlapping the ones before: no unit left over.
        const v128_t space = wasm_i16x8_splat(0x20);
        const v128_t last = wasm_i16x8_splat(0x5E);
        auto outside = [&](std::size_t at) {
            return wasm_u16x8_gt(wasm_i16x8_sub(wasm_v128_load(data + at), space), last);
        };
        v128_t any = outside(size - 8);
        for (std::size_t at = 0; at + 8 < size; at += 8) any = wasm_v128_or(any, outside(at));
        return !wasm_v128_any_true(any);
    }
#elif defined(__SSE2__)
    if (size >= 8) {
        // As above; a saturated subtraction leaves a unit over 0x5E non-zero.
        const __m128i space = _mm_set1_epi16(0x20);
        const __m128i last = _mm_set1_epi16(0x5E);
        auto outside = [&](std::size_t at) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            return _mm_subs_epu16(_mm_sub_epi16(units, space), last);
        };
        __m128i any = outside(size - 8);
        for (std::size_t at = 0; at + 8 < size; at += 8) any = _mm_or_si128(any, outside(at));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(any, _mm_setzero_si128())) == 0xFFFF;
    }
#endif
    // No early exit: the loop stays branch-free so the compiler can vectorise it.
    char16_t outside = 0;
    for (std::size_t at = 0; at < size; ++at) {
        outside |= static_cast<char16_t>(static_cast<char16_t>(data[at] - u' ') > u'\x5E');
    }
    return outside == 0;
}

/// ASCII letters compared without case; every other unit as it is.
inline bool AsciiEqualsIgnoreCase(std::u16string_view a, std::u16string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i];
        char16_t y = b[i];
        if (x == y) continue;
        if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 0x20);
        if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 0x20);
        if (x != y) return false;
    }
    return true;
}

/// The answer of the full comparison where it is known without the locale: identical texts are
/// equal; two printable-ASCII texts are equal exactly when they match ignoring ASCII case (no
/// printable ASCII character is ignorable or equal to another under either platform's rules).
/// Empty when the full comparison must decide.
inline std::optional<bool> QuickEqualsIgnoreCase(std::u16string_view a,
                                                 std::u16string_view b) noexcept {
    if (a == b) return true;
    if (IsPrintableAscii(a) && IsPrintableAscii(b)) return AsciiEqualsIgnoreCase(a, b);
    return std::nullopt;
}

/// The platform's locale comparison, without any shortcut (ICU or CompareStringW).
bool FullLocaleEqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

/// Calls of FullLocaleEqualsIgnoreCase so far in this process (benchmarks and tests count them).
inline std::atomic<std::size_t> fullComparisons{0};

/// The platform's comparison prepared for one wanted line, for searching many lines for it.
/// Equals(candidate) answers exactly as FullLocaleEqualsIgnoreCase(candidate, wanted), but most
/// candidates are decided by one code unit that, by the platform's own weights, no text equal to
/// the wanted line can hold: a letter or an ideograph, say, where the wanted line is a row of
/// dashes. Only the others get the full comparison. Each platform defines it beside its full
/// comparison (locale/win32, locale/icu); tests hold its decisions against that comparison.
class PreparedLine {
public:
    explicit PreparedLine(std::u16string_view wanted);
    PreparedLine(const PreparedLine&) = delete;
    PreparedLine& operator=(const PreparedLine&) = delete;
    ~PreparedLine();

    bool Equals(std::u16string_view candidate) const;
    /// True when no text holding `unit` anywhere equals the wanted line.
    bool Excludes(char16_t unit) const;

private:
    struct Rules;  // the platform's: what it learnt from the wanted line
    std::u16string m_wanted;
    std::unique_ptr<const Rules> m_rules;
};

}  // namespace ui::detail
