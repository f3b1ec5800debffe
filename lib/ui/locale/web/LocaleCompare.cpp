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
    // U+0000 is ignorable here as in ICU and CompareStringW, like a soft hyphen: every
    // platform's comparison agrees on a line that holds one.
    return Module.uiCollator.compare(fold(text(a, aLength)), fold(text(b, bLength))) === 0 ? 1 : 0;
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
