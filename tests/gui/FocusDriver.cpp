// FocusDriver.cpp: starts FormatProbe under Wine and checks from outside that every way of leaving
// the window and coming back (minimise and restore, another window in front, a caption click,
// hide and show) returns the keyboard focus to the control that had it: text typed before and
// after lands in the text box, and no key presses the button instead.
//
//     FocusDriver <exe> [GoogleTest options]
//
// Each way is a GoogleTest test of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "../common/Win32Input.h"
#include "Input.h"
#include "Program.h"
#include "WideText.h"

namespace {

std::wstring g_exe;

using gui::Program;
using gui::WaitUntil;

// What the program's thread shows, as another process sees it.
HWND FocusOf(const Program& p) {
    return gui::FocusOf(p.ThreadId());
}
/// In a move or menu loop (a caption click starts one): keys typed then go to the loop.
bool InModalLoop(const Program& p) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(p.ThreadId(), &info) &&
           (info.flags & (GUI_INMOVESIZE | GUI_INMENUMODE)) != 0;
}
std::string FocusName(const Program& p) {
    const HWND focus = FocusOf(p);
    return focus == p.Memo()     ? "the text box"
           : focus == p.Button() ? "the button"
           : focus == p.Window() ? "the window itself"
                                 : "no control of the window";
}
/// Returns once the program has handled what was sent or posted to it before.
void Sync(const Program& p) {
    gui::Send(p.Window(), WM_NULL);
}
bool Active(const Program& p) {
    return GetForegroundWindow() == p.Window() && IsIconic(p.Window()) == 0 &&
           IsWindowVisible(p.Window()) != 0;
}
/// Activates the window from here, asking again every half second while the system has not
/// made it the foreground window (under Wine a window of this process may still take the X focus
/// back), up to the backstop.
void Activate(const Program& p) {
    const ULONGLONG end = GetTickCount64() + gui::kBackstopMs;
    while (!Active(p) && GetTickCount64() < end) {
        SetForegroundWindow(p.Window());
        WaitUntil([&] { return Active(p); }, 500);
    }
}

/// A plain window of the driver's own, to take the foreground from the program.
class OtherWindow {
public:
    OtherWindow() {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"FocusDriverOther";
        RegisterClassW(&windowClass);
        m_window = CreateWindowExW(0, L"FocusDriverOther", L"other", WS_OVERLAPPEDWINDOW, 600, 500,
                                   200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    ~OtherWindow() { DestroyWindow(m_window); }

    /// Shows this window in front of every other, and stays until it has held the front for a
    /// while: the X server's focus change for it comes later and would otherwise undo a way
    /// back that follows at once.
    void ToFront() const {
        ShowWindow(m_window, SW_SHOW);
        SetForegroundWindow(m_window);
        ULONGLONG inFrontSince = 0;
        WaitUntil([&] {
            if (GetForegroundWindow() != m_window) return (inFrontSince = 0) != 0;
            if (inFrontSince == 0) inFrontSince = GetTickCount64();
            return GetTickCount64() - inFrontSince >= 300;
        });
    }

private:
    HWND m_window = nullptr;
};

void ClickAt(int x, int y) {
    SetCursorPos(x, y);
    win32_input::Send(win32_input::LeftClick());
}

void PostAndWait(const Program& program, UINT command, const std::function<bool()>& done) {
    PostMessageW(program.Window(), WM_SYSCOMMAND, command, 0);
    WaitUntil(done);
}

/// Clicks the middle of the window's caption.
void ClickCaption(const Program& p) {
    RECT outer{};
    GetWindowRect(p.Window(), &outer);
    ClickAt((outer.left + outer.right) / 2,
            outer.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
}

struct Route {
    std::function<void(const Program&, const OtherWindow&)> leaveAndReturn;
    // The same way back once more, while the window has not settled in front: under Wine with no
    // window manager the X focus lags, and a late focus change can take the foreground back
    // after the first attempt. Empty where doing it again would be another way back.
    std::function<void(const Program&)> returnAgain;
};

/// In front with a focused control for a while, so that no late focus change of the X server
/// (handled here as messages are pumped) takes the keys elsewhere.
bool Settled(const Program& program, DWORD timeoutMs) {
    ULONGLONG settledSince = 0;
    return WaitUntil(
        [&] {
            const bool settled =
                Active(program) && FocusOf(program) != nullptr && !InModalLoop(program);
            if (!settled) settledSince = 0;
            if (settled && settledSince == 0) settledSince = GetTickCount64();
            return settled && GetTickCount64() - settledSince >= 300;
        },
        timeoutMs);
}

/// Tab into the text box, type, leave the window and come back by `route`, type on.
void CheckRoute(const Route& route) {
    Program program(g_exe);
    const OtherWindow other;
    Activate(program);
    ASSERT_TRUE(Active(program)) << "the window could not be brought to the front";
    gui::PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return FocusOf(program) == program.Memo(); }))
        << "Tab should move the focus to the text box, it is on " << FocusName(program);
    gui::PressKey(VK_END, {VK_CONTROL});
    gui::TypeText(L"my notes");
    const std::wstring typed = L"Memo1\r\nmy notes";
    ASSERT_TRUE(WaitUntil([&] { return gui::WindowText(program.Memo()) == typed; }))
        << "typing before leaving gave " << gui::Quoted(gui::WindowText(program.Memo()));

