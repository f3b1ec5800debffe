// FormatDispTest.cpp: the result table written into an in-memory line list, row by row and press
// by press, compared as whole text so padding, column and line-break faults show.
#include <gtest/gtest.h>

#include <string>

#include "ExpectedTable.h"
#include "FormatDisp.h"
#include "Unit1.h"
#include "ui/Strings.h"

namespace {

// The table's lines, each with its line break.
const std::u16string kHeading = expected_table::Line(expected_table::kHeading);
// The break is part of this constant. The case that needs a separator without one goes back to
// expected_table::kSeparator.
const std::u16string kSeparator = expected_table::Line(expected_table::kSeparator);
// One press adds four rows, and the last of them ends with a line break as well, so texts can be
// built by plain concatenation.
const std::u16string kRows = expected_table::Rows();
const std::u16string kFirstPress = expected_table::FirstPress();

// Each press works on the text the one before it left behind, so the line list is the only thing
// carried from press to press here.
std::u16string AfterPresses(std::u16string_view start, int presses) {
    ui::TextLines lines(start);
    for (int i = 0; i < presses; ++i) ProbeFormats(lines);
    return lines.Text();
}

// The start text holds no separator line, so it is replaced and not extended. The six lines are
// heading, separator and four rows; 35 is the sum of the two column widths, 15 and 20.
TEST(FormatProbe, FirstPressReplacesStartTextWithSixLinesOf35Characters) {
    ui::TextLines lines(u"Memo1\r\n");
    ProbeFormats(lines);
    EXPECT_EQ(lines.Text(), kFirstPress);
    ASSERT_EQ(lines.Count(), 6);
    for (int i = 0; i < lines.Count(); ++i) EXPECT_EQ(lines[i].size(), 35u) << "line " << i;
}

TEST(FormatProbe, EachFurtherPressAppendsFourRows) {
    EXPECT_EQ(AfterPresses(u"Memo1\r\n", 2), expected_table::Presses(2));
    EXPECT_EQ(AfterPresses(u"Memo1\r\n", 3), expected_table::Presses(3));
}

// What decides is a line equal to the separator, wherever it stands and whoever typed it. If one
// exists the rows go to the end; if none does, the text is replaced by a fresh table. One dash
// fewer or a trailing space already makes the line a different one.
TEST(FormatProbe, UserEditsDecideWhetherTheTableGoesOn) {
    struct Case {
        const char* what;
        std::u16string before;
        std::u16string after;
    };
    const std::u16string dashes34 = u"----------------------------------";
    // A text that does not end in a break still does not end in one afterwards. That is why the
    // expected rows lose their last two characters, the CR and LF, in the case where the separator
    // is the last line.
    const Case cases[] = {
        {"separator removed", kHeading + kRows, kFirstPress},
        {"separator one dash short", kHeading + dashes34 + u"\r\n" + kRows, kFirstPress},
        {"separator with a trailing space", kHeading + dashes34 + u"- \r\n" + kRows, kFirstPress},
        {"text typed below the last row", kFirstPress + u"typed\r\n",
         kFirstPress + u"typed\r\n" + kRows},
        {"typed 35 dashes count as the separator", u"note\r\n" + kSeparator,
         u"note\r\n" + kSeparator + kRows},
        {"separator as the last line without a break",
         u"x\r\n" + std::u16string(expected_table::kSeparator),
         u"x\r\n" + kSeparator + kRows.substr(0, kRows.size() - 2)},
        {"one of two separators deleted", kHeading + kRows + kSeparator,
         kHeading + kRows + kSeparator + kRows},
        {"empty text box", u"", kFirstPress},
        {"only line breaks", u"\r\n\r\n", kFirstPress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AfterPresses(c.before, 1), c.after);
    }
}

// The widths 15 and 20 are minimums. A format text of 16 characters is kept whole and pushes the
// second column one place right, giving a row of 36. A surrogate pair fills two of the 15 units,
// so 13 spaces follow it.
TEST(AddFormatResult, PadsColumnsAndNeverCutsLongerText) {
    struct Case {
        const char* what;
        std::u16string formatText;
        std::u16string resultText;
        std::u16string row;
    };
    const Case cases[] = {
        {"empty format text", u"", u"r", u"               r                   "},
        {"empty result text", u"f", u"", u"f                                  "},
        {"format text of exactly 15", u"123456789012345", u"ab",
         u"123456789012345ab                  "},
        {"format text of 16 shifts column 2", u"1234567890123456", u"ab",
         u"1234567890123456ab                  "},
        {"result text longer than 20", u"f", u"123456789012345678901",
         u"f              123456789012345678901"},
        {"percent signs are data, not directives", u"%s%d%%", u"%",
         u"%s%d%%         %                   "},
        {"surrogate pair counts as two", u"\U0001F600", u"",
         u"\U0001F600             " + std::u16string(20, u' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The separator is already in place, so the call adds a row and nothing else, and the
        // comparison shows that row alone.
        ui::TextLines lines(kHeading + kSeparator);
        AddFormatResult(lines, c.formatText, c.resultText);
        EXPECT_EQ(lines.Text(), kHeading + kSeparator + c.row + u"\r\n");
    }
}

// The row goes below the last line and not directly below the separator, so text typed after the
// table stays where it was.
TEST(AddFormatResult, SeparatorAnywhereReceivesTheRowAloneAtTheEnd) {
    const std::u16string above = u"typed text\r\n" + kSeparator + u"more\r\n";
    ui::TextLines lines(above);
    AddFormatResult(lines, u"x", u"y");
    EXPECT_EQ(lines.Text(), above + u"x              y                   \r\n");
}

TEST(AddFormatResult, TextWithoutFinalBreakGetsRowOnANewLineAndStaysWithoutBreak) {
    ui::TextLines lines(kHeading + kSeparator + u"last");
    AddFormatResult(lines, u"x", u"y");
    EXPECT_EQ(lines.Text(), kHeading + kSeparator + u"last\r\nx              y                   ");
}

}  // namespace
