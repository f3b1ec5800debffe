// TextRouteRows.cpp: text the user puts into the text box by each of the platform's ways besides
// typing reaches the core, which makes every break in it the box's own: a line break the user
// sees is one the program finds. Read back the platform's way (the driver's Text, CR LF between
// the lines the box shows).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "../common/ExpectedTable.h"
#include "Driver.h"
#include "ui/Text.h"

namespace conformance {
namespace {

std::string Shown(std::u16string_view text) {
    std::string shown;
    for (const char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char code[12];
            std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
            shown += code;
        }
    }
    return shown;
}

enum class Route { Pasted, Committed, Dropped, PastedThenUndone };

constexpr const char* RouteName(Route route) {
    switch (route) {
        case Route::Pasted:
            return "pasted (Ctrl+V)";
        case Route::Committed:
            return "committed by an input method";
        case Route::Dropped:
            return "dropped";
        case Route::PastedThenUndone:
            return "pasted, then undone";
    }
    return "";
}

struct BreakRow {
    const char* name;
    std::u16string_view unit;  ///< put between the dashes and "x"
};

constexpr BreakRow kBreaks[] = {
    {"a line separator", u"\u2028"},
    {"a lone LF", u"\n"},
    {"a lone CR", u"\r"},
    {"CR LF", u"\r\n"},
};
constexpr BreakRow kNul{"a NUL", std::u16string_view(u"\0", 1)};

void PutIn(Driver& driver, ui::TMemo& memo, Route route, std::u16string_view text) {
    switch (route) {
        case Route::Pasted:
        case Route::PastedThenUndone:
            driver.Paste(text);
            if (route == Route::PastedThenUndone) driver.Undo();
            break;
        case Route::Committed:
            driver.CommitInput(text);
            break;
        case Route::Dropped:
            driver.Drop(memo, text);
            break;
    }
    driver.Settle();
}

// A line of 35 dashes, `put`, "x", put into the emptied box by `route`. A break of any
// platform's: the box holds CR LF there, the line list sees the dashes as a line of their own,
// and a press finds them as the separator and appends its rows. A NUL is no break: it stays in
// the line, which is then no separator, and a press starts a table. Undone, the paste goes
// whole, the core's answer with it: the box is empty again and a press starts a table.
void PutInRow(Window& window, Route route, const BreakRow& put) {
    Driver& driver = TheDriver();
    Row("PutInText", std::string(RouteName(route)) + ": " + put.name, [&] {
        const std::u16string dashes(expected_table::kSeparator);
        ui::TMemo& memo = window.Memo();
        memo.Lines().Clear();
        driver.Focus(memo);
        const std::u16string text = dashes + std::u16string(put.unit) + u"x";
        PutIn(driver, memo, route, text);
        const std::u16string held = driver.Text(memo);
        if (route == Route::PastedThenUndone || put.unit == kNul.unit) {
            if (route == Route::PastedThenUndone) {
                EXPECT_EQ(Shown(held), "") << "the paste was taken back whole";
            } else {
                EXPECT_EQ(Shown(held), Shown(text)) << "the NUL stays in the line";
                EXPECT_EQ(memo.Lines().Count(), 1);
            }
            driver.Click(window.Button());
            EXPECT_EQ(Shown(driver.Text(memo)), Shown(expected_table::FirstPress()));
            return;
        }
        // Where an input method's characters arrive one by one as typed (Win32), CR and LF
        // are each a key that breaks the line: CR LF is two breaks there, both the program's.
        const bool oneByOne =
            route == Route::Committed && put.unit == u"\r\n" && held == dashes + u"\r\n\r\nx";
        const std::u16string broken = dashes + (oneByOne ? u"\r\n\r\nx" : u"\r\nx");
        EXPECT_EQ(Shown(held), Shown(broken)) << "a CR LF where the break was put in";
        EXPECT_EQ(memo.Lines().Count(), oneByOne ? 3 : 2);
        EXPECT_EQ(Shown(memo.Lines().Get(0)), Shown(dashes));
        driver.Click(window.Button());
        // Behind a last line without a break, the rows start on a line of their own.
        std::u16string rows;
        for (const std::u16string_view row : expected_table::kRows) {
            rows += u"\r\n" + std::u16string(row);
        }
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(broken + rows))
            << "the press found the separator and appended its rows";
    });
}

void PutInRows(Route route) {
    Window window;
    for (const BreakRow& put : kBreaks) PutInRow(window, route, put);
}

// One behaviour per way in, so that a way a platform lacks is a skip of its own.
TEST(Conformance, PutInTextPasted) {
    PutInRows(Route::Pasted);
}

TEST(Conformance, PutInTextCommitted) {
    PutInRows(Route::Committed);
}

TEST(Conformance, PutInTextDropped) {
    PutInRows(Route::Dropped);
}

TEST(Conformance, PutInTextUndone) {
    PutInRows(Route::PastedThenUndone);
}