    route.leaveAndReturn(program, other);
    // Each way back is given 5 s to settle before it is taken again; only the backstop ends it.
    const ULONGLONG end = GetTickCount64() + gui::kBackstopMs;
    bool settled = Settled(program, 5000);
    while (!settled && route.returnAgain && GetTickCount64() < end) {
        std::printf("not settled in front yet (%s), the same way back once more\n",
                    FocusName(program).c_str());
        std::fflush(stdout);
        route.returnAgain(program);
        settled = Settled(program, 5000);
    }
    ASSERT_TRUE(settled) << "the window did not come back to the front with a focused control";
    Sync(program);
    const std::string focusOnReturn = FocusName(program);
    // Space as a key: on the button it would press it, and a press would replace the text.
    gui::PressKey(VK_SPACE);
    gui::TypeText(L"more");
    const std::wstring expected = typed + L" more";
    WaitUntil([&] { return gui::WindowText(program.Memo()) == expected; });
    const std::wstring text = gui::WindowText(program.Memo());
    EXPECT_TRUE(text == expected) << "the text box should read " << gui::Quoted(expected)
                                  << ", it reads " << gui::Quoted(text)
                                  << " (the focus came back to " << focusOnReturn << ")";
}

TEST(FocusKept, SystemMenuMinimiseRestore) {
    CheckRoute({[](const Program& p, const OtherWindow&) {
                    PostAndWait(p, SC_MINIMIZE, [&] { return IsIconic(p.Window()) != 0; });
                    PostAndWait(p, SC_RESTORE, [&] { return IsIconic(p.Window()) == 0; });
                },
                nullptr});
}

TEST(FocusKept, ShowWindowMinimiseRestore) {
    CheckRoute({[](const Program& p, const OtherWindow&) {
                    ShowWindow(p.Window(), SW_MINIMIZE);
                    WaitUntil([&] { return IsIconic(p.Window()) != 0; });
                    ShowWindow(p.Window(), SW_RESTORE);
                    WaitUntil([&] { return IsIconic(p.Window()) == 0; });
                },
                nullptr});
}

TEST(FocusKept, AnotherWindowInFrontThenActivated) {
    CheckRoute({[](const Program& p, const OtherWindow& other) {
                    other.ToFront();
                    Activate(p);
                },
                [](const Program& p) { Activate(p); }});
}

TEST(FocusKept, AnotherWindowInFrontThenCaptionClick) {
    CheckRoute({[](const Program& p, const OtherWindow& other) {
                    other.ToFront();
                    ClickCaption(p);
                },
                ClickCaption});
}

TEST(FocusKept, HiddenThenShown) {
    CheckRoute({[](const Program& p, const OtherWindow&) {
                    ShowWindow(p.Window(), SW_HIDE);
                    WaitUntil([&] { return IsWindowVisible(p.Window()) == 0; });
                    ShowWindow(p.Window(), SW_SHOW);
                    Activate(p);
                },
                [](const Program& p) { Activate(p); }});
}

std::wstring WindowsPath(std::wstring path) {
    if (path.empty() || path.front() != L'/') return path;
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    return L"Z:" + path;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!GTEST_FLAG_GET(list_tests)) {
        if (argc != 2) {
            std::printf("usage: FocusDriver <exe> [GoogleTest options]\n");
            return 2;
        }
        g_exe = WindowsPath(argv[1]);
    }
    return RUN_ALL_TESTS();
}
