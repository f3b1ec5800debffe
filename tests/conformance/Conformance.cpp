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
// Every key the core decides reaches it first: the native controls' own handling of it (a
// button pressing itself on Space) is off, so each row follows the core's rule alone.

enum class Where { Button, TextBox };
// FocusPastTheEnd: Tab past the window's last control or Shift+Tab before its first: round to the
// other control in a window alone (a desktop's), out of the window in one with neighbours (a
// page's), where no control of it holds the focus.
enum class Outcome {
    Press,
    LineBreak,
    FocusLeaves,
    FocusPastTheEnd,
    Typed,
    Nothing,
    PressesTheMarkedButton
};

struct KeyRow {
    const char* name;
    Where where;
    ui::Key key;  ///< Key::Other: the key of `letter`
    ui::KeyModifiers modifiers;
    Outcome expect;
    char letter = 0;
    const char16_t* caption = nullptr;  ///< the button's, where not the program's "Button1"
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
    // Alt with a letter: the mnemonic of the caption that marks it, else nothing at all ("b" is
    // the first letter of "Button1", which marks none).
    {"Alt+b in the text box types nothing: no caption marks b", Where::TextBox, ui::Key::Other,
     ui::kAlt, Outcome::Nothing, 'b'},
    {"Alt+b on the button: nothing, no caption marks b", Where::Button, ui::Key::Other, ui::kAlt,
     Outcome::Nothing, 'b'},
    {"Alt+g in the text box presses the button captioned \"&Go\"", Where::TextBox, ui::Key::Other,
     ui::kAlt, Outcome::PressesTheMarkedButton, 'g', u"&Go"},
    {"Alt+Shift+g presses it too", Where::TextBox, ui::Key::Other, ui::kAlt | ui::kShift,
     Outcome::PressesTheMarkedButton, 'g', u"&Go"},
    {"Alt+g on the button captioned \"Fish && &Go\" presses it", Where::Button, ui::Key::Other,
     ui::kAlt, Outcome::PressesTheMarkedButton, 'g', u"Fish && &Go"},
    {"Alt+f with \"Fish && &Go\": nothing, f is not marked", Where::TextBox, ui::Key::Other,
     ui::kAlt, Outcome::Nothing, 'f', u"Fish && &Go"},
};

/// The text the box holds after "a", the row's key, then "b" typed where the focus stayed in
/// the box (the text box rows).
std::string TextAfter(Outcome outcome) {
    switch (outcome) {
        case Outcome::LineBreak:
            return "a\r\nb";
        case Outcome::Typed:
            return "a b";
        case Outcome::FocusLeaves:
        case Outcome::FocusPastTheEnd:
        case Outcome::PressesTheMarkedButton:
            return "a";
        case Outcome::Press:
        case Outcome::Nothing:
            break;
    }
    return "ab";
}