// A NUL by every way in: a box whose text ends at a NUL, or a clipboard that drops it, cannot
// take it; where it arrives it stays.
TEST(Conformance, PutInTextNul) {
    Window window;
    for (const Route route :
         {Route::Pasted, Route::Committed, Route::Dropped, Route::PastedThenUndone}) {
        PutInRow(window, route, kNul);
    }
}

// ---- The core's answer to an edit: one edit, part of the edit's undo step where the platform
// joins it, the caret never between a CR and its LF.

using Place = std::pair<std::size_t, std::size_t>;

// A selection over "emo" of the start text, then "P\nQ" U+2028 "R" pasted from the context menu:
// every break the box's own, the caret behind the paste, and one undo brings the text back as
// it was.
TEST(Conformance, AnswerContextMenuPaste) {
    Window window;
    Driver& driver = TheDriver();
    Row("AnswerContextMenuPaste", "pasted over a selection from the context menu", [&] {
        ui::TMemo& memo = window.Memo();
        driver.Focus(memo);
        ASSERT_EQ(Shown(driver.Text(memo)), Shown(u"Memo1\r\n"));
        driver.Select(memo, 1, 4);
        driver.ContextMenuPaste(memo, u"P\nQ\u2028R");
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(u"MP\r\nQ\r\nR1\r\n"));
        EXPECT_EQ(driver.Selection(memo), (Place{8, 8})) << "the caret behind the paste";
        driver.Undo();
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(u"Memo1\r\n")) << "one undo takes the paste back";
    });
}

// A text set from outside, the caret put at its end, then a line of dashes pasted between lone
// LFs: the box sees the text as it now is, the caret ends behind the paste, an undo takes it back,
// and once pasted again and typed after, a press finds the dashes as the separator.
TEST(Conformance, AnswerAfterTextFromOutside) {
    Window window;
    Driver& driver = TheDriver();
    Row("AnswerAfterTextFromOutside", "set from outside, then a paste with lone LFs", [&] {
        ui::TMemo& memo = window.Memo();
        const std::u16string mine = u"mine, a longer user text than Memo1";
        const std::u16string dashes(expected_table::kSeparator);
        driver.Focus(memo);
        driver.SetFromOutside(memo, mine);
        driver.Settle();
        ASSERT_EQ(Shown(driver.Text(memo)), Shown(mine));
        driver.Select(memo, 35, 35);
        driver.Paste(u"\n" + dashes + u"\n");
        const std::u16string pasted = mine + u"\r\n" + dashes + u"\r\n";
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(pasted));
        EXPECT_EQ(driver.Selection(memo), (Place{74, 74})) << "the caret behind the paste";
        driver.Undo();
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(mine)) << "one undo takes the paste back";
        driver.Select(memo, 35, 35);
        driver.Paste(u"\n" + dashes + u"\n");
        driver.Type(u"note");
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(pasted + u"note"));
        driver.Click(window.Button());
        std::u16string rows;
        for (const std::u16string_view row : expected_table::kRows) {
            rows += u"\r\n" + std::u16string(row);
        }
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(pasted + u"note" + rows))
            << "the press found the separator and appended its rows";
    });
}

// "Z" put in between the CR and the LF after a line of dashes: the box holds no lone CR or LF,
// the dashes stay a line of their own, the caret stands behind the answer, an undo takes the
// "Z" back whole, and a press then appends to the table.
TEST(Conformance, AnswerBetweenCrAndLf) {
    Window window;
    Driver& driver = TheDriver();
    Row("AnswerBetweenCrAndLf", "put in between a CR and its LF", [&] {
        ui::TMemo& memo = window.Memo();
        const std::u16string dashes(expected_table::kSeparator);
        memo.Lines().Clear();
        memo.Lines().Add(dashes);
        memo.Lines().Add(u"x");
        driver.Focus(memo);
        driver.InsertFromOutside(memo, 36, u"Z");
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(dashes + u"\r\nZ\r\nx\r\n"));
        EXPECT_EQ(Shown(memo.Lines().Get(0)), Shown(dashes));
        EXPECT_EQ(driver.Selection(memo), (Place{40, 40})) << "behind the answer";
        driver.Undo();
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(dashes + u"\r\nx\r\n")) << "undone whole";
        driver.Click(window.Button());
        std::u16string rows;
        for (const std::u16string_view row : expected_table::kRows) {
            rows += std::u16string(row) + u"\r\n";
        }
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(dashes + u"\r\nx\r\n" + rows));
    });
}

// "1" U+2028 pasted, "2" pasted, both undone, both redone: the redone text is the box's own,
// and the second redo is still there to be done.
TEST(Conformance, AnswerRedone) {
    Window window;
    Driver& driver = TheDriver();
    Row("AnswerRedone", "a line separator pasted, undone and redone", [&] {
        ui::TMemo& memo = window.Memo();
        memo.Lines().Clear();
        driver.Focus(memo);
        driver.Paste(u"1\u2028");
        driver.Paste(u"2");
        driver.Undo();
        driver.Undo();
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), "");
        driver.Redo();
        driver.Redo();
        driver.Settle();
        EXPECT_EQ(Shown(driver.Text(memo)), Shown(u"1\r\n2"));
    });
}

}  // namespace
}  // namespace conformance
