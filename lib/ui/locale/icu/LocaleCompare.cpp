// LocaleCompare.cpp (ICU): the full locale comparison for Linux (case folded away, then an ICU
// collator of the default locale at tertiary strength, so width and accents still count) and
// lower case.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "IcuCollation.h"
#include "LocaleCompareDetail.h"
#include "ui/Compare.h"

namespace ui::detail {
namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const noexcept { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

CollatorPtr OpenCollator() {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr collator(ucol_open(uloc_getDefault(), &status));
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("cannot open the locale collator for \"") +
                                 uloc_getDefault() + "\": " + u_errorName(status));
    }
    // Explicit rather than inherited from the locale: tertiary keeps width and case apart (case
    // is folded beforehand); non-ignorable keeps spaces and punctuation, as Windows does; the
    // normalisation makes canonically equivalent spellings equal for any input.
    ucol_setStrength(collator.get(), UCOL_TERTIARY);
    ucol_setAttribute(collator.get(), UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
    ucol_setAttribute(collator.get(), UCOL_CASE_LEVEL, UCOL_OFF, &status);
    ucol_setAttribute(collator.get(), UCOL_NORMALIZATION_MODE, UCOL_ON, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("cannot configure the locale collator: ") +
                                 u_errorName(status));
    }
    return collator;
}

}  // namespace

const UCollator& Collator() {
    static const CollatorPtr collator = OpenCollator();
    return *collator;
}

std::u16string_view FoldCase(std::u16string_view text, std::u16string& out) {
    // Full folding grows a unit into at most three (U+0390, U+FB03).
    if (text.size() > INT32_MAX / 3)
        throw std::length_error("text too long for a locale comparison");
    out.resize(text.size() * 3);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length =
        u_strFoldCase(out.data(), static_cast<int32_t>(out.size()), text.data(),
                      static_cast<int32_t>(text.size()), U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("case folding failed: ") + u_errorName(status));
    }
    return {out.data(), static_cast<std::size_t>(length)};
}

bool FullLocaleEqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    fullComparisons.fetch_add(1, std::memory_order_relaxed);
    thread_local std::u16string foldedA;
    thread_local std::u16string foldedB;
    const std::u16string_view fa = FoldCase(a, foldedA);
    const std::u16string_view fb = FoldCase(b, foldedB);
    return ucol_strcoll(&Collator(), fa.data(), static_cast<int32_t>(fa.size()), fb.data(),
                        static_cast<int32_t>(fb.size())) == UCOL_EQUAL;
}

}  // namespace ui::detail

namespace ui {

std::u16string LocaleLowerCase(std::u16string_view text) {
    // Simple (one-to-one) mapping, code point by code point, as Windows maps case: full mapping
    // would make U+0130 two characters and a final capital sigma another letter than elsewhere.
    std::u16string lower;
    lower.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        const bool pair = U16_IS_LEAD(unit) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1]);
        if (!pair) {
            // An unpaired surrogate maps to itself.
            lower += static_cast<char16_t>(u_tolower(unit));
            continue;
        }
        // Case pairs never cross planes: a pair's lower case is a pair again.
        const UChar32 mapped = u_tolower(U16_GET_SUPPLEMENTARY(unit, text[i + 1]));
        lower += static_cast<char16_t>(U16_LEAD(mapped));
        lower += static_cast<char16_t>(U16_TRAIL(mapped));
        ++i;
    }
    return lower;
}

}  // namespace ui
