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

#include "Input.h"
#include "Program.h"
#include "WideText.h"

namespace {

std::wstring g_exe;

/// Waits for `condition`, handling this thread's own window's messages meanwhile.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(10);
    }
}

void SendInputs(std::vector<INPUT> inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

/// One run of the program, closed when this goes.
class Program {
public:
    explicit Program(const std::wstring& exe) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;  // holds none of the driver's output open
        std::wstring commandLine = L"\"" + exe + L"\"";
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info))
            return;
        m_process = info.hProcess;
        CloseHandle(info.hThread);
        WaitForInputIdle(m_process, 15000);
        WaitUntil([&] { return (m_window = FindWindowOf(info.dwProcessId)) != nullptr; }, 10000);
        if (m_window == nullptr) return;
        m_thread = GetWindowThreadProcessId(m_window, nullptr);
        for (HWND child = GetWindow(m_window, GW_CHILD); child != nullptr;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (CompareStringOrdinal(gui::ClassName(child).c_str(), -1, L"Edit", -1, TRUE) ==
                CSTR_EQUAL)
                m_memo = child;
            if (CompareStringOrdinal(gui::ClassName(child).c_str(), -1, L"Button", -1, TRUE) ==
                CSTR_EQUAL)
                m_button = child;
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program() {
        if (m_process == nullptr) return;
        if (m_window != nullptr) PostMessageW(m_window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process, 5000) != WAIT_OBJECT_0) TerminateProcess(m_process, 1);
        CloseHandle(m_process);
    }

    bool Ready() const { return m_window != nullptr && m_memo != nullptr && m_button != nullptr; }
    HWND Window() const { return m_window; }
    HWND Memo() const { return m_memo; }

    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(m_thread, &info) ? info.hwndFocus : nullptr;
    }
    /// In a move or menu loop (a caption click starts one): keys typed then go to the loop.
    bool InModalLoop() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(m_thread, &info) &&
               (info.flags & (GUI_INMOVESIZE | GUI_INMENUMODE)) != 0;
    }
    std::string FocusName() const {
        const HWND focus = Focus();
        return focus == m_memo     ? "the text box"
               : focus == m_button ? "the button"
               : focus == m_window ? "the window itself"
                                   : "no control of the window";
    }
    /// Returns once the program has handled what was sent or posted to it before.
    void Sync() const {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
    }
    bool Active() const {
        return GetForegroundWindow() == m_window && IsIconic(m_window) == 0 &&
               IsWindowVisible(m_window) != 0;
    }
    /// Activates the window from here, again while the system has not made it the foreground
    /// window yet (under Wine a window of this process may still take the X focus back).
    void Activate() const {
        for (int attempt = 0; attempt < 10 && !Active(); ++attempt) {
            SetForegroundWindow(m_window);
            WaitUntil([&] { return Active(); }, 500);
        }
    }

private:
    static HWND FindWindowOf(DWORD processId) {
        for (HWND window = GetTopWindow(nullptr); window != nullptr;
             window = GetWindow(window, GW_HWNDNEXT)) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window) &&
                GetWindow(window, GW_OWNER) == nullptr)
                return window;
        }
        return nullptr;
    }

    HANDLE m_process = nullptr;
    DWORD m_thread = 0;
    HWND m_window = nullptr;
    HWND m_memo = nullptr;
    HWND m_button = nullptr;
};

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
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInputs({down, up});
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
                program.Active() && program.Focus() != nullptr && !program.InModalLoop();
            if (!settled) settledSince = 0;
            if (settled && settledSince == 0) settledSince = GetTickCount64();
            return settled && GetTickCount64() - settledSince >= 300;
        },
        timeoutMs);
}

/// Tab into the text box, type, leave the window and come back by `route`, type on.
void CheckRoute(const Route& route) {
    Program program(g_exe);
    ASSERT_TRUE(program.Ready()) << "the program shows no window with a button and a text box";
    const OtherWindow other;
    program.Activate();
    ASSERT_TRUE(program.Active()) << "the window could not be brought to the front";
    gui::PressKey(VK_TAB);
    ASSERT_TRUE(WaitUntil([&] { return program.Focus() == program.Memo(); }))
        << "Tab should move the focus to the text box, it is on " << program.FocusName();
    gui::PressKey(VK_END, {VK_CONTROL});
    gui::TypeText(L"my notes");
    const std::wstring typed = L"Memo1\r\nmy notes";
    ASSERT_TRUE(WaitUntil([&] { return gui::WindowText(program.Memo()) == typed; }))
        << "typing before leaving gave " << gui::Quoted(gui::WindowText(program.Memo()));

    route.leaveAndReturn(program, other);
    bool settled = Settled(program, 5000);
    for (int again = 0; !settled && route.returnAgain && again < 4; ++again) {
        std::printf("not settled in front yet (%s), the same way back once more\n",
                    program.FocusName().c_str());
        std::fflush(stdout);
        route.returnAgain(program);
        settled = Settled(program, 5000);
    }
    ASSERT_TRUE(settled) << "the window did not come back to the front with a focused control";
    program.Sync();
    const std::string focusOnReturn = program.FocusName();
    // Space as a key: on the button it would press it, and a press would replace the text.
    gui::PressKey(VK_SPACE);
    gui::TypeText(L"more");
    const std::wstring expected = typed + L" more";
    WaitUntil([&] { return gui::WindowText(program.Memo()) == expected; }, 3000);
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
                    p.Activate();
                },
                [](const Program& p) { p.Activate(); }});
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
                    p.Activate();
                },
                [](const Program& p) { p.Activate(); }});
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
