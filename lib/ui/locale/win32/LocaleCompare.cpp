// LocaleCompare.cpp (Windows): the full locale comparison (CompareStringW for the user's locale,
// ignoring case only) and lower case (LCMapStringW).
#include <windows.h>

#include <climits>
#include <stdexcept>
#include <string>

#include "LocaleCompareDetail.h"
#include "ui/Compare.h"

namespace ui::detail {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "mingw-w64: wchar_t is UTF-16");

// An empty view may carry a null pointer, which CompareStringW rejects even with length 0.
const wchar_t* Units(std::u16string_view text) noexcept {
    return text.empty() ? L"" : reinterpret_cast<const wchar_t*>(text.data());
}

int Length(std::u16string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too long for a locale comparison");
    }
    return static_cast<int>(text.size());
}

}  // namespace

bool FullLocaleEqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    fullComparisons.fetch_add(1, std::memory_order_relaxed);
    const int result = ::CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Units(a), Length(a),
                                        Units(b), Length(b));
    if (result == 0) {
        // Only bad arguments make it fail; answering "not equal" would hide that.
        throw std::runtime_error("CompareStringW failed with error " +
                                 std::to_string(::GetLastError()));
    }
    return result == CSTR_EQUAL;
}

}  // namespace ui::detail

namespace ui {

std::u16string LocaleLowerCase(std::u16string_view text) {
    if (text.empty()) return {};
    const int length = detail::Length(text);
    const auto map = [&](wchar_t* out, int room) {
        return ::LCMapStringW(LOCALE_USER_DEFAULT, LCMAP_LOWERCASE, detail::Units(text), length,
                              out, room);
    };
    std::u16string lower(static_cast<std::size_t>(map(nullptr, 0)), u'\0');
    if (lower.empty() ||
        map(reinterpret_cast<wchar_t*>(lower.data()), static_cast<int>(lower.size())) == 0) {
        throw std::runtime_error("LCMapStringW failed with error " +
                                 std::to_string(::GetLastError()));
    }
    return lower;
}

}  // namespace ui
