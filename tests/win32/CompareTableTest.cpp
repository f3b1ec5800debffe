// CompareTableTest.cpp: the line search's prepared comparison answers exactly as the platform's
// own CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE) for a table of lines (every script,
// dash look-alikes, ignorable, combining and width variants), and no code unit of the BMP that it
// decides a line by makes a text equal in any probed context.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "../../lib/ui/core/LocaleCompareDetail.h"
#include "../shared/LineCompareCases.h"

namespace {

// Two tests hold PreparedLine against CompareStringW, with PlatformEqual giving the reference
// answer for both. The first runs each row of the shared table through both comparisons and
// demands the same verdict. The second walks the code units 0 to 0xFFFF, keeps those for which
// Excludes is true and asks the platform about texts built around each; a single "equal" fails it.
// The casts in Units rest on the size check here.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "mingw-w64: wchar_t is UTF-16");

// Cuts after 12 units to keep failure messages short: 13 units give twelve groups and "... (13
// units)". Each group ends in a space, which the messages rely on as their separator.
std::string Hex(std::u16string_view text) {
    std::string hex;
    for (const char16_t unit : text.substr(0, 12)) {
        char piece[8];
        std::snprintf(piece, sizeof piece, "%04X ", static_cast<unsigned>(unit));
        hex += piece;
    }
    return text.size() > 12 ? hex + "... (" + std::to_string(text.size()) + " units)" : hex;
}

// A default-constructed view has a null data pointer, and CompareStringW rejects null even with
// length 0.
const wchar_t* Units(std::u16string_view text) {
    return text.empty() ? L"" : reinterpret_cast<const wchar_t*>(text.data());
}

// The platform's answer, asked directly.
bool PlatformEqual(std::u16string_view a, std::u16string_view b) {
    // Explicit lengths let views without a terminator be compared, and a U+0000 inside the text
    // does not end it.
    const int result =
        CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, Units(a), static_cast<int>(a.size()),
                       Units(b), static_cast<int>(b.size()));
    // A failed call returns 0, which would otherwise pass for "unequal".
    EXPECT_NE(result, 0) << "CompareStringW error " << GetLastError() << " for " << Hex(a);
    return result == CSTR_EQUAL;
}

TEST(CompareTable, RowsAnswerAsThePlatform) {
    std::printf("%-52s %-8s %s\n", "line (against the separator unless named)", "platform",
                "prepared");
    for (const compare_cases::Row& row : compare_cases::Rows()) {
        SCOPED_TRACE(row.what);
        const bool platform = PlatformEqual(row.line, row.wanted);
        const ui::detail::PreparedLine prepared(row.wanted);
        const bool answer = prepared.Equals(row.line);
        EXPECT_EQ(answer, platform) << row.what << ": the prepared comparison calls the line "
                                    << (answer ? "equal" : "unequal") << ", CompareStringW "
                                    << (platform ? "equal" : "unequal");
        std::printf("%-52.52s %-8s %s\n", row.what.c_str(), platform ? "equal" : "unequal",
                    answer == platform ? "same" : "DIFFERS");
    }
}

TEST(CompareTable, NoUnitThatDecidesALineMakesATextEqual) {
    for (const std::u16string& wanted : compare_cases::ProbedWantedLines()) {
        SCOPED_TRACE("wanted " + Hex(wanted));
        const ui::detail::PreparedLine prepared(wanted);
        int excluding = 0;
        int texts = 0;
        // The counter is wider than a code unit: a char16_t would wrap from 0xFFFF to 0 and the
        // loop would never end.
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            const auto unit = static_cast<char16_t>(code);
            if (!prepared.Excludes(unit)) continue;
            ++excluding;
            for (const std::u16string& text : compare_cases::ProbeContexts(unit, wanted)) {
                ++texts;
                EXPECT_FALSE(PlatformEqual(text, wanted))
                    << "U+" << Hex(std::u16string(1, unit)) << "decides lines, yet CompareStringW "
                    << "calls " << Hex(text) << "equal";
            }
        }
        std::printf("wanted %s: %d units of the BMP decide a line; %d texts probed\n",
                    Hex(wanted).c_str(), excluding, texts);
    }
}

}  // namespace
