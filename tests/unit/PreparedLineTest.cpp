// PreparedLineTest.cpp: the locale comparison prepared for one wanted line answers exactly as the
// full comparison (ICU here) for lines of every script, dash look-alikes, ignorable and combining
// characters, and no code unit it excludes a line by makes a text equal in any probed context.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../shared/LineCompareCases.h"
#include "LocaleCompareDetail.h"
#include "ui/Strings.h"

namespace {

std::string Hex(std::u16string_view text) {
    std::string hex;
    for (const char16_t unit : text) {
        char piece[8];
        std::snprintf(piece, sizeof piece, "%04X ", static_cast<unsigned>(unit));
        hex += piece;
    }
    return hex;
}

TEST(PreparedLine, AnswersAsTheFullComparison) {
    for (const compare_cases::Row& row : compare_cases::Rows()) {
        SCOPED_TRACE(testing::Message() << row.what << ": " << Hex(row.line));
        const ui::detail::PreparedLine prepared(row.wanted);
        EXPECT_EQ(prepared.Equals(row.line),
                  ui::detail::FullLocaleEqualsIgnoreCase(row.line, row.wanted));
    }
}

// Every code unit of the BMP that the prepared comparison excludes lines by, in the contexts
// most likely to change its weight: the full comparison must never call such a text equal.
TEST(PreparedLine, NoExcludingUnitMakesAnyProbedTextEqual) {
    for (const std::u16string& wanted : compare_cases::ProbedWantedLines()) {
        SCOPED_TRACE(testing::Message() << "wanted " << Hex(wanted.substr(0, 4)) << "... ("
                                        << wanted.size() << " units)");
        const ui::detail::PreparedLine prepared(wanted);
        int excluding = 0;
        for (char32_t code = 0; code <= 0xFFFF; ++code) {
            const auto unit = static_cast<char16_t>(code);
            if (!prepared.Excludes(unit)) continue;
            ++excluding;
            for (const std::u16string& text : compare_cases::ProbeContexts(unit, wanted)) {
                ASSERT_FALSE(ui::detail::FullLocaleEqualsIgnoreCase(text, wanted))
                    << "U+" << Hex(std::u16string(1, unit)) << "excludes, yet " << Hex(text)
                    << "is equal";
            }
        }
        // Letters and ideographs exclude a line of dashes: the shortcut must be worth having.
        EXPECT_GT(excluding, 40000);
    }
}

// The separator after many lines of letters or ideographs (that they need no full comparison
// is a figure of FormatBench).
TEST(PreparedLine, FindsTheSeparatorAfterLinesOfLettersOrIdeographs) {
    const struct {
        const char* what;
        std::u16string line;
    } cases[] = {
        {"Japanese", u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u66F8\u304F"},
        {"letters with a soft hyphen", u"abcdefg\u00ADhijklmn\u00ADopqrstu"},
        {"accented letters", u"r\u00E9sum\u00E9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::TextLines lines;
        for (int i = 0; i < 1000; ++i) lines.Add(c.line);
        lines.Add(compare_cases::kSeparator);
        EXPECT_EQ(lines.IndexOf(compare_cases::kSeparator), 1000);
    }
}

}  // namespace
