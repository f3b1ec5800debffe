// Compare.cpp: LocaleEqualsIgnoreCase: the ASCII shortcut first, the platform's locale rules
// (locale/icu or locale/win32) for everything else; the line search's way to those rules.
#include "ui/Compare.h"

#include "LineScan.h"
#include "LocaleCompareDetail.h"

namespace ui {

bool detail::LineMatcher::LocaleEquals(std::u16string_view candidate) const {
    if (!m_prepared) m_prepared.emplace(m_line);
    return m_prepared->Equals(candidate);
}

bool LocaleEqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (const auto quick = detail::QuickEqualsIgnoreCase(a, b)) return *quick;
    return detail::FullLocaleEqualsIgnoreCase(a, b);
}

}  // namespace ui
