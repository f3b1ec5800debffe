// PreparedLine.cpp (browser): the locale comparison prepared for one wanted line. The browser
// gives no collation weights to learn from, so no code unit decides a line alone: every
// candidate that is not printable ASCII gets the full comparison.
#include "LocaleCompareDetail.h"

namespace ui::detail {

struct PreparedLine::Rules {};

PreparedLine::PreparedLine(std::u16string_view wanted)
    : m_wanted(wanted), m_rules(std::make_unique<const Rules>()) {}

PreparedLine::~PreparedLine() = default;

bool PreparedLine::Excludes(char16_t /*unit*/) const {
    return false;
}

bool PreparedLine::Equals(std::u16string_view candidate) const {
    return FullLocaleEqualsIgnoreCase(candidate, m_wanted);
}

}  // namespace ui::detail
