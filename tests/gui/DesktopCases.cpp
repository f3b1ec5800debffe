// DesktopCases.cpp: the main window on the desktop: where it opens, and every way of closing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "CaseSupport.h"
#include "Input.h"
#include "Program.h"

namespace gui {
namespace {

// The test runs in two halves on one program: first the place it opened at is worked out from the
// screen size, then it is moved, hidden and shown again, which must not centre it a second time.
TEST(Desktop, WindowOpensCentredAndStaysWhereItIsPut) {
    Program program(Options().Program);
    RECT outer{};
    GetWindowRect(program.Window(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Half the leftover width, but never left of the virtual screen. A 400 wide window on a 1024
    // wide screen is expected at 312; a 1200 wide one gives -88, which becomes 0 when the virtual
    // screen starts at 0.
    EXPECT_EQ(outer.left, std::max((screenWidth - width) / 2, GetSystemMetrics(SM_XVIRTUALSCREEN)))
        << "window left (screen " << screenWidth << " wide, window " << width << ")";
    EXPECT_EQ(outer.top, std::max((screenHeight - height) / 2, GetSystemMetrics(SM_YVIRTUALSCREEN)))
        << "window top (screen " << screenHeight << " high, window " << height << ")";

    // Showing it again keeps it where it was put.
    SetWindowPos(program.Window(), nullptr, 17, 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(program.Window(), SW_HIDE);
    ShowWindow(program.Window(), SW_SHOW);
    // WM_NULL does nothing itself, but its answer shows that the program's thread is handling
    // messages again before the rectangle is read.
    Send(program.Window(), WM_NULL);
    GetWindowRect(program.Window(), &outer);
    EXPECT_EQ(outer.left, 17) << "a window shown again should stay where it was put";
    EXPECT_EQ(outer.top, 23) << "a window shown again should stay where it was put";
}

TEST(Desktop, EveryWayOfClosingEndsTheProgram) {
    struct Row {
        const char* name;
        std::function<void(const Program&)> close;
    };
    const Row rows[] = {
        {"WM_CLOSE", [](const Program& p) { PostMessageW(p.Window(), WM_CLOSE, 0, 0); }},
        {"system menu Close",
         [](const Program& p) { PostMessageW(p.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"Alt+F4",
         [](const Program& p) {
             p.BringToFront();
             PressKey(VK_F4, {VK_MENU});
         }},
        {"Alt+F4 after a press",
         [](const Program& p) {
             p.ClickByMessage();
             p.BringToFront();
             PressKey(VK_F4, {VK_MENU});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row ends its program, so each needs a new one. A row that fails leaves the
        // destructor to close or kill the process, and the next row still runs.
        Program program(Options().Program);
        row.close(program);
        const auto code = program.WaitForExit();
        EXPECT_TRUE(code.has_value()) << "the program should end";
        if (code) {
            EXPECT_EQ(*code, 0ul) << "exit code";
        }
    }
}

}  // namespace
}  // namespace gui
