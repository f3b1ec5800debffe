// Conformance.cpp: one table per behaviour a user can observe, run against the backend linked
// into this executable through its driver (Driver.h). A behaviour changed in the core changes
// one row here; a backend that differs records a known failure with its reason.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../common/ExpectedTable.h"
#include "../common/KnownFailure.h"
#include "../common/LineListCases.h"
#include "Driver.h"
#include "MemoLines.h"
#include "ui/Compare.h"
#include "ui/FormReader.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace conformance {
namespace {

const std::u16string kStartText = u"Memo1\r\n";

std::string Utf8(std::u16string_view text) {
    return ui::Utf16ToUtf8(text, ui::OnMalformed::Replace);
}

// ---------------------------------------------------------------------------------------------
// Keys: what each key does on the button and in the text box: the key table, kept here alone
// (InputTest keeps only the keys the core leaves to the platform, which differ between them).

enum class Where { Button, TextBox };
// FocusPastTheEnd: Tab past the window's last control or Shift+Tab before its first: round to the
// other control in a window alone (a desktop's), out of the window in one with neighbours (a
// page's), where no control of it holds the focus.
enum class Outcome { Press, LineBreak, FocusLeaves, FocusPastTheEnd, Typed, Nothing };

struct KeyRow {
    const char* name;
    Where where;
    ui::Key key;
    ui::KeyModifiers modifiers;
    Outcome expect;
};

constexpr KeyRow kKeys[] = {
    {"Space presses the button", Where::Button, ui::Key::Space, 0, Outcome::Press},
    {"Enter presses the button", Where::Button, ui::Key::Enter, 0, Outcome::Press},
    {"Shift+Enter on the button: nothing", Where::Button, ui::Key::Enter, ui::kShift,
     Outcome::Nothing},
    {"Ctrl+Enter on the button: nothing", Where::Button, ui::Key::Enter, ui::kCtrl,
     Outcome::Nothing},
    {"Alt+Enter on the button: nothing", Where::Button, ui::Key::Enter, ui::kAlt, Outcome::Nothing},
    {"Ctrl+Alt+Enter on the button: nothing", Where::Button, ui::Key::Enter, ui::kCtrl | ui::kAlt,
     Outcome::Nothing},
    {"Escape on the button: nothing", Where::Button, ui::Key::Escape, 0, Outcome::Nothing},
    {"Tab leaves the button", Where::Button, ui::Key::Tab, 0, Outcome::FocusLeaves},
    {"Shift+Tab leaves the button", Where::Button, ui::Key::Tab, ui::kShift,
     Outcome::FocusPastTheEnd},
    {"Right leaves the button", Where::Button, ui::Key::Right, 0, Outcome::FocusLeaves},
    {"Up leaves the button", Where::Button, ui::Key::Up, 0, Outcome::FocusLeaves},
    {"Ctrl+Down on the button: nothing", Where::Button, ui::Key::Down, ui::kCtrl, Outcome::Nothing},
    {"Enter in the text box breaks the line", Where::TextBox, ui::Key::Enter, 0,
     Outcome::LineBreak},
    {"Shift+Enter in the text box breaks the line", Where::TextBox, ui::Key::Enter, ui::kShift,
     Outcome::LineBreak},
    {"Ctrl+Enter in the text box breaks the line", Where::TextBox, ui::Key::Enter, ui::kCtrl,
     Outcome::LineBreak},
    {"Alt+Enter in the text box: nothing", Where::TextBox, ui::Key::Enter, ui::kAlt,
     Outcome::Nothing},
    {"Space in the text box is typed", Where::TextBox, ui::Key::Space, 0, Outcome::Typed},
    {"Escape in the text box: nothing", Where::TextBox, ui::Key::Escape, 0, Outcome::Nothing},
    {"Tab leaves the text box", Where::TextBox, ui::Key::Tab, 0, Outcome::FocusPastTheEnd},
    {"Shift+Tab leaves the text box", Where::TextBox, ui::Key::Tab, ui::kShift,
     Outcome::FocusLeaves},
    {"Ctrl+Tab leaves the text box", Where::TextBox, ui::Key::Tab, ui::kCtrl,
     Outcome::FocusPastTheEnd},
    {"Ctrl+Shift+Tab leaves the text box", Where::TextBox, ui::Key::Tab, ui::kCtrl | ui::kShift,
     Outcome::FocusLeaves},
    {"Right at the text's end stays in the text box", Where::TextBox, ui::Key::Right, 0,
     Outcome::Nothing},
};

TEST(Conformance, Keys) {
    Driver& driver = TheDriver();
    for (const KeyRow& row : kKeys) {
        Row("Keys", row.name, [&] {
            Window window;
            int presses = 0;
            window.Button().OnClick = [&presses](ui::TObject*) { ++presses; };
            ui::TControl& start = row.where == Where::Button
                                      ? static_cast<ui::TControl&>(window.Button())
                                      : static_cast<ui::TControl&>(window.Memo());
            ui::TControl& other = row.where == Where::Button
                                      ? static_cast<ui::TControl&>(window.Memo())
                                      : static_cast<ui::TControl&>(window.Button());
            window.Memo().Lines().Clear();
            driver.Focus(start);
            const bool leaves =
                row.expect == Outcome::FocusLeaves || row.expect == Outcome::FocusPastTheEnd;
            if (row.where == Where::TextBox) driver.Type(u"a");
            driver.Key(row.key, row.modifiers);
            if (row.where == Where::TextBox && !leaves) driver.Type(u"b");
            driver.Settle();

            EXPECT_EQ(presses, row.expect == Outcome::Press ? 1 : 0);
            const bool outOfWindow =
                row.expect == Outcome::FocusPastTheEnd && window.Form().Impl().HasNeighbours();
            EXPECT_EQ(driver.Focused(window.Form()), outOfWindow ? nullptr
                                                     : leaves    ? &other
                                                                 : &start);
            if (row.where == Where::TextBox) {
                const std::u16string expected = row.expect == Outcome::LineBreak ? u"a\r\nb"
                                                : row.expect == Outcome::Typed   ? u"a b"
                                                : leaves                         ? u"a"
                                                                                 : u"ab";
                EXPECT_EQ(Utf8(driver.Text(window.Memo())), Utf8(expected));
            } else {
                EXPECT_EQ(Utf8(driver.Text(window.Memo())), "");
            }
        });
    }
}

// ---------------------------------------------------------------------------------------------
// TabOrder: the first control in tab order gets the focus at start-up; Tab follows TabOrder,
// not the order the controls were made in; past the ends it goes round in a window alone and
// out of the window, and back in at the other end, in one with neighbours.

TEST(Conformance, TabOrder) {
    Driver& driver = TheDriver();
    Row("TabOrder", "designed order: the button first", [&] {
        Window window;
        EXPECT_EQ(driver.Focused(window.Form()), &window.Button());
        driver.Key(ui::Key::Tab);
        EXPECT_EQ(driver.Focused(window.Form()), &window.Memo());
        driver.Key(ui::Key::Tab);
        if (window.Form().Impl().HasNeighbours()) {
            // Out of the window to the platform's next stop; its Tab comes back to the first.
            EXPECT_EQ(driver.Focused(window.Form()), nullptr);
            driver.Key(ui::Key::Tab);
        }
        EXPECT_EQ(driver.Focused(window.Form()), &window.Button());
    });
    Row("TabOrder", "Shift+Tab before the first control, and back", [&] {
        Window window;
        driver.Key(ui::Key::Tab, ui::kShift);
        if (window.Form().Impl().HasNeighbours()) {
            EXPECT_EQ(driver.Focused(window.Form()), nullptr);
            driver.Key(ui::Key::Tab, ui::kShift);
        }
        EXPECT_EQ(driver.Focused(window.Form()), &window.Memo());
        driver.Key(ui::Key::Tab, ui::kShift);
        EXPECT_EQ(driver.Focused(window.Form()), &window.Button());
    });
    Row("TabOrder", "order changed: the text box first", [&] {
        auto form = std::make_unique<TForm1>(*ui::Application);
        form->Memo1->SetTabOrder(0);
        form->Button1->SetTabOrder(1);
        driver.Show(*form);
        EXPECT_EQ(driver.Focused(*form), form->Memo1);
        driver.Key(ui::Key::Tab);
        EXPECT_EQ(driver.Focused(*form), form->Button1);
        driver.Key(ui::Key::Tab, ui::kShift);
        EXPECT_EQ(driver.Focused(*form), form->Memo1);
        form.reset();
        driver.Settle();
    });
}

// ---------------------------------------------------------------------------------------------
// FirstShow: as described, centred on the primary screen, the button focused; a second showing
// keeps the place the user moved the window to; every way back restores the focus.

TEST(Conformance, FirstShow) {
    Driver& driver = TheDriver();
    Row("FirstShow", "opens as described with the button focused", [&] {
        Window window;
        EXPECT_EQ(Utf8(driver.Text(window.Memo())), Utf8(kStartText));
        EXPECT_EQ(driver.Focused(window.Form()), &window.Button());
    });
    Row("FirstShow", "centred on the primary screen, frame and all", [&] {
        Window window;
        const std::optional<ui::ScreenArea> screen = ui::CurrentBackend().PrimaryScreen();
        ASSERT_TRUE(screen.has_value());
        const ui::TSize outer = window.Form().Impl().OuterSize();
        EXPECT_EQ(driver.OuterPosition(window.Form()),
                  ui::CenteredPosition(screen->Width, screen->Height, outer.Width, outer.Height,
                                       screen->DesktopLeft, screen->DesktopTop));
    });
    Row("FirstShow", "a second showing keeps the place it was moved to", [&] {
        Window window;
        const ui::TPoint first = driver.OuterPosition(window.Form());
        driver.MoveBy(window.Form(), 40, 30);
        driver.Hide(window.Form());
        driver.Show(window.Form());
        EXPECT_EQ(driver.OuterPosition(window.Form()), (ui::TPoint{first.X + 40, first.Y + 30}));
    });
    Row("FirstShow", "the focus comes back to the control that had it", [&] {
        Window window;
        driver.Focus(window.Memo());
        driver.LeaveAndReturn(window.Form());
        EXPECT_EQ(driver.Focused(window.Form()), &window.Memo());
        driver.Focus(window.Button());
        driver.LeaveAndReturn(window.Form());
        EXPECT_EQ(driver.Focused(window.Form()), &window.Button());
    });
}

// ---------------------------------------------------------------------------------------------
// FramedLater: a window manager that frames the window only once it is shown; the first report
// centres it again, frame and all. A row of its own: the platforms without one skip it.

TEST(Conformance, FramedLater) {
    Driver& driver = TheDriver();
    Row("FramedLater", kFramedLaterRow, [&] {
        Window window;
        const ui::TSize client = driver.ClientSize(window.Form());
        const ui::TSize before = window.Form().Impl().OuterSize();
        const ui::TSize had{before.Width - client.Width, before.Height - client.Height};
        const ui::TSize frame{had.Width + 2, had.Height + 25};
        driver.FrameAfterShowing(window.Form(), frame);
        const ui::TSize outer = window.Form().Impl().OuterSize();
        EXPECT_EQ(outer, (ui::TSize{client.Width + frame.Width, client.Height + frame.Height}));
        const std::optional<ui::ScreenArea> screen = ui::CurrentBackend().PrimaryScreen();
        ASSERT_TRUE(screen.has_value());
        EXPECT_EQ(driver.OuterPosition(window.Form()),
                  ui::CenteredPosition(screen->Width, screen->Height, outer.Width, outer.Height,
                                       screen->DesktopLeft, screen->DesktopTop));
        // Only the first report places it: a frame known later leaves the window where it is.
        const ui::TPoint placed = driver.OuterPosition(window.Form());
        driver.FrameAfterShowing(window.Form(), had);
        EXPECT_EQ(driver.OuterPosition(window.Form()), placed);
    });
}

// ---------------------------------------------------------------------------------------------
// LineList: every text a user can leave in a text box reads back the same on every backend, and
// the line list answers as the in-memory list does over it.

TEST(Conformance, LineList) {
    Driver& driver = TheDriver();
    Window window;
    ui::TStrings& lines = window.Memo().Lines();
    for (const testdata::TextCase& text : testdata::Texts()) {
        Row("LineList", text.name, [&] {
            const std::u16string held = ui::NormalizeLineBreaks(text.text);
            lines.SetText(text.text);
            EXPECT_TRUE(driver.Text(window.Memo()) == held) << "the control's own text";
            const ui::TextLines expected(held);
            EXPECT_TRUE(lines.Text() == held);
            ASSERT_EQ(lines.Count(), expected.Count());
            for (int i = 0; i < expected.Count(); i += 1 + expected.Count() / 50) {
                EXPECT_TRUE(lines.Get(i) == expected.Get(i)) << "line " << i;
            }
            for (const std::u16string& needle : testdata::kNeedles) {
                EXPECT_EQ(lines.IndexOf(needle), expected.IndexOf(needle)) << Utf8(needle);
            }
            // A row added after it lands where the in-memory list puts it.
            ui::TextLines after(held);
            after.Add(u"row");
            lines.Add(u"row");
            EXPECT_TRUE(driver.Text(window.Memo()) == after.Text());
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Compare: the line list finds a line by the user's locale without regard to case; accents,
// width and every other difference still count, ignorable characters are ignored. Each
// platform answers by its own comparison (ICU, CompareStringW, the browser's Intl.Collator);
// these rows hold on all of them.

struct CompareRow {
    const char* name;
    const char16_t* text;
    const char16_t* wanted;
    int expect;
};

const CompareRow kCompares[] = {
    {"ASCII letters in other case", u"notes\r\nNOTES\r\n", u"NoTeS", 0},
    {"accents count", u"r\u00E9sum\u00E9\r\nresume\r\n", u"RESUME", 1},
    {"accented letters in other case", u"R\u00E9sum\u00E9\r\n", u"R\u00C9SUM\u00C9", 0},
    {"width counts", u"\uFF21\uFF22\uFF23\r\nabc\r\n", u"ABC", 1},
    {"Cyrillic in other case", u"\u041F\u0420\u0418\u0412\u0415\u0422\r\n",
     u"\u043F\u0440\u0438\u0432\u0435\u0442", 0},
    {"Greek in other case", u"\u0391\u039B\u03A6\u0391\r\n", u"\u03B1\u03BB\u03C6\u03B1", 0},
    {"a soft hyphen is ignored", u"x\r\nsep\u00ADarator\r\n", u"SEPARATOR", 1},
    {"full-width dashes are no separator",
     u"\uFF0D\uFF0D\uFF0D\r\n-----------------------------------\r\n",
     u"-----------------------------------", 1},
};

TEST(Conformance, Compare) {
    Window window;
    ui::TStrings& lines = window.Memo().Lines();
    for (const CompareRow& row : kCompares) {
        Row("Compare", row.name, [&] {
            lines.SetText(row.text);
            EXPECT_EQ(lines.IndexOf(row.wanted), row.expect);
        });
    }
    // A NUL is ignorable in every platform's collation, as a soft hyphen is, so a line of dashes
    // holding one is the separator everywhere. Compared alone: an edit control's text ends at
    // its first NUL, so not every box can hold the line.
    Row("Compare", "a NUL is ignored", [&] {
        const std::u16string dashes(35, u'-');
        EXPECT_TRUE(
            ui::LocaleEqualsIgnoreCase(dashes.substr(0, 17) + u'\0' + dashes.substr(17), dashes));
        EXPECT_FALSE(ui::LocaleEqualsIgnoreCase(dashes.substr(1) + u'\0', dashes));
    });
}

// ---------------------------------------------------------------------------------------------
// Append: rows a press appends are not an undo step of their own, and leave the caret behind
// them; the user's typing before the press is not lost.

TEST(Conformance, Append) {
    Driver& driver = TheDriver();
    Row("Append", "a first press replaces what was typed; the caret ends behind the table", [&] {
        Window window;
        driver.Focus(window.Memo());
        driver.Type(u"note");
        driver.Click(window.Button());
        EXPECT_EQ(Utf8(driver.Text(window.Memo())), Utf8(expected_table::FirstPress()));
        EXPECT_TRUE(driver.CaretAtEnd(window.Memo()));
    });
    Row("Append", "appended rows are no undo step; the user's typing still undoes", [&] {
        Window window;
        driver.Click(window.Button());
        driver.Focus(window.Memo());
        driver.Type(u"typed");
        driver.Click(window.Button());
        EXPECT_TRUE(driver.CaretAtEnd(window.Memo()));
        driver.Focus(window.Memo());
        driver.Undo();
        // Typed without a final break, so the rows follow on a new line and end without one.
        const std::u16string rows = expected_table::Rows();
        const std::u16string undone = driver.Text(window.Memo());
        EXPECT_TRUE(undone.ends_with(u"\r\n" + rows.substr(0, rows.size() - 2)))
            << "the rows were taken back: " << Utf8(undone);
        EXPECT_EQ(undone.find(u"typed"), std::u16string::npos)
            << "the typing stayed: " << Utf8(undone);
    });
}

// ---------------------------------------------------------------------------------------------
// EditedTable: the separator line the user leaves in the text box decides whether a press goes
// on with the table or starts a new one. The text is typed into the emptied box, line by line.

struct EditedRow {
    const char* name;
    std::vector<std::u16string> before;  ///< lines typed, each ended by Enter but a last ""
    std::u16string after;
};

/// `lines`, each followed by CR LF.
std::u16string Lines(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const std::u16string& line : lines) text += line + u"\r\n";
    return text;
}

std::vector<EditedRow> EditedRows() {
    using namespace expected_table;
    const std::u16string separator(kSeparator);
    const std::u16string heading(kHeading);
    const std::u16string row0(kRows[0]);
    const std::u16string row1(kRows[1]);
    const std::u16string table = FirstPress();
    // Rows appended behind a last line without a break: on a line of their own, with no final
    // break.
    std::u16string rowsAfterNote;
    for (const std::u16string_view row : kRows) rowsAfterNote += u"\r\n" + std::u16string(row);
    return {
        {"separator removed", {heading, row0, row1, u""}, table},
        {"separator one dash short", {heading, separator.substr(1), row0, u""}, table},
        {"separator with a trailing space", {heading, separator + u" ", row0, u""}, table},
        {"an empty box", {u""}, table},
        {"a line of 35 dashes typed by the user",
         {u"notes", separator, u""},
         Lines({u"notes", separator}) + Rows()},
        {"separator on the first line", {separator, u"x", u""}, Lines({separator, u"x"}) + Rows()},
        {"text below the rows",
         {heading, separator, row0, u"mine", u""},
         Lines({heading, separator, row0, u"mine"}) + Rows()},
        {"no final break",
         {heading, separator, row0, u"note"},
         Lines({heading, separator, row0}) + u"note" + rowsAfterNote},
        {"two separators, one altered",
         {separator + u"-", u"x", separator, u""},
         Lines({separator + u"-", u"x", separator}) + Rows()},
        {"other letters in other case around it",
         {u"Notes", separator, u"NOTES", u""},
         Lines({u"Notes", separator, u"NOTES"}) + Rows()},
    };
}

TEST(Conformance, EditedTable) {
    Driver& driver = TheDriver();
    Window window;
    for (const EditedRow& row : EditedRows()) {
        Row("EditedTable", row.name, [&] {
            window.Memo().Lines().Clear();
            driver.Focus(window.Memo());
            driver.TypeLines(row.before);
            driver.Click(window.Button());
            EXPECT_EQ(Utf8(driver.Text(window.Memo())), Utf8(row.after));
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Style: scroll bars as asked, no horizontal one on a wrapped text.

struct StyleRow {
    const char* name;
    ui::TScrollStyle scrollBars;
    bool wordWrap;
    ui::MemoStyle expect;
};

constexpr StyleRow kStyles[] = {
    {"both, no wrap (the program's)", ui::TScrollStyle::ssBoth, false, {false, true, true}},
    {"both, wrapped: no horizontal bar", ui::TScrollStyle::ssBoth, true, {true, false, true}},
    {"vertical only", ui::TScrollStyle::ssVertical, false, {false, false, true}},
    {"horizontal only", ui::TScrollStyle::ssHorizontal, false, {false, true, false}},
    {"none, wrapped", ui::TScrollStyle::ssNone, true, {true, false, false}},
};

TEST(Conformance, Style) {
    Driver& driver = TheDriver();
    Window window;
    for (const StyleRow& row : kStyles) {
        Row("Style", row.name, [&] {
            window.Memo().SetScrollBars(row.scrollBars);
            window.Memo().SetWordWrap(row.wordWrap);
            driver.Settle();
            EXPECT_EQ(driver.Style(window.Memo()), row.expect);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// ErrorBox: an exception escaping a handler is shown in a box captioned with the program's
// title, modal to the window; "." is added by the rule; once the box is closed the window is
// active again, the focus on the control that had it, and goes on.

struct MessageRow {
    const char* name;
    const char* thrown;
    const char16_t* shown;
};

constexpr MessageRow kMessages[] = {
    {"a period is added after a letter", "Probe failure", u"Probe failure."},
    {"none after a period", "Done.", u"Done."},
    {"none after a character below '.'", "Really!", u"Really!"},
    {"none after a closing parenthesis (below '.')", "(x)", u"(x)"},
    {"one after a digit", "code 7", u"code 7."},
    {"an empty message stays empty", "", u""},
};

TEST(Conformance, ErrorBox) {
    Driver& driver = TheDriver();
    const std::u16string title = ui::Application->Title();
    for (const MessageRow& row : kMessages) {
        Row("ErrorBox", row.name, [&] {
            Window window;
            driver.TakeBoxes();
            const std::string thrown = row.thrown;
            window.Button().OnClick = [&thrown](ui::TObject*) { throw std::runtime_error(thrown); };
            driver.Click(window.Button());
            const std::vector<Box> boxes = driver.TakeBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(Utf8(boxes[0].Title), Utf8(title));
            EXPECT_EQ(Utf8(boxes[0].Message), Utf8(row.shown));
            EXPECT_TRUE(boxes[0].OwnedByWindow);
            driver.Settle();
            EXPECT_TRUE(driver.Active(window.Form()));
            EXPECT_EQ(driver.Focused(window.Form()), &window.Button());
            // The window goes on: a press afterwards runs.
            window.Button().OnClick = [&window](ui::TObject*) {
                window.Memo().Lines().Add(u"again");
            };
            driver.Click(window.Button());
            EXPECT_TRUE(driver.Text(window.Memo()).ends_with(u"again\r\n"));
        });
    }
    Row("ErrorBox", "the focus comes back to the control that had it when the box appeared", [&] {
        Window window;
        driver.TakeBoxes();
        window.Button().OnClick = [&window](ui::TObject*) {
            window.Form().FocusControl(window.Memo());
            throw std::runtime_error("after moving the focus");
        };
        driver.Click(window.Button());
        ASSERT_EQ(driver.TakeBoxes().size(), 1u);
        driver.Settle();
        EXPECT_TRUE(driver.Active(window.Form()));
        EXPECT_EQ(driver.Focused(window.Form()), &window.Memo());
    });
}

// ---------------------------------------------------------------------------------------------
// Errors: a form whose description is missing or malformed is not shown; the error names the
// resource (and the executable), or the line and column, in a box owned by no window.

class TMissingForm : public ui::TForm {
public:
    explicit TMissingForm(ui::TApplication& owner) : TForm(owner) {
        ui::LoadForm(*this, u"TMISSINGFORM", ui::FormBinding());
    }
};

class TBrokenForm : public ui::TForm {
public:
    explicit TBrokenForm(ui::TApplication& owner) : TForm(owner) {
        ui::LoadForm(*this, u"TBROKENFORM", ui::FormBinding());
    }
};

template <class F>
std::vector<Box> StartWith() {
    ui::TApplication application;
    F* form = nullptr;
    application.CreateForm(form);
    EXPECT_EQ(form, nullptr);
    return TheDriver().TakeBoxes();
}

TEST(Conformance, Errors) {
    Driver& driver = TheDriver();
    driver.TakeBoxes();
    const std::u16string title = ui::Application->Title();
    Row("Errors", "a missing description names the resource and the executable", [&] {
        const std::vector<Box> boxes = StartWith<TMissingForm>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Utf8(boxes[0].Title), Utf8(title));
        EXPECT_EQ(Utf8(boxes[0].Message),
                  "resource \"TMISSINGFORM\" not found in " + Utf8(ui::ExecutableFileName()) + ".");
        EXPECT_FALSE(boxes[0].OwnedByWindow);
    });
    Row("Errors", "a malformed description names its line and column", [&] {
        const std::vector<Box> boxes = StartWith<TBrokenForm>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Utf8(boxes[0].Message),
                  "TBROKENFORM:2:13: 'Caption' expects a string, found number 5.");
        EXPECT_FALSE(boxes[0].OwnedByWindow);
    });
}

// ---------------------------------------------------------------------------------------------
// Scaling: at every resolution the window font follows the dpi, everything else what "0"
// measures in it; the native window and controls take exactly what the core decided.

TEST(Conformance, Scaling) {
    Driver& driver = TheDriver();
    for (const int dpi : {96, 120, 144, 168}) {
        Row("Scaling", std::to_string(dpi) + " dpi", [&] {
            ui::OverrideLogicalDpi(dpi);
            Window window;
            ui::OverrideLogicalDpi(0);
            TForm1& form = window.Form();
            ui::TFont font;
            font.Height = ui::ScaleValue(-11, dpi, 96);
            const int zero = form.Impl().MeasureZeroHeight(font);
            const auto s = [zero](int value) { return ui::ScaleValue(value, zero, 13); };
            EXPECT_EQ(form.Font().Height, font.Height);
            EXPECT_EQ(driver.ClientSize(form), (ui::TSize{s(314), s(168)}));
            EXPECT_EQ(driver.Bounds(window.Button()), (ui::TRect{s(6), s(4), s(75), s(25)}));
            EXPECT_EQ(driver.Bounds(window.Memo()), (ui::TRect{0, s(31), s(314), s(168) - s(31)}));
            EXPECT_EQ(window.Memo().Font().Height, s(-15));
            if (dpi > 96) {
                EXPECT_GT(zero, 13) << "\"0\" grows with the font";
            }
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Layout: the text box keeps its distance from the top and fills the client area below it.

struct LayoutRow {
    const char* name;
    ui::TSize client;
    ui::TRect memo;
};

constexpr LayoutRow kLayouts[] = {
    {"100 taller", {314, 268}, {0, 31, 314, 237}},
    {"wider", {500, 168}, {0, 31, 500, 137}},
    {"32 high: one pixel left", {314, 32}, {0, 31, 314, 1}},
    {"31 high: nothing left", {314, 31}, {0, 31, 314, 0}},
    {"as designed again", {314, 168}, {0, 31, 314, 137}},
};

TEST(Conformance, Layout) {
    Driver& driver = TheDriver();
    Window window;
    for (const LayoutRow& row : kLayouts) {
        Row("Layout", row.name, [&] {
            driver.ResizeClient(window.Form(), row.client.Width, row.client.Height);
            EXPECT_EQ(driver.ClientSize(window.Form()), row.client);
            EXPECT_EQ(driver.Bounds(window.Memo()), row.memo);
            EXPECT_EQ(driver.Bounds(window.Button()), (ui::TRect{6, 4, 75, 25}));
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Fonts: the text box's face is fixed-pitch by the core's one measure, whatever stands in for
// the face it asks for; the window's is not.

TEST(Conformance, Fonts) {
    Driver& driver = TheDriver();
    Window window;
    Row("Fonts", "the text box's face measures fixed-pitch", [&] {
        const std::u16string face = driver.FaceOf(window.Memo());
        const ui::FontMatch match = driver.MatchFont({face, window.Memo().Font().Charset, false});
        EXPECT_TRUE(ui::SameFace(match.Face, face)) << Utf8(match.Face) << " for " << Utf8(face);
        EXPECT_TRUE(ui::IsFixedPitch(match)) << Utf8(face);
    });
    Row("Fonts", "the window's face measures proportional", [&] {
        const std::u16string face = driver.FaceOf(window.Button());
        EXPECT_FALSE(ui::IsFixedPitch(driver.MatchFont({face, ui::TFontCharset::Default, false})))
            << Utf8(face);
    });
}

}  // namespace
}  // namespace conformance
