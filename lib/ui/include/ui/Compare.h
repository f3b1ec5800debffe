// Compare.h: locale-aware text rules: the equality TStrings::IndexOf uses, and lower case.
#pragma once

#include <string>
#include <string_view>

namespace ui {

/// True when `a` and `b` are equal under the user's locale ignoring case only (width and accents
/// still count). Windows: CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE). Elsewhere: ICU for
/// the default locale, configured to the same effect. Texts of different lengths can be equal
/// (ignorable characters such as U+00AD); which characters are ignorable follows each platform's
/// own rules (ICU ignores U+200B and U+0001, Windows does not). Printable ASCII on both sides is
/// answered without the locale, with the same result.
bool LocaleEqualsIgnoreCase(std::u16string_view a, std::u16string_view b);

/// `text` in lower case by the platform's default (not language-specific) simple case mapping,
/// one character for one, so the length never changes: Windows LCMapStringW(LCMAP_LOWERCASE),
/// elsewhere ICU's u_tolower. Where the platforms' tables differ, so does the answer: Windows
/// keeps U+0130 (capital I with dot above) as it is, ICU gives "i".
std::u16string LocaleLowerCase(std::u16string_view text);

}  // namespace ui
