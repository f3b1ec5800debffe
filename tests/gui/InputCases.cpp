// InputCases.cpp: the started program under the real mouse and keyboard: a click and a key on
// the button, typing in the text box. What each key means is the conformance table's
// (tests/conformance), run in process on every backend.
#include <gtest/gtest.h>

#include <string>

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

/// Space from the real keyboard reaches the started program and presses the focused button
/// (what every key does, with every modifier, is the conformance table's: Conformance.Win32.Keys).
TEST(Input, SpaceFromTheKeyboardPressesTheFocusedButton) {
    Program program(Options().Program);
    program.BringToFront();
    PressKey(VK_SPACE);
    EXPECT_TRUE(MemoBecomes(program, FirstPress()));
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

}  // namespace
}  // namespace gui
