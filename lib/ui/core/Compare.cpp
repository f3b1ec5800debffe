// Compare.cpp: LocaleEqualsIgnoreCase: the ASCII shortcut first, the platform's locale rules
// (locale/icu or locale/win32) for everything else.
#include "ui/Compare.h"

#include "LocaleCompareDetail.h"

namespace ui {

bool LocaleEqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (const auto quick = detail::QuickEqualsIgnoreCase(a, b)) return *quick;
    return detail::FullLocaleEqualsIgnoreCase(a, b);
}

}  // namespace ui
