// PreparedLine.cpp (Windows): CompareStringW prepared for one wanted line. A sort key puts the
// primary weights first; a wanted line whose key has none (dashes, which word sort weighs only
// at the last level, and ignorable characters) cannot equal a text holding any code unit that
// carries a primary weight of its own, so such a unit decides a line without CompareStringW.
#include <windows.h>

#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "LocaleCompareDetail.h"

namespace ui::detail {
namespace {

constexpr DWORD kKeyFlags = LCMAP_SORTKEY | NORM_IGNORECASE;  // as the comparison: case only
constexpr BYTE kEndOfLevel = 0x01;

// The sort key of `text` in the user's locale, ignoring case; empty when the platform gives none.
std::vector<BYTE> SortKey(const wchar_t* text, int length) {
    std::array<BYTE, 64> small{};
    int size =
        ::LCMapStringW(LOCALE_USER_DEFAULT, kKeyFlags, text, length,
                       reinterpret_cast<LPWSTR>(small.data()), static_cast<int>(small.size()));
    if (size > 0) return {small.begin(), small.begin() + size};
    size = ::LCMapStringW(LOCALE_USER_DEFAULT, kKeyFlags, text, length, nullptr, 0);
    if (size <= 0) return {};
    std::vector<BYTE> key(static_cast<std::size_t>(size));
    size = ::LCMapStringW(LOCALE_USER_DEFAULT, kKeyFlags, text, length,
                          reinterpret_cast<LPWSTR>(key.data()), size);
    key.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    return key;
}

enum UnitWeight : std::uint8_t {
    kUnknown = 0,  // not asked yet
    kNoPrimary,    // ignorable, a combining mark, a dash or apostrophe (word sort)
    kPrimary,      // a primary weight of its own
    kUndecided,    // half of a surrogate pair, or no sort key: never decides a line
};

UnitWeight Probe(char16_t unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) return kUndecided;
    const wchar_t text = static_cast<wchar_t>(unit);
    const std::vector<BYTE> key = SortKey(&text, 1);
    if (key.empty()) return kUndecided;
    return key.front() == kEndOfLevel ? kNoPrimary : kPrimary;
}

// What each code unit weighs alone, asked of the platform the first time the unit is met (a
// few thousand distinct ones in a long text at most) and kept for the process; forgotten when
// the user's locale changes.
class UnitWeights {
public:
    UnitWeight Of(char16_t unit) noexcept {
        std::atomic<std::uint8_t>& entry = m_units[unit];
        auto weight = static_cast<UnitWeight>(entry.load(std::memory_order_relaxed));
        if (weight == kUnknown) {
            weight = Probe(unit);
            entry.store(weight, std::memory_order_relaxed);
        }
        return weight;
    }
    void Follow(LCID locale) noexcept {
        if (m_locale.exchange(locale, std::memory_order_relaxed) == locale) return;
        for (std::atomic<std::uint8_t>& entry : m_units)
            entry.store(kUnknown, std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<std::uint8_t>, 0x10000> m_units{};
    std::atomic<LCID> m_locale{0};
};

UnitWeights& Weights() {
    static UnitWeights weights;
    return weights;
}

}  // namespace

struct PreparedLine::Rules {
    // The wanted line's sort key has no primary weight: no unit with one can be in an equal text.
    bool noPrimary = false;
};

PreparedLine::PreparedLine(std::u16string_view wanted) : m_wanted(wanted) {
    if (wanted.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too long for a locale comparison");
    }
    Weights().Follow(::GetUserDefaultLCID());
    auto rules = std::make_unique<Rules>();
    if (wanted.empty()) {
        rules->noPrimary = true;
    } else {
        const std::vector<BYTE> key = SortKey(reinterpret_cast<const wchar_t*>(m_wanted.data()),
                                              static_cast<int>(m_wanted.size()));
        rules->noPrimary = !key.empty() && key.front() == kEndOfLevel;
    }
    m_rules = std::move(rules);
}

PreparedLine::~PreparedLine() = default;

bool PreparedLine::Excludes(char16_t unit) const {
    return m_rules->noPrimary && Weights().Of(unit) == kPrimary;
}

bool PreparedLine::Equals(std::u16string_view candidate) const {
    if (m_rules->noPrimary) {
        UnitWeights& weights = Weights();
        for (const char16_t unit : candidate) {
            if (weights.Of(unit) == kPrimary) return false;
        }
    }
    return FullLocaleEqualsIgnoreCase(candidate, m_wanted);
}

}  // namespace ui::detail
