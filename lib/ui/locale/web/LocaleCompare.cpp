// LocaleCompare.cpp (browser): the full locale comparison over Intl.Collator for the user's
// language (case folded away first, then every difference that is left counts, so width and
// accents still do) and lower case; no ICU is linked into a page.
#include <emscripten.h>

#include <string>

#include "LocaleCompareDetail.h"
#include "ui/Compare.h"

// clang-format off
EM_JS(int, uiw_locale_equal, (const char16_t* a, int aLength, const char16_t* b, int bLength), {
    const text = UiWebView.text;  // unit for unit, as the backend's texts
    // Folded code point by code point: upper then lower case is full case folding for all but
    // a few letters, and no letter's neighbours change it (a final sigma stays a sigma).
    const fold = (s) => {
        let out = "";
        for (const c of s) out += c.toUpperCase().toLowerCase();
        return out;
    };
    // Non-ignorable punctuation and spaces, as the desktop builds compare; "variant": every
    // difference the folding left (accents, width) counts.
    Module.uiCollator = Module.uiCollator || new Intl.Collator(navigator.languages || navigator.language,
        {usage: "sort", sensitivity: "variant", ignorePunctuation: false});
    // The collator ignores U+0000, which a desktop text box cannot hold (its text ends there):
    // here it counts, each NUL matching a NUL, so a line of dashes with one is no separator.
    const nul = String.fromCharCode(0);
    const left = fold(text(a, aLength)).split(nul);
    const right = fold(text(b, bLength)).split(nul);
    if (left.length !== right.length) return 0;
    for (let i = 0; i < left.length; ++i) {
        if (Module.uiCollator.compare(left[i], right[i]) !== 0) return 0;
    }
    return 1;
});
EM_JS(void, uiw_lower_case, (char16_t* text, int length), {
    // The simple (one for one) mapping: a character whose full lower case is longer keeps the
    // first code point of it (U+0130 gives "i").
    const units = HEAPU16.subarray(text >> 1, (text >> 1) + length);
    const s = UiWebView.text(text, length);
    let at = 0;
    for (const c of s) {
        const lower = String.fromCodePoint(c.toLowerCase().codePointAt(0));
        if (lower.length === c.length) {
            for (let i = 0; i < lower.length; ++i) units[at + i] = lower.charCodeAt(i);
        }
        at += c.length;
    }
});
// clang-format on

namespace ui::detail {

bool FullLocaleEqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    fullComparisons.fetch_add(1, std::memory_order_relaxed);
    return uiw_locale_equal(a.data(), static_cast<int>(a.size()), b.data(),
                            static_cast<int>(b.size())) != 0;
}

}  // namespace ui::detail

namespace ui {

std::u16string LocaleLowerCase(std::u16string_view text) {
    std::u16string lower(text);
    if (lower.empty()) return lower;
    uiw_lower_case(lower.data(), static_cast<int>(lower.size()));
    return lower;
}

}  // namespace ui
