// Program.h: the program under test, started as a separate process and watched from outside
// through the Windows API: its windows, their texts and places, its end.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gui {

/// The program or its windows did not answer as a running program must; the check cannot go on.
class ProgramError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// How long a wait for the program goes on before the driver gives up on it: only a program that
/// is broken, not one on a slow machine (or under emulation), takes this long. Every wait of the
/// driver is for something the program does, and ends as soon as it is done.
inline constexpr DWORD kBackstopMs = 120000;

/// Checks `condition` every 10 ms until it holds (true) or `limitMs` has passed (false),
/// handling the messages of this thread's own windows meanwhile. Any limit other than the
/// backstop paces a retry of the caller's; it is no verdict.
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = kBackstopMs);

// Windows of another process: each call returns once the window has answered; one that has not
// at the backstop throws ProgramError.
std::wstring WindowText(HWND window);
void SetWindowTextFromOutside(HWND window, const std::wstring& text);
LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
std::wstring ClassName(HWND window);
/// Case-insensitive ordinal comparison, as window class names compare.
bool SameText(std::wstring_view a, std::wstring_view b);
RECT ClientRectOf(HWND window);
/// The bounds of `child` in its parent's client coordinates.
RECT BoundsInParent(HWND child);
/// The window with the keyboard focus on thread `threadId`, or null.
HWND FocusOf(DWORD threadId);
/// Class and caption, for messages ("no window" for null).
std::string Describe(HWND window);
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ChildWindows(HWND parent);
DWORD ProcessOf(HWND window);

/// One run of the program: started in the constructor, which returns once its main window is
/// shown, and closed (or ended) in the destructor.
class Program {
public:
    /// Starts `exe` (a Windows path), with `showCommand` as its start-up show request, and waits
    /// until it first waits for input (it shows its window before) and its window is there.
    /// Throws ProgramError when it cannot start, ends first or shows no window, with Wine's log
    /// attached.
    explicit Program(const std::wstring& exe, std::optional<WORD> showCommand = std::nullopt);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;
    ~Program();

    HWND Window() const noexcept { return m_window; }
    DWORD ThreadId() const noexcept { return m_threadId; }
    DWORD ProcessId() const noexcept { return m_processId; }
    /// The push button and the text box (EDIT control); ProgramError when there is none.
    HWND Button() const;
    HWND Memo() const;

    bool Running() const;
    /// Waits for the process to end; its exit code, or nothing when it still runs at the
    /// backstop.
    std::optional<DWORD> WaitForExit() const;
    /// Leaves the program running when this object goes.
    void Detach();

    /// The text box's whole text, as WM_GETTEXT gives it.
    std::wstring MemoText() const { return WindowText(Memo()); }
    /// Presses the button with BM_CLICK; the click is handled when this returns.
    void ClickByMessage() const { Send(Button(), BM_CLICK); }
    /// Makes the window the foreground window, so that keyboard input reaches it.
    void BringToFront() const;
    /// The visible top-level windows of the process other than the main window (a message box).
    std::vector<HWND> OtherTopLevelWindows() const;

private:
    std::string StartFailure(const std::wstring& exe, const std::string& what) const;
    bool FindMainWindow();

    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
    HWND m_button = nullptr;
    HWND m_memo = nullptr;
};

}  // namespace gui
