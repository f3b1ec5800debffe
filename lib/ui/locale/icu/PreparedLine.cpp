// PreparedLine.cpp (ICU): the locale comparison prepared for one wanted line. Collation elements
// give the primary weights of each code unit; a text holding a unit whose primary weights are
// not all among the wanted line's differs from it at the first level already.
#include <unicode/ucoleitr.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "IcuCollation.h"
#include "LocaleCompareDetail.h"

namespace ui::detail {
namespace {

struct ElementsCloser {
    void operator()(UCollationElements* elements) const noexcept { ucol_closeElements(elements); }
};

// The distinct non-zero primary weights of `text` folded as the comparison folds it, sorted.
std::vector<std::int32_t> PrimariesOf(std::u16string_view text) {
    std::u16string buffer;
    const std::u16string_view folded = FoldCase(text, buffer);
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UCollationElements, ElementsCloser> elements(ucol_openElements(
        &Collator(), folded.data(), static_cast<int32_t>(folded.size()), &status));
    std::vector<std::int32_t> primaries;
    while (U_SUCCESS(status)) {
        const std::int32_t element = ucol_next(elements.get(), &status);
        if (element == UCOL_NULLORDER) break;
        if (const std::int32_t primary = ucol_primaryOrder(element); primary != 0)
            primaries.push_back(primary);
    }
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("cannot read collation elements: ") +
                                 u_errorName(status));
    }
    std::sort(primaries.begin(), primaries.end());
    primaries.erase(std::unique(primaries.begin(), primaries.end()), primaries.end());
    return primaries;
}

// The primary weights a text equal to `wanted` may show unit by unit: the wanted line's own, and
// those its units have alone. A locale may join letters into one (Czech "ch", the Japanese
// prolonged sound mark after kana): in the wanted line they weigh as one, yet "CHata" equals
// "chata" and its 'C' alone weighs as 'c'.
std::vector<std::int32_t> WeightsOf(std::u16string_view wanted) {
    std::vector<std::int32_t> primaries = PrimariesOf(wanted);
    for (const char16_t unit : wanted) {
        if (unit >= 0xD800 && unit <= 0xDFFF) continue;
        const std::vector<std::int32_t> alone = PrimariesOf(std::u16string_view(&unit, 1));
        primaries.insert(primaries.end(), alone.begin(), alone.end());
    }
    std::sort(primaries.begin(), primaries.end());
    primaries.erase(std::unique(primaries.begin(), primaries.end()), primaries.end());
    return primaries;
}

enum Verdict : std::uint8_t { kUnknown = 0, kKeeps, kExcludes };

// Which code units exclude a line for one wanted line, learnt as the units are met. A thread
// keeps the last one: the same line is looked for press after press.
struct Verdicts {
    explicit Verdicts(std::u16string_view line) : wanted(line), primaries(WeightsOf(line)) {}

    Verdict Of(char16_t unit) {
        std::uint8_t& verdict = units[unit];
        if (verdict == kUnknown) verdict = Judge(unit);
        return static_cast<Verdict>(verdict);
    }

    std::u16string wanted;
    std::vector<std::int32_t> primaries;
    std::vector<std::uint8_t> units = std::vector<std::uint8_t>(0x10000, kUnknown);

private:
    Verdict Judge(char16_t unit) const {
        // Half of a surrogate pair weighs nothing alone.
        if (unit >= 0xD800 && unit <= 0xDFFF) return kKeeps;
        for (const std::int32_t primary : PrimariesOf(std::u16string_view(&unit, 1))) {
            if (!std::binary_search(primaries.begin(), primaries.end(), primary)) return kExcludes;
        }
        return kKeeps;
    }
};

std::shared_ptr<Verdicts> VerdictsFor(std::u16string_view wanted) {
    thread_local std::shared_ptr<Verdicts> last;
    if (!last || last->wanted != wanted) last = std::make_shared<Verdicts>(wanted);
    return last;
}

}  // namespace

struct PreparedLine::Rules {
    std::shared_ptr<Verdicts> verdicts;
};

PreparedLine::PreparedLine(std::u16string_view wanted)
    : m_wanted(wanted), m_rules(std::make_unique<Rules>(Rules{VerdictsFor(wanted)})) {}

PreparedLine::~PreparedLine() = default;

bool PreparedLine::Excludes(char16_t unit) const {
    return m_rules->verdicts->Of(unit) == kExcludes;
}

bool PreparedLine::Equals(std::u16string_view candidate) const {
    Verdicts& verdicts = *m_rules->verdicts;
    for (const char16_t unit : candidate) {
        if (verdicts.Of(unit) == kExcludes) return false;
    }
    return FullLocaleEqualsIgnoreCase(candidate, m_wanted);
}

}  // namespace ui::detail
