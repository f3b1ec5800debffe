// Program.cpp: the program under test, started and watched from outside.
#include "Program.h"

#include <algorithm>
#include <cstdio>

#include "WideText.h"

namespace gui {

namespace {

std::string Hex(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", value);
    return buffer;
}

// `list` is the address of the caller's vector, which outlives the enumeration because that runs
// synchronously. Returning TRUE keeps it going to the last window.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs) {
    const ULONGLONG end = GetTickCount64() + limitMs;
    for (;;) {
        // A driver's own windows (one to take the foreground) go on handling their messages.
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // Tested before the clock, so the condition is tried at least once even with a limit of 0,
        // and once more after the final sleep.
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(10);
    }
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Not SMTO_ABORTIFHUNG: the system takes a program that has handled no message for 5 s
    // as hung, and a busy machine makes a working one that.
    DWORD_PTR result = 0;
    // The return value only tells whether an answer came; the answer itself is in `result`, where
    // 0 is an ordinary value.
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kBackstopMs, &result))
        throw ProgramError("the program did not answer message " + Hex(message) + " (window " +
                           Describe(window) + ")");
    return static_cast<LRESULT>(result);
}

std::wstring WindowText(HWND window) {
    const auto length = static_cast<std::size_t>(Send(window, WM_GETTEXTLENGTH));
    // One more for the terminating null, which WM_GETTEXT counts in the buffer size but not in its
    // result. For "OK" the length is 2, the buffer 3 and the copied count 2, so the resize below
    // drops the null.
    std::wstring text(length + 1, L'\0');
    const auto copied = static_cast<std::size_t>(
        Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
    text.resize(std::min(copied, text.size()));
    return text;
}

void SetWindowTextFromOutside(HWND window, const std::wstring& text) {
    // The system carries the text of WM_SETTEXT over to the other process, so a pointer of this
    // process works here.
    Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring ClassName(HWND window) {
    // Starts empty, so a window that has gone since it was listed gives an empty name instead of
    // stray characters.
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

bool SameText(std::wstring_view a, std::wstring_view b) {
    // TRUE ignores case, as window class names do: "BUTTON" matches "Button". The lengths are
    // passed because a view need not end in a null.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

RECT ClientRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

RECT BoundsInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // Maps the rectangle as two points from screen to parent client coordinates. With the parent's
    // client area starting at (100, 200), a child at (110, 220) comes out at (10, 20).
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

HWND FocusOf(DWORD threadId) {
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is filled in.
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
    return info.hwndFocus;
}

std::string Describe(HWND window) {
    if (window == nullptr) return "no window";
    wchar_t text[64] = L"";
    // GetWindowTextW sends no message to another process's window, so it cannot hang. Send calls
    // this function when a program does not answer; WindowText here would go through Send again.
    // Longer texts are cut to 63 characters.
    GetWindowTextW(window, text, 64);
    return Utf8(ClassName(window)) + " " + Quoted(text);
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> list;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> list;
    // This walks grandchildren too, not just direct children.
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

Program::Program(const std::wstring& exe, std::optional<WORD> showCommand) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // No standard handles: a program left running must not hold the driver's output open
    // (whoever reads it would wait for its end).
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (showCommand) {
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = *showCommand;
    }
    // CreateProcessW may write to the command line, so it gets a buffer of its own. The quotes
    // keep a path with spaces together as one argument.
    std::wstring commandLine = L"\"" + exe + L"\"";
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info))
        throw ProgramError("cannot start " + Utf8(exe) + ": error " +
                           std::to_string(GetLastError()));
    m_process = info.hProcess;
    m_processId = info.dwProcessId;
    // Closing the handle does not affect the thread; only the process handle is needed later.
    CloseHandle(info.hThread);

    // The program shows its window before its event loop first waits for input. WAIT_FAILED:
    // a program without a message queue yet, or one that ended; the window search below tells.
    if (WaitForInputIdle(m_process, kBackstopMs) == WAIT_TIMEOUT)
        throw ProgramError(StartFailure(exe, "never waited for input"));
    // Ends early if the process exits, so a crash at the start does not cost the whole backstop. A
    // null m_window then tells that case from success.
    if (!WaitUntil([this] { return FindMainWindow() || !Running(); }) || m_window == nullptr)
        throw ProgramError(StartFailure(exe, "shows no top-level window"));
    m_threadId = GetWindowThreadProcessId(m_window, nullptr);
    for (HWND child : ChildWindows(m_window)) {
        const std::wstring name = ClassName(child);
        // The first match in enumeration order is kept. Without one the member stays null, which
        // is no error until Button() or Memo() is called.
        if (SameText(name, L"Button") && m_button == nullptr) m_button = child;
        if (SameText(name, L"Edit") && m_memo == nullptr) m_memo = child;
    }
}

Program::~Program() {
    // Null after Detach: the program is then left running.
    if (m_process == nullptr) return;
    if (Running()) {
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process, kBackstopMs) != WAIT_OBJECT_0) {
            // Only a program that ignored WM_CLOSE for the whole backstop gets here. Termination
            // is asynchronous, hence the second wait.
            TerminateProcess(m_process, 1);
            WaitForSingleObject(m_process, kBackstopMs);
        }
    }
    CloseHandle(m_process);
}

