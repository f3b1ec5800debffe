// CompareTableTest.cpp: the line search's prepared comparison answers exactly as the platform's
// own CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE) for a table of lines (every script,
// dash look-alikes, ignorable, combining and width variants), and no code unit of the BMP that it
// decides a line by makes a text equal in any probed context.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "../../lib/ui/core/LocaleCompareDetail.h"
#include "../shared/LineCompareCases.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "mingw-w64: wchar_t is UTF-16");

int g_failures = 0;

std::string Hex(std::u16string_view text) {
    std::string hex;
    for (const char16_t unit : text.substr(0, 12)) {
        char piece[8];
        std::snprintf(piece, sizeof piece, "%04X ", static_cast<unsigned>(unit));
        hex += piece;
    }
    return text.size() > 12 ? hex + "... (" + std::to_string(text.size()) + " units)" : hex;
}

const wchar_t* Units(std::u16string_view text) {
    return text.empty() ? L"" : reinterpret_cast<const wchar_t*>(text.data());
}

// The platform's answer, asked directly.
bool PlatformEqual(std::u16string_view a, std::u16string_view b) {
    const int result =
        CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Units(a), static_cast<int>(a.size()),
                       Units(b), static_cast<int>(b.size()));
    if (result == 0) {
        std::printf("FAILED: CompareStringW error %lu for %s\n", GetLastError(), Hex(a).c_str());
        ++g_failures;
    }
    return result == CSTR_EQUAL;
}

void CompareRows() {
    std::printf("%-52s %-8s %s\n", "line (against the separator unless named)", "platform",
                "prepared");
    for (const compare_cases::Row& row : compare_cases::Rows()) {
        const bool platform = PlatformEqual(row.line, row.wanted);
        const ui::detail::PreparedLine prepared(row.wanted);
        const bool answer = prepared.Equals(row.line);
        if (answer != platform) ++g_failures;
        std::printf("%-52.52s %-8s %s\n", row.what.c_str(), platform ? "equal" : "unequal",
                    answer == platform ? "same" : "DIFFERS");
    }
}

void ProbeExcludingUnits() {
    for (const std::u16string& wanted : compare_cases::ProbedWantedLines()) {
        const ui::detail::PreparedLine prepared(wanted);
        int excluding = 0;
        int texts = 0;
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            const auto unit = static_cast<char16_t>(code);
            if (!prepared.Excludes(unit)) continue;
            ++excluding;
            for (const std::u16string& text : compare_cases::ProbeContexts(unit, wanted)) {
                ++texts;
                if (!PlatformEqual(text, wanted)) continue;
                ++g_failures;
                std::printf("FAILED: U+%04X decides lines, yet CompareStringW calls %s equal\n",
                            static_cast<unsigned>(unit), Hex(text).c_str());
            }
        }
        std::printf("wanted %s: %d units of the BMP decide a line; %d texts probed\n",
                    Hex(wanted).c_str(), excluding, texts);
    }
}

}  // namespace

int main() {
    CompareRows();
    ProbeExcludingUnits();
    std::printf("%s: %d failure(s)\n", g_failures == 0 ? "passed" : "FAILED", g_failures);
    return g_failures == 0 ? 0 : 1;
}