TEST(Conformance, Keys) {
    Driver& driver = TheDriver();
    for (const KeyRow& row : kKeys) {
        Row("Keys", row.name, [&] {
            Window window;
            int presses = 0;
            window.Button().OnClick = [&presses](ui::TObject*) { ++presses; };
            if (row.caption != nullptr) window.Button().SetCaption(row.caption);
            ui::TControl& start = row.where == Where::Button
                                      ? static_cast<ui::TControl&>(window.Button())
                                      : static_cast<ui::TControl&>(window.Memo());
            ui::TControl& other = row.where == Where::Button
                                      ? static_cast<ui::TControl&>(window.Memo())
                                      : static_cast<ui::TControl&>(window.Button());
            window.Memo().Lines().Clear();
            driver.Focus(start);
            if (row.where == Where::TextBox) driver.Type(u"a");
            if (row.key == ui::Key::Other) {
                driver.CharacterKey(row.letter, row.modifiers);
            } else {
                driver.Key(row.key, row.modifiers);
            }
            // Typed only where the focus stays in the text box (the drivers type into it).
            const bool leaves =
                row.expect == Outcome::FocusLeaves || row.expect == Outcome::FocusPastTheEnd;
            const bool stays = !leaves && row.expect != Outcome::PressesTheMarkedButton;
            if (row.where == Where::TextBox && stays) driver.Type(u"b");
            driver.Settle();

            const bool pressed =
                row.expect == Outcome::Press || row.expect == Outcome::PressesTheMarkedButton;
            EXPECT_EQ(presses, pressed ? 1 : 0);
            const bool outOfWindow =
                row.expect == Outcome::FocusPastTheEnd && window.Form().Impl().HasNeighbours();
            ui::TControl* const focused = outOfWindow ? nullptr
                                          : leaves    ? &other
                                          : row.expect == Outcome::PressesTheMarkedButton
                                              ? static_cast<ui::TControl*>(&window.Button())
                                              : &start;
            EXPECT_EQ(driver.Focused(window.Form()), focused);
            EXPECT_EQ(Utf8(driver.Text(window.Memo())),
                      row.where == Where::TextBox ? TextAfter(row.expect) : "");
        });
    }
}

// ---------------------------------------------------------------------------------------------
// Captions: a button's caption as the user sees it, drawn by the platform as the core says: the
// marks taken out, "&&" shown as one '&', the marked character underlined.

struct CaptionRow {
    const char* name;
    const char16_t* caption;
    const char16_t* shown;
    std::size_t underlined;  ///< in `shown`; npos: none
};

constexpr std::size_t kNone = std::u16string::npos;

constexpr CaptionRow kCaptions[] = {
    {"no mark: as written", u"Button1", u"Button1", kNone},
    {"a marked first letter", u"&Go", u"Go", 0},
    {"a marked letter inside", u"Fo&rmat", u"Format", 2},
    {"&& is one &, marking nothing", u"Fish && Chips", u"Fish & Chips", kNone},
    {"&& before a marked letter", u"Fish && &Chips", u"Fish & Chips", 7},
    {"only the first mark underlines; a later one is not shown", u"&One &Two", u"One Two", 0},
    {"a & at the very end is shown", u"Drag &", u"Drag &", kNone},
    {"a marked letter outside ASCII", u"\u00DCber &\u00C4nderung", u"\u00DCber \u00C4nderung", 5},
};