HWND Program::Button() const {
    if (m_button == nullptr) throw ProgramError("the window has no push button");
    return m_button;
}

HWND Program::Memo() const {
    if (m_memo == nullptr) throw ProgramError("the window has no text box (EDIT control)");
    return m_memo;
}

bool Program::Running() const {
    // A zero timeout only looks: the handle is signalled once the process has ended. This avoids
    // the exit code, where STILL_ACTIVE could also be a real value.
    return WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

std::optional<DWORD> Program::WaitForExit() const {
    // An empty result means still running at the backstop, which callers can tell from any exit
    // code.
    if (WaitForSingleObject(m_process, kBackstopMs) != WAIT_OBJECT_0) return std::nullopt;
    DWORD code = 0;
    GetExitCodeProcess(m_process, &code);
    return code;
}

void Program::Detach() {
    CloseHandle(m_process);
    // Tells the destructor to leave the program alone. Running and WaitForExit have no process to
    // ask from here on.
    m_process = nullptr;
}

void Program::BringToFront() const {
    SetForegroundWindow(m_window);
    // The foreground change may be refused or come late, so it is watched for; keys sent too early
    // would reach another window.
    if (!WaitUntil([this] { return GetForegroundWindow() == m_window; }))
        throw ProgramError("the window could not be brought to the front");
}

std::vector<HWND> Program::OtherTopLevelWindows() const {
    std::vector<HWND> found;
    for (HWND window : TopLevelWindows())
        if (ProcessOf(window) == m_processId && window != m_window && IsWindowVisible(window))
            found.push_back(window);
    return found;
}

std::string Program::StartFailure(const std::wstring& exe, const std::string& what) const {
    std::string message = Utf8(exe) + " " + what;
    if (!Running()) {
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        message += " (it ended with exit code " + std::to_string(code) + ")";
    }
    // Wine's own messages of the session (its desktop and services write there) say why; the
    // program's own go to this driver's error output.
    wchar_t log[MAX_PATH] = L"";
    const DWORD length = GetEnvironmentVariableW(L"FP_WINE_LOG", log, MAX_PATH);
    // On success the length excludes the null; when the buffer is too small it is the size needed,
    // so MAX_PATH or more means nothing usable was stored.
    if (length == 0 || length >= MAX_PATH)
        return message + "\n(no Wine log: FP_WINE_LOG is not set)";
    try {
        const std::string text = ReadWholeFile(WindowsPath(log));
        const std::size_t keep = 8000;
        message += "\nWine's log " + Utf8(log) + (text.empty() ? " is empty" : ":\n");
        // The end of the log is kept, being nearest to the failure: of 10000 bytes the first 2000
        // are replaced by "[...]".
        message += text.size() > keep ? "[...]" + text.substr(text.size() - keep) : text;
    } catch (const std::exception& error) {
        // An unreadable log only adds a note, so that it does not hide the start failure being
        // reported.
        message += std::string("\n(no Wine log: ") + error.what() + ")";
    }
    return message;
}

bool Program::FindMainWindow() {
    for (HWND window : TopLevelWindows()) {
        // Owned windows such as message boxes are passed over. m_window is set only on a match, so
        // it stays null while polling finds nothing.
        if (ProcessOf(window) == m_processId && IsWindowVisible(window) &&
            GetWindow(window, GW_OWNER) == nullptr) {
            m_window = window;
            return true;
        }
    }
    return false;
}

}  // namespace gui
