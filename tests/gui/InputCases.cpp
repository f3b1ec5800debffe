// InputCases.cpp: the main window under a user's mouse and keys: clicks and keys on the button,
// typing in the text box, Tab between the two.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseSupport.h"
#include "Checks.h"
#include "Input.h"
#include "Program.h"

namespace gui {
namespace {

/// Tab from the focused button into the text box, then Ctrl+End: ready to type below its text.
void TabIntoMemoEnd(const Program& program) {
    program.BringToFront();
    PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(program.ThreadId()) == program.Memo(); }))
        << "Tab from the button should move the focus to the text box, it is on "
        << Describe(FocusOf(program.ThreadId()));
    PressKey(VK_END, {VK_CONTROL});
}

TEST(Input, MouseClickOnTheButtonPresses) {
    Program program(Options().Program);
    program.BringToFront();
    ClickCentreOf(program.Button());
    EXPECT_TRUE(MemoBecomes(program, FirstPress()));
}

/// Keys pressed while the button has the focus: Space and Enter press it once, the others do
/// nothing. Each key is followed by Tab as a marker with an effect no key of the rows has: once
/// the focus has reached the text box, the key before it has been handled, so the text then is
/// final and must be exactly one press's or the start text.
TEST(Input, SpaceOrEnterPressesTheButtonOnceOtherKeysDoNothing) {
    struct Row {
        const char* name;
        WORD key;
        std::vector<WORD> modifiers;
        bool presses;
    };
    const Row rows[] = {
        {"Space presses", VK_SPACE, {}, true},
        {"Enter presses", VK_RETURN, {}, true},
        {"Escape does nothing", VK_ESCAPE, {}, false},
        {"Shift+Enter does nothing", VK_RETURN, {VK_SHIFT}, false},
        {"Ctrl+Enter does nothing", VK_RETURN, {VK_CONTROL}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Program program(Options().Program);
        program.BringToFront();
        PressKey(row.key, row.modifiers);
        PressKey(VK_TAB);
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(program.ThreadId()) == program.Memo(); }))
            << "the marker Tab should move the focus to the text box, it is on "
            << Describe(FocusOf(program.ThreadId()));
        EXPECT_TEXT_EQ(program.MemoText(), row.presses ? FirstPress() : kStartText);
        EXPECT_TRUE(program.Running() && IsWindow(program.Window()))
            << "the window should still be open";
    }
}

/// Text typed by the user below the table stays; the next rows go below it.
TEST(Input, TextTypedBelowTheTableStays) {
    Program program(Options().Program);
    program.ClickByMessage();
    ASSERT_NO_FATAL_FAILURE(TabIntoMemoEnd(program));
    TypeText(L"typed by hand");
    PressKey(VK_RETURN);
    const std::wstring typed = FirstPress() + L"typed by hand\r\n";
    ASSERT_TRUE(MemoBecomes(program, typed)) << "the typed text did not arrive";
    program.ClickByMessage();
    EXPECT_TEXT_EQ(program.MemoText(), typed + RowLines());
}

/// In the text box Enter starts a new line and Tab leaves it for the button.
TEST(Input, EnterInTheTextBoxBreaksTheLineAndTabLeavesIt) {
    Program program(Options().Program);
    ASSERT_NO_FATAL_FAILURE(TabIntoMemoEnd(program));
    TypeText(L"x");
    PressKey(VK_RETURN);
    TypeText(L"y");
    EXPECT_TRUE(MemoBecomes(program, kStartText + L"x\r\ny")) << "Enter in the text box";
    EXPECT_TRUE(program.Running()) << "Enter in the text box should not close the window";

    PressKey(VK_TAB);
    EXPECT_TRUE(WaitUntil([&] { return FocusOf(program.ThreadId()) == program.Button(); }))
        << "Tab in the text box should move the focus to the button, it is on "
        << Describe(FocusOf(program.ThreadId()));
    EXPECT_TEXT_EQ(program.MemoText(), kStartText + L"x\r\ny") << "Tab should not go into the text";
    // Back on the button, Enter presses it; "x" and "y" hold no separator, so a new table.
    PressKey(VK_RETURN);
    EXPECT_TRUE(MemoBecomes(program, FirstPress())) << "Enter after tabbing back to the button";
}

}  // namespace
}  // namespace gui