TEST(Conformance, Captions) {
    Driver& driver = TheDriver();
    Window window;
    for (const CaptionRow& row : kCaptions) {
        Row("Captions", row.name, [&] {
            window.Button().SetCaption(row.caption);
            driver.Settle();
            const ui::ShownCaption drawn = driver.CaptionOf(window.Button());
            EXPECT_EQ(Utf8(drawn.Text), Utf8(row.shown));
            EXPECT_EQ(drawn.Underlined, row.underlined);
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

/// Where the window opens on each backend's primary screen: its outer top-left corner, the
/// screen's size less the window's outer size, halved (rounded down).
struct Placement {
    const char* backend;
    ui::TSize screen;
    ui::TSize outer;
    ui::TPoint at;
};

constexpr Placement kCentred[] = {
    {"Null", {1024, 768}, {314, 168}, {355, 300}},    // no frame
    {"Qt", {800, 800}, {318, 172}, {241, 314}},       // offscreen: its screen, a frame of 2
    {"Win32", {1280, 1024}, {322, 195}, {479, 414}},  // the tests' Xvfb, Wine's frame
    {"Web", {1024, 768}, {316, 195}, {354, 286}},     // the tests' viewport, the page's frame
};

TEST(Conformance, FirstShow) {
    Driver& driver = TheDriver();
    Row("FirstShow", "opens as described with the button focused", [&] {
        Window window;
        EXPECT_EQ(Utf8(driver.Text(window.Memo())), Utf8(kStartText));
        EXPECT_EQ(driver.Focused(window.Form()), &window.Button());
    });
    Row("FirstShow", "centred on the primary screen, frame and all", [&] {
        Window window;
        const Placement& placed = ForThisBackend(kCentred);
        const std::optional<ui::ScreenArea> screen = ui::CurrentBackend().PrimaryScreen();
        ASSERT_TRUE(screen.has_value());
        EXPECT_EQ((ui::TSize{screen->Width, screen->Height}), placed.screen);
        EXPECT_EQ(window.Form().Impl().OuterSize(), placed.outer);
        EXPECT_EQ(driver.OuterPosition(window.Form()), placed.at);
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

/// A frame told only after showing, and where it puts the window: its outer size the client's
/// and the frame's, centred on the screen of kCentred.
struct Framed {
    const char* backend;
    ui::TSize frame;
    ui::TSize outer;
    ui::TPoint at;
};

constexpr Framed kFramedLater[] = {
    {"Null", {2, 25}, {316, 193}, {354, 287}},  // shown unframed; 1024 x 768
};

TEST(Conformance, FramedLater) {
    Driver& driver = TheDriver();
    Row("FramedLater", kFramedLaterRow, [&] {
        Window window;
        const Framed& framed = ForThisBackend(kFramedLater);
        driver.FrameAfterShowing(window.Form(), framed.frame);
        EXPECT_EQ(window.Form().Impl().OuterSize(), framed.outer);
        EXPECT_EQ(driver.OuterPosition(window.Form()), framed.at);
        // Only the first report places it: a frame known later leaves the window where it is.
        driver.FrameAfterShowing(window.Form(), {framed.frame.Width + 6, framed.frame.Height + 6});
        EXPECT_EQ(driver.OuterPosition(window.Form()), framed.at);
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
            // As the case states it: every break CR LF.
            const std::u16string& held = text.paragraphs.empty() ? text.text : text.paragraphs;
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
// The program's executable as each backend's conformance program is named, and the title its
// message boxes take from it: the file name up to its first '.', its first character as it is
// and the rest in lower case.

struct ProgramName {
    const char* backend;
    const char16_t* file;
    const char16_t* title;
};

constexpr ProgramName kProgramNames[] = {
    {"Null", u"CONFORMANCE-Null.bin", u"Conformance-null"},  // told by its driver, in a folder
    {"Qt", u"ConformanceQt", u"Conformanceqt"},
    {"Win32", u"ConformanceWin32.exe", u"Conformancewin32"},
    {"Web", u"ConformanceWeb.html", u"Conformanceweb"},  // the page's file
};

// ---------------------------------------------------------------------------------------------
// ErrorBox: an exception escaping a handler is shown in a box captioned with the program's
// title, owned by the window and modal to it alone; "." is added by the rule; once the box is
// closed the window is active again, the focus on the control that had it, and goes on.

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
    for (const MessageRow& row : kMessages) {
        Row("ErrorBox", row.name, [&] {
            Window window;
            driver.TakeBoxes();
            const std::string thrown = row.thrown;
            window.Button().OnClick = [&thrown](ui::TObject*) { throw std::runtime_error(thrown); };
            driver.Click(window.Button());
            const std::vector<Box> boxes = driver.TakeBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(Utf8(boxes[0].Title), Utf8(ForThisBackend(kProgramNames).title));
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
// ErrorBoxModality: while the program's window is shown, the error box is modal to it alone (a
// row of its own: a page, one window, cannot tell the two apart).

TEST(Conformance, ErrorBoxModality) {
    Driver& driver = TheDriver();
    Row("ErrorBoxModality", "the box is modal to its window alone", [&] {
        Window window;
        driver.TakeBoxes();
        window.Button().OnClick = [](ui::TObject*) { throw std::runtime_error("modal"); };
        driver.Click(window.Button());
        const std::vector<Box> boxes = driver.TakeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].OwnedByWindow);
        EXPECT_FALSE(boxes[0].ModalToProgram);
    });
}

// ---------------------------------------------------------------------------------------------
// Errors: a form whose description is missing or malformed is not shown; the error names the
// resource (and the executable), or the line and column, in a box owned by no window and modal
// to the whole program.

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
    const ProgramName& program = ForThisBackend(kProgramNames);
    Row("Errors", "a missing description names the resource and the executable", [&] {
        const std::vector<Box> boxes = StartWith<TMissingForm>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Utf8(boxes[0].Title), Utf8(program.title));
        EXPECT_EQ(Utf8(boxes[0].Message),
                  "resource \"TMISSINGFORM\" not found in " + Utf8(program.file) + ".");
        EXPECT_FALSE(boxes[0].OwnedByWindow);
        EXPECT_TRUE(boxes[0].ModalToProgram);
    });
    Row("Errors", "a malformed description names its line and column", [&] {
        const std::vector<Box> boxes = StartWith<TBrokenForm>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(Utf8(boxes[0].Title), Utf8(program.title));
        EXPECT_EQ(Utf8(boxes[0].Message),
                  "TBROKENFORM:2:13: 'Caption' expects a string, found number 5.");
        EXPECT_FALSE(boxes[0].OwnedByWindow);
        EXPECT_TRUE(boxes[0].ModalToProgram);
    });
}

// ---------------------------------------------------------------------------------------------
// Scaling: at every resolution the window font follows the dpi (its characters' height scaled
// from 11 pixels at 96 dpi, a half away from zero), everything else what "0" measures in it
// (scaled from 13 pixels, the designed one); the native window and controls take exactly that.

struct DpiRow {
    int dpi;
    int windowFont;  ///< the window font's characters' height, in pixels
};

constexpr DpiRow kDpis[] = {
    {96, 11},   // as designed
    {120, 14},  // 13.75
    {144, 17},  // 16.5, a half: away from zero
    {168, 19},  // 19.25
};

/// The window laid out when "0" measures `zero` pixels in the window font: each designed value
/// times zero / 13, rounded to the nearest (the text box fills the client area below 31).
struct LaidOut {
    int zero;
    ui::TSize client;  ///< 314 x 168 designed
    ui::TRect button;  ///< 6, 4, 75, 25
    ui::TRect memo;    ///< 0, 31, 314, 137
    int memoFont;      ///< the text box's characters' height: 15 designed
};

// One row for each height of "0" a backend measures at one of the resolutions above.
constexpr LaidOut kLaidOut[] = {
    {13, {314, 168}, {6, 4, 75, 25}, {0, 31, 314, 137}, 15},    // every backend at 96 dpi
    {16, {386, 207}, {7, 5, 92, 31}, {0, 38, 386, 169}, 18},    // Qt, the page at 120
    {17, {411, 220}, {8, 5, 98, 33}, {0, 41, 411, 179}, 20},    // Null, Win32 at 120
    {20, {483, 258}, {9, 6, 115, 38}, {0, 48, 483, 210}, 23},   // Null, Qt, the page at 144
    {21, {507, 271}, {10, 6, 121, 40}, {0, 50, 507, 221}, 24},  // Win32 at 144
    {22, {531, 284}, {10, 7, 127, 42}, {0, 52, 531, 232}, 25},  // Null, Qt, the page at 168
    {23, {556, 297}, {11, 7, 133, 44}, {0, 55, 556, 242}, 27},  // Win32 at 168
};

/// Checks that `window` is laid out with a window font of `windowFont` pixels, as the row of
/// kLaidOut for what "0" measures in that font says.
void ExpectLaidOut(Window& window, int windowFont) {
    Driver& driver = TheDriver();
    TForm1& form = window.Form();
    EXPECT_EQ(driver.CharacterHeightOf(window.Button()), windowFont) << "the window font";
    ui::TFont font = form.Font();  // its face; its height as the row says
    font.Height = -windowFont;
    const int zero = form.Impl().MeasureZeroHeight(font);
    const LaidOut* laidOut = nullptr;
    for (const LaidOut& row : kLaidOut) {
        if (row.zero == zero) laidOut = &row;
    }
    ASSERT_NE(laidOut, nullptr) << "\"0\" measures " << zero << " pixels at a font of "
                                << windowFont << ": no row of kLaidOut says the layout for it";
    EXPECT_EQ(driver.ClientSize(form), laidOut->client);
    EXPECT_EQ(driver.Bounds(window.Button()), laidOut->button);
    EXPECT_EQ(driver.Bounds(window.Memo()), laidOut->memo);
    EXPECT_EQ(driver.CharacterHeightOf(window.Memo()), laidOut->memoFont);
}

TEST(Conformance, Scaling) {
    for (const DpiRow& row : kDpis) {
        Row("Scaling", std::to_string(row.dpi) + " dpi", [&] {
            ui::OverrideLogicalDpi(row.dpi);
            Window window;
            ui::OverrideLogicalDpi(0);
            ExpectLaidOut(window, row.windowFont);
        });
    }
}

// ---------------------------------------------------------------------------------------------
// ResolutionFallback: a platform that cannot tell its resolution (Backend::LogicalDpi 0) is laid
// out as at 96 dpi: the window font as designed, everything else by what "0" measures in it.

TEST(Conformance, ResolutionFallback) {
    Driver& driver = TheDriver();
    Row("ResolutionFallback", "no resolution told: laid out as at 96 dpi", [&] {
        struct Told {
            Told() { TheDriver().TellNoResolution(true); }
            ~Told() { TheDriver().TellNoResolution(false); }
        } told;
        ASSERT_LE(ui::CurrentBackend().LogicalDpi(), 0) << "the platform tells its resolution";
        Window window;
        ExpectLaidOut(window, 11);
        static_cast<void>(driver);
    });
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
    {"20 high: still nothing", {314, 20}, {0, 31, 314, 0}},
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
// Fonts: the text box asks for a Japanese fixed-pitch face no platform here has; its stand-in is
// the first Japanese-capable fixed-pitch face the platform has (in the core's order), and
// measures fixed-pitch by the core's one measure. The window's face is proportional. The faces
// by name, as each platform's tests have them (Qt: the tests' fontconfig; Win32: the prefix's
// fonts; the page: the browser's, with its own face for the window).

struct FaceRow {
    const char* backend;
    const char16_t* memo;
    const char16_t* window;
};

constexpr FaceRow kFaces[] = {
    {"Null", u"VL Gothic", u"Tahoma"},  // its driver's faces: VL Gothic the Japanese fixed one
    {"Qt", u"IPAGothic", u"DejaVu Sans"},
    {"Win32", u"IPAGothic", u"Tahoma"},
    {"Web", u"IPAGothic", u"ui-sans"},
};

TEST(Conformance, Fonts) {
    Driver& driver = TheDriver();
    Window window;
    const FaceRow& faces = ForThisBackend(kFaces);
    Row("Fonts", "the text box's face: the Japanese fixed-pitch stand-in, measured fixed", [&] {
        const std::u16string face = driver.FaceOf(window.Memo());
        EXPECT_EQ(Utf8(face), Utf8(faces.memo));
        const ui::FontMatch match = driver.MatchFont({face, window.Memo().Font().Charset, false});
        EXPECT_TRUE(ui::SameFace(match.Face, face)) << Utf8(match.Face) << " for " << Utf8(face);
        EXPECT_TRUE(ui::IsFixedPitch(match)) << Utf8(face);
    });
    Row("Fonts", "the window's face measures proportional", [&] {
        const std::u16string face = driver.FaceOf(window.Button());
        EXPECT_EQ(Utf8(face), Utf8(faces.window));
        EXPECT_FALSE(ui::IsFixedPitch(driver.MatchFont({face, ui::TFontCharset::Default, false})))
            << Utf8(face);
    });
}

}  // namespace
}  // namespace conformance
