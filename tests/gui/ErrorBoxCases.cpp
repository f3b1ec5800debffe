// ErrorBoxCases.cpp: how the layer shows an exception that escapes an event handler, watched on
// ThrowingApp.exe, whose button handler always throws "Probe failure".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseSupport.h"
#include "Checks.h"
#include "Pixels.h"
#include "Program.h"

namespace gui {
namespace {

/// The message box a program shows, once it is there.
struct MessageBoxWindow {
    HWND Window = nullptr;
    std::wstring Caption;
    std::wstring Text;
    std::vector<HWND> Buttons;
    HWND IconControl = nullptr;
};

// Polls the program's other visible top-level windows until one is a dialog, then sorts its
// children into buttons, icon and text. Throws when the backstop passes first, so a returned box
// has a valid Window, while IconControl may still be null.
MessageBoxWindow WaitForMessageBox(const Program& program) {
    MessageBoxWindow box;
    const bool appeared = WaitUntil([&] {
        for (HWND window : program.OtherTopLevelWindows()) {
            // #32770 is the system's window class for dialogs, which message boxes use as well.
            if (SameText(ClassName(window), L"#32770")) {
                box.Window = window;
                return true;
            }
        }
        return false;
    });
    if (!appeared) throw ProgramError("no message box appeared");
    box.Caption = WindowText(box.Window);
    for (HWND child : ChildWindows(box.Window)) {
        const std::wstring name = ClassName(child);
        if (SameText(name, L"Button") && IsWindowVisible(child)) box.Buttons.push_back(child);
        if (SameText(name, L"Static")) {
            const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
            // The static type is a number in the low bits, not a set of flags, so it is masked and
            // compared whole. SS_ICON is 3, and a plain bit test would also match SS_CENTER (1)
            // and SS_RIGHT (2).
            if ((style & SS_TYPEMASK) == SS_ICON)
                box.IconControl = child;
            else if (GetDlgCtrlID(child) == 0xFFFF)
                box.Text = WindowText(child);
        }
    }
    return box;
}

TEST(ErrorBox, EachExceptionFromAHandlerShowsAModalErrorBoxAndTheProgramGoesOn) {
    const std::wstring& exe = Options().ThrowingApp;
    Program program(exe);
    // The expected caption: the file name up to its first '.', lower case after the first letter.
    std::wstring name = exe.substr(exe.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.find(L'.'));
    // Lowers everything after the first letter in place: "ThrowingApp.exe" was cut to
    // "ThrowingApp" and now becomes "Throwingapp".
    CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));

    // The second round shows that the first exception left the button and the event loop working.
    for (const char* press : {"first press", "second press"}) {
        SCOPED_TRACE(press);
        // Posted: the handler's box is modal, so a sent click would not return until it closed.
        PostMessageW(program.Button(), BM_CLICK, 0, 0);
        const MessageBoxWindow box = WaitForMessageBox(program);
        EXPECT_TEXT_EQ(box.Caption, name);
        EXPECT_TEXT_EQ(box.Text, L"Probe failure.");
        // Fatal, because Buttons[0] is read straight after and clicked further down.
        ASSERT_EQ(box.Buttons.size(), 1u) << "buttons in the message box";
        EXPECT_TEXT_EQ(WindowText(box.Buttons[0]), L"OK");
        EXPECT_EQ(GetDlgCtrlID(box.Buttons[0]), IDOK) << "the button's id";
        if (box.IconControl == nullptr) {
            ADD_FAILURE() << "the message box shows no icon";
        } else {
            EXPECT_EQ(ShownSystemIcon(box.IconControl, "error"), "error")
                << "the icon the message box shows looks most like this one";
        }
        EXPECT_EQ(GetWindow(box.Window, GW_OWNER), program.Window())
            << "the message box should belong to the main window";
        EXPECT_FALSE(IsWindowEnabled(program.Window()))
            << "the main window should be disabled while the box is open (modal)";

        PostMessageW(box.Buttons[0], BM_CLICK, 0, 0);
        // Fatal too: with the old box still open, the next round could find it and take it for the
        // new one.
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box.Window); }))
            << "the message box did not close on OK";
        // Waited for on its own, so the check does not depend on whether the owner is enabled
        // before or after the box is destroyed.
        EXPECT_TRUE(WaitUntil([&] { return IsWindowEnabled(program.Window()) != 0; }))
            << "the main window should be enabled again after OK";
        EXPECT_TRUE(program.Running()) << "the program should go on after the message box";
    }
    PostMessageW(program.Window(), WM_CLOSE, 0, 0);
    const auto code = program.WaitForExit();
    ASSERT_TRUE(code.has_value()) << "the program should end when its window is closed";
    EXPECT_EQ(*code, 0ul) << "exit code after the exceptions";
}

}  // namespace
}  // namespace gui
