// GuiDriver.cpp: starts a program of the layer as a separate process and checks its window from
// outside, through the Windows API only, one case per run.
//
//     GuiDriver <case> <exe> [argument]
//
// The exe may be given as a Windows path or as an absolute Unix path (run under Wine, "/a/b"
// is "Z:\a\b"). The exit code is 0 when every check of the case held; each failed check prints
// one line saying what was expected and what was found.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Reporting

/// A check that makes the rest of the case meaningless.
class CaseAbort : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

int g_failures = 0;

std::string Utf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

/// The text in double quotes with CR, LF, TAB and other controls made visible.
std::string Quoted(std::wstring_view text) {
    std::wstring out = L"\"";
    for (wchar_t c : text) {
        switch (c) {
            case L'\r':
                out += L"\\r";
                break;
            case L'\n':
                out += L"\\n";
                break;
            case L'\t':
                out += L"\\t";
                break;
            case L'"':
                out += L"\\\"";
                break;
            default:
                if (c < 0x20) {
                    wchar_t buffer[8];
                    swprintf(buffer, 8, L"\\x%02X", static_cast<unsigned>(c));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return Utf8(out + L"\"");
}

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void Fail(const std::string& message) {
    ++g_failures;
    Print("FAIL: " + message);
}

void Expect(bool ok, const std::string& message) {
    if (!ok) Fail(message);
}

void Require(bool ok, const std::string& message) {
    if (!ok) throw CaseAbort(message);
}

template <class T>
std::string Str(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string Hex(std::uint64_t value) {
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << value;
    return out.str();
}

template <class A, class B>
void ExpectEq(const A& actual, const B& expected, const std::string& what) {
    if (!(actual == expected)) Fail(what + ": expected " + Str(expected) + ", got " + Str(actual));
}

std::vector<std::wstring> SplitAtCrLf(std::wstring_view text) {
    std::vector<std::wstring> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find(L"\r\n", start);
        if (end == std::wstring_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

/// Compares two texts byte for byte; on a difference names the first line that differs.
bool ExpectText(std::wstring_view actual, std::wstring_view expected, const std::string& what) {
    if (actual == expected) return true;
    const auto got = SplitAtCrLf(actual);
    const auto want = SplitAtCrLf(expected);
    std::size_t line = 0;
    while (line < got.size() && line < want.size() && got[line] == want[line]) ++line;
    std::string message = what + ": text differs at line " + Str(line + 1) + ": expected " +
                          (line < want.size() ? Quoted(want[line]) : "no line") + ", got " +
                          (line < got.size() ? Quoted(got[line]) : "no line") + " (" +
                          Str(actual.size()) + " characters, expected " + Str(expected.size()) +
                          ")";
    if (actual.size() < 2000) message += "\n  whole text: " + Quoted(actual);
    Fail(message);
    return false;
}

// ---------------------------------------------------------------------------------------------
// What the program writes

const std::wstring kStartText = L"Memo1\r\n";
const std::wstring kHeading = L"format text    12345678901234567890";
const std::wstring kSeparator(35, L'-');
const std::array<std::wstring, 4> kRows = {
    L"%d             12345               ",
    L"%d%d           1234512345          ",
    L"%d%d%d         123451234512345     ",
    L"%d %d  %d      12345 12345  12345  ",
};

std::wstring Lines(std::initializer_list<std::wstring_view> lines) {
    std::wstring text;
    for (std::wstring_view line : lines) {
        text += line;
        text += L"\r\n";
    }
    return text;
}

std::wstring RowLines() {
    return Lines({kRows[0], kRows[1], kRows[2], kRows[3]});
}
std::wstring FirstPress() {
    return Lines({kHeading, kSeparator}) + RowLines();
}

// ---------------------------------------------------------------------------------------------
// Waiting

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        Sleep(10);
    }
}

// ---------------------------------------------------------------------------------------------
// Windows of another process

std::wstring WindowText(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
        throw CaseAbort("the window did not answer WM_GETTEXTLENGTH within 5 s");
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, 5000, &copied))
        throw CaseAbort("the window did not answer WM_GETTEXT within 5 s");
    text.resize(std::min<std::size_t>(static_cast<std::size_t>(copied), text.size()));
    return text;
}

void SetWindowTextFromOutside(HWND window, const std::wstring& text) {
    DWORD_PTR result = 0;
    Require(SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                                SMTO_ABORTIFHUNG, 5000, &result) != 0,
            "the text box did not answer WM_SETTEXT within 5 s");
}

LRESULT Send(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result))
        throw CaseAbort("the program did not answer message " + Hex(message) + " within 5 s");
    return static_cast<LRESULT>(result);
}

std::wstring ClassName(HWND window) {
    wchar_t name[256] = L"";
    GetClassNameW(window, name, 256);
    return name;
}

bool SameText(std::wstring_view a, std::wstring_view b) {
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

RECT ClientRectOf(HWND window) {
    RECT rect{};
    GetClientRect(window, &rect);
    return rect;
}

/// The bounds of `child` in its parent's client coordinates.
RECT BoundsInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string Describe(const RECT& r) {
    return "(" + Str(r.left) + "," + Str(r.top) + ") size " + Str(r.right - r.left) + "x" +
           Str(r.bottom - r.top);
}

void ExpectBounds(const RECT& actual, int left, int top, int width, int height,
                  const std::string& what) {
    const RECT expected{left, top, left + width, top + height};
    if (!EqualRect(&actual, &expected))
        Fail(what + ": expected " + Describe(expected) + ", got " + Describe(actual));
}

HWND FocusOf(DWORD threadId) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(threadId, &info)) return nullptr;
    return info.hwndFocus;
}

std::string Describe(HWND window) {
    if (window == nullptr) return "no window";
    wchar_t text[64] = L"";
    GetWindowTextW(window, text, 64);
    return Utf8(ClassName(window)) + " " + Quoted(text);
}

std::wstring WindowsPath(std::wstring path) {
    if (path.empty() || path.front() != L'/') return path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return L"Z:" + path;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

std::vector<HWND> TopLevelWindows() {
    std::vector<HWND> list;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

std::vector<HWND> ChildWindows(HWND parent) {
    std::vector<HWND> list;
    EnumChildWindows(parent, CollectWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

DWORD ProcessOf(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    return pid;
}

// ---------------------------------------------------------------------------------------------
// The program under test

/// One run of the program: started in the constructor, closed (or ended) in the destructor.
class Program {
public:
    explicit Program(const std::wstring& exe, std::optional<WORD> showCommand = std::nullopt) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // No standard handles: a program left running must not hold the driver's output open
        // (whoever reads it would wait for its end).
        startup.dwFlags = STARTF_USESTDHANDLES;
        if (showCommand) {
            startup.dwFlags |= STARTF_USESHOWWINDOW;
            startup.wShowWindow = *showCommand;
        }
        std::wstring commandLine = L"\"" + exe + L"\"";
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &info))
            throw CaseAbort("cannot start " + Utf8(exe) + ": error " + Str(GetLastError()));
        m_process = info.hProcess;
        m_processId = info.dwProcessId;
        CloseHandle(info.hThread);

        if (WaitForInputIdle(m_process, 15000) != 0)
            throw CaseAbort(Utf8(exe) + " did not become idle within 15 s" + ExitNote());
        // The window is shown before the event loop first waits, but look for it a little longer.
        if (!WaitUntil([this] { return FindMainWindow(); }, 10000))
            throw CaseAbort(Utf8(exe) + " shows no top-level window" + ExitNote());
        m_threadId = GetWindowThreadProcessId(m_window, nullptr);
        for (HWND child : ChildWindows(m_window)) {
            const std::wstring name = ClassName(child);
            if (SameText(name, L"Button") && m_button == nullptr) m_button = child;
            if (SameText(name, L"Edit") && m_memo == nullptr) m_memo = child;
        }
    }

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ~Program() {
        if (m_process == nullptr) return;
        if (Running()) {
            PostMessageW(m_window, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(m_process, 5000) != WAIT_OBJECT_0) {
                TerminateProcess(m_process, 1);
                WaitForSingleObject(m_process, 5000);
            }
        }
        CloseHandle(m_process);
    }

    HWND Window() const noexcept { return m_window; }
    DWORD ThreadId() const noexcept { return m_threadId; }
    DWORD ProcessId() const noexcept { return m_processId; }

    HWND Button() const {
        Require(m_button != nullptr, "the window has no push button");
        return m_button;
    }
    HWND Memo() const {
        Require(m_memo != nullptr, "the window has no text box (EDIT control)");
        return m_memo;
    }

    bool Running() const { return WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

    /// Waits for the process to end; its exit code, or nothing when it is still running.
    std::optional<DWORD> WaitForExit(DWORD timeoutMs) const {
        if (WaitForSingleObject(m_process, timeoutMs) != WAIT_OBJECT_0) return std::nullopt;
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        return code;
    }

    /// Leaves the program running when this object goes.
    void Detach() {
        CloseHandle(m_process);
        m_process = nullptr;
    }

    /// The text box's whole text, as WM_GETTEXT gives it.
    std::wstring MemoText() const { return WindowText(Memo()); }

    /// Presses the button with BM_CLICK; the click is handled when this returns.
    void ClickByMessage() const { Send(Button(), BM_CLICK); }

    /// Makes the window the foreground window, so that keyboard input reaches it.
    void BringToFront() const {
        SetForegroundWindow(m_window);
        Require(WaitUntil([this] { return GetForegroundWindow() == m_window; }, 3000),
                "the window could not be brought to the front");
    }

    /// The top-level windows of the process other than the main window (e.g. a message box).
    std::vector<HWND> OtherTopLevelWindows() const {
        std::vector<HWND> found;
        for (HWND window : TopLevelWindows())
            if (ProcessOf(window) == m_processId && window != m_window && IsWindowVisible(window))
                found.push_back(window);
        return found;
    }

private:
    std::string ExitNote() const {
        if (Running()) return "";
        DWORD code = 0;
        GetExitCodeProcess(m_process, &code);
        return " (it ended with exit code " + Str(code) + ")";
    }

    bool FindMainWindow() {
        for (HWND window : TopLevelWindows()) {
            if (ProcessOf(window) == m_processId && IsWindowVisible(window) &&
                GetWindow(window, GW_OWNER) == nullptr) {
                m_window = window;
                return true;
            }
        }
        return false;
    }

    HANDLE m_process = nullptr;
    DWORD m_processId = 0;
    DWORD m_threadId = 0;
    HWND m_window = nullptr;
    HWND m_button = nullptr;
    HWND m_memo = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Input

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

void SendInputs(std::vector<INPUT> inputs) {
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Require(sent == inputs.size(), "SendInput sent " + Str(sent) + " of " + Str(inputs.size()) +
                                       " events (error " + Str(GetLastError()) + ")");
}

/// Presses `key` with the `modifiers` held down.
void PressKey(WORD key, const std::vector<WORD>& modifiers = {}) {
    std::vector<INPUT> inputs;
    for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, false));
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        inputs.push_back(KeyInput(*it, true));
    SendInputs(std::move(inputs));
}

/// Types `text` as Unicode characters (no line breaks in it: press VK_RETURN for those).
void TypeText(std::wstring_view text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : text) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = c;
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInputs(std::move(inputs));
}

/// A left click at the centre of `window`, through the mouse.
void ClickCentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    Require(SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2) != 0,
            "SetCursorPos failed");
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInputs({down, up});
}

/// Waits until the text box holds `expected` (input arrives asynchronously), then compares.
bool ExpectMemoSoon(const Program& program, const std::wstring& expected, const std::string& what) {
    WaitUntil([&] { return program.MemoText() == expected; });
    return ExpectText(program.MemoText(), expected, what);
}

// ---------------------------------------------------------------------------------------------
// Scaling: the program scales its design by the height of "0" in its window font over 13.

struct Scale {
    int Dpi = 96;
    int WindowFontHeight = -11;  ///< after the resolution step
    int ZeroHeight = 13;
    /// A design value in pixels: rounded to the nearest, halves away from zero.
    int Of(int designValue) const { return MulDiv(designValue, ZeroHeight, 13); }
};

/// Measures in this process what the program measures in its own: the screen's resolution and
/// the height of "0" in the window font (Tahoma, height -11 at 96 dpi).
Scale MeasureScale() {
    Scale scale;
    HDC screen = GetDC(nullptr);
    scale.Dpi = GetDeviceCaps(screen, LOGPIXELSY);
    scale.WindowFontHeight = MulDiv(-11, scale.Dpi, 96);
    LOGFONTW font{};
    font.lfHeight = scale.WindowFontHeight;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(screen, handle);
    SIZE size{};
    GetTextExtentPoint32W(screen, L"0", 1, &size);
    SelectObject(screen, old);
    DeleteObject(handle);
    ReleaseDC(nullptr, screen);
    scale.ZeroHeight = static_cast<int>(size.cy);
    return scale;
}

/// Checks the button's and the text box's bounds and the client size against the design scaled
/// by `scale`, for a client area of the given size.
void ExpectLayout(const Program& program, const Scale& scale, int clientWidth, int clientHeight,
                  const std::string& when) {
    const RECT client = ClientRectOf(program.Window());
    ExpectEq(client.right - client.left, clientWidth, when + ": client width");
    ExpectEq(client.bottom - client.top, clientHeight, when + ": client height");
    ExpectBounds(BoundsInParent(program.Button()), scale.Of(6), scale.Of(4), scale.Of(75),
                 scale.Of(25), when + ": button bounds");
    ExpectBounds(BoundsInParent(program.Memo()), 0, scale.Of(31), clientWidth,
                 std::max(0, clientHeight - scale.Of(31)), when + ": text box bounds");
}

// ---------------------------------------------------------------------------------------------
// Cases on FormatProbe.exe

struct Context {
    std::wstring Exe;
    std::wstring Argument;
};

void CaseStartup(const Context& c) {
    Program program(c.Exe);
    const HWND window = program.Window();
    const Scale scale = MeasureScale();

    ExpectText(WindowText(window), L"Form1", "caption");
    ExpectText(program.MemoText(), kStartText, "text box at start-up");
    ExpectText(WindowText(program.Button()), L"Button1", "button caption");
    Expect(FocusOf(program.ThreadId()) == program.Button(),
           "the button should have the keyboard focus at start-up, the focus is on " +
               Describe(FocusOf(program.ThreadId())));
    ExpectLayout(program, scale, scale.Of(314), scale.Of(168), "at start-up");
    Expect(!IsZoomed(window) && !IsIconic(window), "the window should open in its normal state");

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
    const DWORD frame = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    Expect((style & frame) == frame,
           "the window should have a caption, a sizeable border, a "
           "system menu and minimise and maximise boxes; style is " +
               Hex(style));
    Expect(GetWindow(window, GW_OWNER) == nullptr, "the main window should be unowned");
    Expect((exStyle & WS_EX_APPWINDOW) != 0,
           "the main window should carry the taskbar button (WS_EX_APPWINDOW)");
    ExpectEq(program.OtherTopLevelWindows().size(), 0u, "other visible top-level windows");

    const auto memoStyle = static_cast<DWORD>(GetWindowLongPtrW(program.Memo(), GWL_STYLE));
    const auto memoExStyle = static_cast<DWORD>(GetWindowLongPtrW(program.Memo(), GWL_EXSTYLE));
    const std::array<std::pair<DWORD, const char*>, 4> memoBits{{
        {ES_MULTILINE, "ES_MULTILINE"},
        {WS_HSCROLL, "WS_HSCROLL"},
        {WS_VSCROLL, "WS_VSCROLL"},
        {WS_TABSTOP, "WS_TABSTOP"},
    }};
    for (const auto& [bit, name] : memoBits)
        Expect((memoStyle & bit) != 0, std::string("the text box should have ") + name);
    Expect((memoStyle & ES_READONLY) == 0, "the text box should be editable");
    Expect((memoExStyle & WS_EX_CLIENTEDGE) != 0, "the text box should have a sunken edge");
    const auto limit = static_cast<std::uint32_t>(Send(program.Memo(), EM_GETLIMITTEXT));
    Expect(limit >= 0x7FFFFFFEu,
           "the text box's length should not be limited, limit is " + Str(limit));
    const auto buttonStyle = static_cast<DWORD>(GetWindowLongPtrW(program.Button(), GWL_STYLE));
    const DWORD buttonType = buttonStyle & BS_TYPEMASK;
    Expect(buttonType == BS_PUSHBUTTON || buttonType == BS_DEFPUSHBUTTON,
           "Button1 should be a push button, style " + Hex(buttonStyle));
}

void CaseClickByMessage(const Context& c) {
    Program program(c.Exe);
    program.ClickByMessage();
    ExpectText(program.MemoText(), FirstPress(), "after one press");
    program.ClickByMessage();
    ExpectText(program.MemoText(), FirstPress() + RowLines(), "after two presses");
}

void CaseClickByMouse(const Context& c) {
    Program program(c.Exe);
    program.BringToFront();
    ClickCentreOf(program.Button());
    ExpectMemoSoon(program, FirstPress(), "after a mouse click on the button");
}

/// Keys pressed while the button has the focus; each row ends with exactly one press. A key that
/// should do nothing is followed by Space as a marker: once the marker's press shows, the key
/// before it has been handled, and had it pressed too there would be two presses' rows.
void CaseKeyboard(const Context& c) {
    struct Row {
        const char* name;
        WORD key;
        std::vector<WORD> modifiers;
        bool thenSpace;
    };
    const Row rows[] = {
        {"Space presses", VK_SPACE, {}, false},
        {"Enter presses", VK_RETURN, {}, false},
        {"Escape does nothing", VK_ESCAPE, {}, true},
        {"Shift+Enter does nothing", VK_RETURN, {VK_SHIFT}, true},
        {"Ctrl+Enter does nothing", VK_RETURN, {VK_CONTROL}, true},
    };
    for (const Row& row : rows) {
        Program program(c.Exe);
        program.BringToFront();
        PressKey(row.key, row.modifiers);
        if (row.thenSpace) PressKey(VK_SPACE);
        ExpectMemoSoon(program, FirstPress(), row.name);
        Expect(program.Running() && IsWindow(program.Window()),
               std::string(row.name) + ": the window should still be open");
    }
}

/// Texts set from outside before one press, and what the press leaves.
void CaseEditedTable(const Context& c) {
    const std::wstring table = FirstPress();
    const std::wstring shortSeparator(34, L'-');
    struct Row {
        const char* name;
        std::wstring before;
        std::wstring after;
    };
    const Row rows[] = {
        {"separator removed", Lines({kHeading, kRows[0], kRows[1]}), table},
        {"separator one dash short", Lines({kHeading, shortSeparator, kRows[0]}), table},
        {"separator with a space added", Lines({kHeading, kSeparator + L" ", kRows[0]}), table},
        {"text box emptied", L"", table},
        {"own line of 35 dashes", Lines({L"notes", kSeparator}),
         Lines({L"notes", kSeparator}) + RowLines()},
        {"separator as the first line", Lines({kSeparator, L"x"}),
         Lines({kSeparator, L"x"}) + RowLines()},
        {"separator further down", Lines({L"a", L"b", L"c", kSeparator, L"d"}),
         Lines({L"a", L"b", L"c", kSeparator, L"d"}) + RowLines()},
        {"one of two separators altered", Lines({kSeparator + L"-", L"x", kSeparator}),
         Lines({kSeparator + L"-", L"x", kSeparator}) + RowLines()},
        {"text without a final line break", table + L"note",
         table + L"note\r\n" + kRows[0] + L"\r\n" + kRows[1] + L"\r\n" + kRows[2] + L"\r\n" +
             kRows[3]},
    };
    Program program(c.Exe);
    for (const Row& row : rows) {
        SetWindowTextFromOutside(program.Memo(), row.before);
        program.ClickByMessage();
        ExpectText(program.MemoText(), row.after, row.name);
    }
}

/// Tab from the focused button into the text box, then Ctrl+End: ready to type below its text.
void TabIntoMemoEnd(Program& program) {
    program.BringToFront();
    PressKey(VK_TAB);
    Require(WaitUntil([&] { return FocusOf(program.ThreadId()) == program.Memo(); }),
            "Tab from the button should move the focus to the text box, it is on " +
                Describe(FocusOf(program.ThreadId())));
    PressKey(VK_END, {VK_CONTROL});
}

/// Text typed by the user below the table stays; the next rows go below it.
void CaseTypedBelowTable(const Context& c) {
    Program program(c.Exe);
    program.ClickByMessage();
    TabIntoMemoEnd(program);
    TypeText(L"typed by hand");
    PressKey(VK_RETURN);
    const std::wstring typed = FirstPress() + L"typed by hand\r\n";
    Require(ExpectMemoSoon(program, typed, "after typing below the table"),
            "the typed text did not arrive");
    program.ClickByMessage();
    ExpectText(program.MemoText(), typed + RowLines(), "a press after typing below the table");
}

/// In the text box Enter starts a new line and Tab leaves it for the button.
void CaseMemoKeys(const Context& c) {
    Program program(c.Exe);
    TabIntoMemoEnd(program);
    TypeText(L"x");
    PressKey(VK_RETURN);
    TypeText(L"y");
    ExpectMemoSoon(program, kStartText + L"x\r\ny", "Enter in the text box");
    Expect(program.Running(), "Enter in the text box should not close the window");

    PressKey(VK_TAB);
    Expect(WaitUntil([&] { return FocusOf(program.ThreadId()) == program.Button(); }),
           "Tab in the text box should move the focus to the button, it is on " +
               Describe(FocusOf(program.ThreadId())));
    ExpectText(program.MemoText(), kStartText + L"x\r\ny", "Tab should not go into the text");
    // Back on the button, Enter presses it; "x" and "y" hold no separator, so a new table.
    PressKey(VK_RETURN);
    ExpectMemoSoon(program, FirstPress(), "Enter after tabbing back to the button");
}

void CaseResize(const Context& c) {
    Program program(c.Exe);
    const Scale scale = MeasureScale();
    RECT outer{};
    GetWindowRect(program.Window(), &outer);
    const RECT client = ClientRectOf(program.Window());
    Require(SetWindowPos(program.Window(), nullptr, 0, 0, outer.right - outer.left,
                         outer.bottom - outer.top + 100, SWP_NOMOVE | SWP_NOZORDER) != 0,
            "SetWindowPos failed");
    Send(program.Window(), WM_NULL);
    ExpectLayout(program, scale, client.right, client.bottom + 100, "100 pixels higher");
    if (scale.ZeroHeight == 13)
        ExpectEq(BoundsInParent(program.Memo()).bottom - BoundsInParent(program.Memo()).top, 237,
                 "text box height, 100 pixels higher");

    // Smaller than the distance the text box keeps from the top: it keeps no negative height.
    Require(SetWindowPos(program.Window(), nullptr, 0, 0, outer.right - outer.left,
                         outer.bottom - outer.top - client.bottom + scale.Of(31) / 2,
                         SWP_NOMOVE | SWP_NOZORDER) != 0,
            "SetWindowPos failed");
    Send(program.Window(), WM_NULL);
    const RECT low = ClientRectOf(program.Window());
    Expect(low.bottom < scale.Of(31),
           "the client area should have become lower than the text box's distance from the top, "
           "it is " +
               Describe(low));
    ExpectLayout(program, scale, low.right, low.bottom, "lower than 31 pixels");
    Expect(program.Running(), "the program should survive a client area lower than 31 pixels");
}

/// A line wider than the text box stays one line and can be scrolled to sideways. (Wine answers
/// no GetScrollInfo for another process's window, so the range shows through scrolling.)
void CaseLongLine(const Context& c) {
    Program program(c.Exe);
    const HWND memo = program.Memo();
    const int width = ClientRectOf(memo).right;
    auto position = [&](int line, int column) {
        const auto index = Send(memo, EM_LINEINDEX, static_cast<WPARAM>(line)) + column;
        const auto packed = Send(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index));
        return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
    };
    auto scrollRight = [&] {
        Send(memo, WM_HSCROLL, SB_RIGHT);
        Send(memo, WM_NULL);
    };

    SetWindowTextFromOutside(memo, Lines({L"short", L"short"}));
    const auto lineCount = Send(memo, EM_GETLINECOUNT);
    const POINT start = position(0, 0);
    scrollRight();
    ExpectEq(position(0, 0).x, start.x, "short lines: scrolling right should not move the text");

    // Far wider than the text box: 600 characters of any font.
    std::wstring longLine;
    for (int i = 0; i < 60; ++i) longLine += L"0123456789";
    const int last = static_cast<int>(longLine.size()) - 1;
    SetWindowTextFromOutside(memo, Lines({L"short", longLine}));
    ExpectEq(Send(memo, EM_GETLINECOUNT), lineCount, "line count with a long line (no wrap)");
    ExpectEq(Send(memo, EM_LINELENGTH, static_cast<WPARAM>(Send(memo, EM_LINEINDEX, 1))),
             static_cast<LRESULT>(longLine.size()), "length of the long line");
    const POINT end = position(1, last);
    Expect(end.x > width && end.y == position(1, 0).y,
           "the long line's last character should lie on the same line beyond the text box's "
           "width (" +
               Str(width) + "), it is at (" + Str(end.x) + "," + Str(end.y) + ")");
    scrollRight();
    const POINT scrolledStart = position(0, 0);
    const POINT scrolledEnd = position(1, last);
    Expect(scrolledStart.x < start.x,
           "scrolling right should move the text left, the first "
           "character stays at x=" +
               Str(scrolledStart.x));
    Expect(scrolledEnd.x >= 0 && scrolledEnd.x < width,
           "scrolled fully right, the long line's end should be in view (0.." + Str(width) +
               "), it is at x=" + Str(scrolledEnd.x));
}

/// The text box uses a fixed-pitch font, scaled with the window.
void CaseMemoFont(const Context& c) {
    Program program(c.Exe);
    const Scale scale = MeasureScale();
    const HWND memo = program.Memo();
    SetWindowTextFromOutside(memo, Lines({L"iiiiiiiiii|", L"WWWWWWWWWW|", L"%d %d  %d|"}));
    auto x = [&](int line) {
        const auto index = Send(memo, EM_LINEINDEX, static_cast<WPARAM>(line));
        return static_cast<short>(
            LOWORD(Send(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index + 10))));
    };
    auto y = [&](int line) {
        const auto index = Send(memo, EM_LINEINDEX, static_cast<WPARAM>(line));
        return static_cast<short>(HIWORD(Send(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index))));
    };
    Expect(x(0) == x(1), "the text box's font should be fixed-pitch: 10 \"i\" end at x=" +
                             Str(x(0)) + ", 10 \"W\" at x=" + Str(x(1)));
    // A font of character height F lays its lines out at least F and at most 1.5 F apart.
    const int lineHeight = y(1) - y(0);
    const int fontHeight = -scale.Of(-15);
    Expect(lineHeight >= fontHeight && lineHeight <= fontHeight * 3 / 2,
           "the text box's lines are " + Str(lineHeight) +
               " pixels apart; a font of character height " + Str(fontHeight) + " (15 scaled by " +
               Str(scale.ZeroHeight) + "/13) gives " + Str(fontHeight) + " to " +
               Str(fontHeight * 3 / 2));
}

/// The logical resolution is the one given, and the window font and layout follow it.
void CaseScaling(const Context& c) {
    const int dpi = c.Argument.empty() ? 96 : std::stoi(c.Argument);
    const Scale scale = MeasureScale();
    Require(scale.Dpi == dpi, "the screen's logical resolution should be " + Str(dpi) +
                                  " here, it is " + Str(scale.Dpi));
    Print("logical dpi " + Str(scale.Dpi) + ", window font height " + Str(scale.WindowFontHeight) +
          ", \"0\" " + Str(scale.ZeroHeight) + " pixels high");
    if (dpi != 96)
        Expect(scale.ZeroHeight > 13, "at " + Str(dpi) +
                                          " dpi the window font's \"0\" should be "
                                          "higher than 13 pixels, it is " +
                                          Str(scale.ZeroHeight));
    Program program(c.Exe);
    ExpectLayout(program, scale, scale.Of(314), scale.Of(168), "at " + Str(dpi) + " dpi");
}

void CaseCentred(const Context& c) {
    Program program(c.Exe);
    RECT outer{};
    GetWindowRect(program.Window(), &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    const int expectedLeft =
        std::max((GetSystemMetrics(SM_CXSCREEN) - width) / 2, GetSystemMetrics(SM_XVIRTUALSCREEN));
    const int expectedTop =
        std::max((GetSystemMetrics(SM_CYSCREEN) - height) / 2, GetSystemMetrics(SM_YVIRTUALSCREEN));
    ExpectEq(outer.left, expectedLeft,
             "window left (screen " + Str(GetSystemMetrics(SM_CXSCREEN)) + " wide, window " +
                 Str(width) + ")");
    ExpectEq(outer.top, expectedTop,
             "window top (screen " + Str(GetSystemMetrics(SM_CYSCREEN)) + " high, window " +
                 Str(height) + ")");

    // Showing it again keeps it where it was put.
    SetWindowPos(program.Window(), nullptr, 17, 23, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(program.Window(), SW_HIDE);
    ShowWindow(program.Window(), SW_SHOW);
    Send(program.Window(), WM_NULL);
    GetWindowRect(program.Window(), &outer);
    Expect(outer.left == 17 && outer.top == 23,
           "a window shown again should stay at (17,23), it is at (" + Str(outer.left) + "," +
               Str(outer.top) + ")");
}

void CaseShowCommand(const Context& c) {
    struct Row {
        const char* name;
        std::optional<WORD> show;
        bool zoomed;
        bool iconic;
    };
    const Row rows[] = {
        {"no show request", std::nullopt, false, false},
        {"SW_SHOWNORMAL (1)", SW_SHOWNORMAL, false, false},
        {"SW_SHOWMINIMIZED (2)", SW_SHOWMINIMIZED, false, false},
        {"SW_SHOWMAXIMIZED (3)", SW_SHOWMAXIMIZED, true, false},
        {"SW_MINIMIZE (6)", SW_MINIMIZE, false, false},
        {"SW_SHOWMINNOACTIVE (7)", SW_SHOWMINNOACTIVE, false, true},
        {"SW_SHOWDEFAULT (10)", SW_SHOWDEFAULT, false, false},
    };
    const Scale scale = MeasureScale();
    for (const Row& row : rows) {
        Program program(c.Exe, row.show);
        const HWND window = program.Window();
        Expect(IsWindowVisible(window) != 0, std::string(row.name) + ": window visible");
        ExpectEq(IsZoomed(window) != 0, row.zoomed, std::string(row.name) + ": maximised");
        ExpectEq(IsIconic(window) != 0, row.iconic, std::string(row.name) + ": minimised");
        if (row.zoomed) {
            const RECT client = ClientRectOf(window);
            Expect(client.right > scale.Of(314) && client.bottom > scale.Of(168),
                   std::string(row.name) +
                       ": the client area should be larger than designed, "
                       "it is " +
                       Describe(client));
            ExpectLayout(program, scale, client.right, client.bottom, row.name);
        }
        if (!row.zoomed && !row.iconic)
            ExpectLayout(program, scale, scale.Of(314), scale.Of(168), row.name);
        ExpectText(program.MemoText(), kStartText, std::string(row.name) + ": text box");
    }
}

void CaseClose(const Context& c) {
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
        Program program(c.Exe);
        row.close(program);
        const auto code = program.WaitForExit(10000);
        Expect(code.has_value(), std::string(row.name) + ": the program should end");
        if (code) ExpectEq(*code, 0ul, std::string(row.name) + ": exit code");
    }
}

// ---------------------------------------------------------------------------------------------
// Resources, read from the executable file

/// A loaded image for reading resources only; works across bitness.
class DataFile {
public:
    explicit DataFile(const std::wstring& path)
        : m_module(LoadLibraryExW(path.c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {
        if (m_module == nullptr)
            throw CaseAbort("cannot load " + Utf8(path) + " as a data file: error " +
                            Str(GetLastError()));
    }
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;
    ~DataFile() { FreeLibrary(m_module); }

    /// The resource's bytes, or nothing when there is none.
    std::optional<std::string_view> Find(const wchar_t* name, const wchar_t* type) const {
        HRSRC info = FindResourceW(m_module, name, type);
        if (info == nullptr) return std::nullopt;
        HGLOBAL handle = LoadResource(m_module, info);
        const void* data = LockResource(handle);
        if (data == nullptr) return std::nullopt;
        return std::string_view(static_cast<const char*>(data), SizeofResource(m_module, info));
    }

    HMODULE Module() const noexcept { return m_module; }

private:
    HMODULE m_module;
};

std::uint16_t Word(std::string_view data, std::size_t at) {
    std::uint16_t value = 0;
    if (at + 2 <= data.size()) std::memcpy(&value, data.data() + at, 2);
    return value;
}

std::uint32_t Dword(std::string_view data, std::size_t at) {
    std::uint32_t value = 0;
    if (at + 4 <= data.size()) std::memcpy(&value, data.data() + at, 4);
    return value;
}

/// One node of a version resource: key, value bytes, children.
struct VersionNode {
    std::wstring Key;
    std::uint16_t Type = 0;  ///< 1 text, 0 binary
    std::string Value;
    std::vector<VersionNode> Children;
};

std::size_t Align4(std::size_t at) {
    return (at + 3) & ~static_cast<std::size_t>(3);
}

VersionNode ParseVersionNode(std::string_view data, std::size_t at, std::size_t& next) {
    Require(at + 6 <= data.size(), "version resource truncated at byte " + Str(at));
    const std::size_t length = Word(data, at);
    const std::size_t valueLength = Word(data, at + 2);
    VersionNode node;
    node.Type = Word(data, at + 4);
    Require(length >= 6 && at + length <= data.size(),
            "version resource: a block at byte " + Str(at) + " claims " + Str(length) + " bytes");
    const std::size_t end = at + length;
    std::size_t p = at + 6;
    while (p + 2 <= end && Word(data, p) != 0) {
        node.Key += static_cast<wchar_t>(Word(data, p));
        p += 2;
    }
    p = Align4(p + 2);
    // Text values count characters (with the terminator), binary ones bytes.
    const std::size_t valueBytes = node.Type == 1 ? valueLength * 2 : valueLength;
    Require(p + valueBytes <= end,
            "version resource: the value of " + Utf8(node.Key) + " runs past its block");
    node.Value.assign(data.data() + p, valueBytes);
    p = Align4(p + valueBytes);
    while (p + 6 <= end) {
        std::size_t after = 0;
        node.Children.push_back(ParseVersionNode(data, p, after));
        p = Align4(after);
    }
    next = end;
    return node;
}

std::wstring TextValue(const VersionNode& node) {
    std::wstring text;
    for (std::size_t i = 0; i + 1 < node.Value.size(); i += 2) {
        const auto c = static_cast<wchar_t>(Word(node.Value, i));
        if (c == 0) break;
        text += c;
    }
    return text;
}

void CheckVersionResource(const DataFile& file, const std::wstring& path) {
    // Through the version API first, as other programs read it.
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    Require(size != 0,
            "no version information (GetFileVersionInfoSizeW: error " + Str(GetLastError()) + ")");
    std::vector<char> block(size);
    Require(GetFileVersionInfoW(path.c_str(), 0, size, block.data()) != 0,
            "GetFileVersionInfoW failed");
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    Require(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) &&
                fixedSize >= sizeof(VS_FIXEDFILEINFO),
            "no fixed version part");
    ExpectEq(Hex(fixed->dwSignature), Hex(0xFEEF04BDu), "fixed part signature");
    ExpectEq(Hex(fixed->dwFileVersionMS), Hex(0x00010000u), "file version 1.0 (high)");
    ExpectEq(Hex(fixed->dwFileVersionLS), Hex(0u), "file version .0.0 (low)");
    ExpectEq(Hex(fixed->dwProductVersionMS), Hex(0x00010000u), "product version 1.0 (high)");
    ExpectEq(Hex(fixed->dwProductVersionLS), Hex(0u), "product version .0.0 (low)");
    ExpectEq(Hex(fixed->dwFileFlagsMask), Hex(0x3Fu), "file flags mask");
    ExpectEq(Hex(fixed->dwFileFlags), Hex(0u), "file flags");
    ExpectEq(Hex(fixed->dwFileOS), Hex(4u), "file OS (32-bit Windows)");
    ExpectEq(Hex(fixed->dwFileType), Hex(1u), "file type (application)");
    ExpectEq(Hex(fixed->dwFileSubtype), Hex(0u), "file subtype");

    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT translationBytes = 0;
    Require(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                           reinterpret_cast<void**>(&translations), &translationBytes) != 0,
            "no translation entry");
    ExpectEq(translationBytes, static_cast<UINT>(sizeof(Translation)), "translation entry bytes");
    if (translationBytes >= sizeof(Translation)) {
        ExpectEq(Hex(translations[0].language), Hex(0x0409u), "translation language");
        ExpectEq(translations[0].codePage, 1252, "translation code page");
    }
    for (const wchar_t* key : {L"FileVersion", L"ProductVersion"}) {
        wchar_t* value = nullptr;
        UINT length = 0;
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + key;
        if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length))
            ExpectText(std::wstring(value), L"1.0.0.0", Utf8(key));
        else
            Fail("no string " + Utf8(key) + " in table 040904E4");
    }

    // Then the raw block, for what the API cannot tell: nothing else is in it.
    const auto raw = file.Find(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16));
    Require(raw.has_value(), "no version resource 1");
    std::size_t end = 0;
    const VersionNode root = ParseVersionNode(*raw, 0, end);
    ExpectText(root.Key, L"VS_VERSION_INFO", "version resource root");
    std::vector<std::wstring> sections;
    for (const VersionNode& section : root.Children) {
        sections.push_back(section.Key);
        if (section.Key == L"StringFileInfo") {
            ExpectEq(section.Children.size(), 1u, "string tables");
            for (const VersionNode& table : section.Children) {
                ExpectText(table.Key, L"040904E4", "string table name");
                std::wstring keys;
                for (const VersionNode& entry : table.Children) {
                    keys += entry.Key + L"=" + TextValue(entry) + L";";
                }
                ExpectText(keys, L"FileVersion=1.0.0.0;ProductVersion=1.0.0.0;",
                           "strings of table " + Utf8(table.Key));
            }
        } else if (section.Key == L"VarFileInfo") {
            ExpectEq(section.Children.size(), 1u, "entries of VarFileInfo");
            for (const VersionNode& entry : section.Children) {
                ExpectText(entry.Key, L"Translation", "VarFileInfo entry");
                ExpectEq(entry.Value.size(), 4u, "translation bytes in the raw block");
            }
        }
    }
    std::wstring joined;
    for (const auto& s : sections) joined += s + L";";
    ExpectText(joined, L"StringFileInfo;VarFileInfo;", "sections of the version resource");
}

void CheckIconGroup(const DataFile& file) {
    const auto group = file.Find(L"MAINICON", MAKEINTRESOURCEW(14));
    Require(group.has_value(), "no icon group MAINICON");
    const std::string_view data = *group;
    Require(data.size() >= 6, "icon group MAINICON is truncated");
    ExpectEq(Word(data, 2), 1, "icon group type");
    const std::size_t count = Word(data, 4);
    ExpectEq(count, 5u, "images in MAINICON");
    Require(data.size() >= 6 + count * 14, "icon group MAINICON is truncated");
    const int sizes[] = {256, 48, 32, 24, 16};
    for (std::size_t i = 0; i < count && i < 5; ++i) {
        const std::size_t entry = 6 + i * 14;
        const int width = static_cast<unsigned char>(data[entry]) == 0
                              ? 256
                              : static_cast<unsigned char>(data[entry]);
        const int height = static_cast<unsigned char>(data[entry + 1]) == 0
                               ? 256
                               : static_cast<unsigned char>(data[entry + 1]);
        const std::string which = "MAINICON image " + Str(i + 1);
        ExpectEq(width, sizes[i], which + " width");
        ExpectEq(height, sizes[i], which + " height");
        ExpectEq(Word(data, entry + 6), 32, which + " bits per pixel");
        const WORD id = Word(data, entry + 12);
        const auto image = file.Find(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3));
        if (!image) {
            Fail(which + ": no icon resource " + Str(id));
            continue;
        }
        // A 256-pixel image may be stored as PNG; the others as bitmaps.
        if (image->substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) {
            const auto big = [&](std::size_t at) {
                return static_cast<int>(static_cast<unsigned char>((*image)[at]) << 24 |
                                        static_cast<unsigned char>((*image)[at + 1]) << 16 |
                                        static_cast<unsigned char>((*image)[at + 2]) << 8 |
                                        static_cast<unsigned char>((*image)[at + 3]));
            };
            Require(image->size() > 26, which + ": PNG truncated");
            ExpectEq(big(16), sizes[i], which + " PNG width");
            ExpectEq(big(20), sizes[i], which + " PNG height");
            ExpectEq(static_cast<int>((*image)[24]), 8, which + " PNG bits per channel");
            ExpectEq(static_cast<int>((*image)[25]), 6, which + " PNG colour type (RGBA)");
        } else {
            ExpectEq(static_cast<int>(Dword(*image, 4)), sizes[i], which + " bitmap width");
            ExpectEq(static_cast<int>(Dword(*image, 8)), sizes[i] * 2,
                     which + " bitmap height (with mask)");
            ExpectEq(Word(*image, 14), 32, which + " bitmap bits per pixel");
        }
    }
}

/// One element of a small XML text: its name without a namespace prefix, and its attributes.
struct XmlElement {
    std::string Name;
    std::vector<std::pair<std::string, std::string>> Attributes;
};

std::vector<XmlElement> XmlElements(std::string_view xml) {
    std::vector<XmlElement> elements;
    std::size_t p = 0;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while ((p = xml.find('<', p)) != std::string_view::npos) {
        if (xml.substr(p, 4) == "<!--") {
            const std::size_t end = xml.find("-->", p);
            Require(end != std::string_view::npos, "manifest: unterminated comment");
            p = end + 3;
            continue;
        }
        if (xml.substr(p, 2) == "<?" || xml.substr(p, 2) == "</") {
            p = xml.find('>', p);
            Require(p != std::string_view::npos, "manifest: unterminated tag");
            continue;
        }
        ++p;
        XmlElement element;
        while (p < xml.size() && !isSpace(xml[p]) && xml[p] != '>' && xml[p] != '/')
            element.Name += xml[p++];
        if (const auto colon = element.Name.find(':'); colon != std::string::npos)
            element.Name.erase(0, colon + 1);
        for (;;) {
            while (p < xml.size() && isSpace(xml[p])) ++p;
            Require(p < xml.size(), "manifest: unterminated element " + element.Name);
            if (xml[p] == '>' || xml[p] == '/') break;
            std::string name;
            while (p < xml.size() && xml[p] != '=' && !isSpace(xml[p])) name += xml[p++];
            while (p < xml.size() && (isSpace(xml[p]) || xml[p] == '=')) ++p;
            Require(p < xml.size() && (xml[p] == '"' || xml[p] == '\''),
                    "manifest: attribute " + name + " of " + element.Name + " is not quoted");
            const char quote = xml[p++];
            const std::size_t end = xml.find(quote, p);
            Require(end != std::string_view::npos, "manifest: unterminated attribute " + name);
            element.Attributes.emplace_back(name, std::string(xml.substr(p, end - p)));
            p = end + 1;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

void CheckManifest(const DataFile& file) {
    const auto manifest = file.Find(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    Require(manifest.has_value(), "no manifest (RT_MANIFEST 1)");
    const auto elements = XmlElements(*manifest);

    std::string names;
    for (const XmlElement& e : elements) names += e.Name + ";";
    ExpectEq(names,
             std::string("assembly;dependency;dependentAssembly;assemblyIdentity;trustInfo;"
                         "security;requestedPrivileges;requestedExecutionLevel;"),
             "manifest elements in order");

    // The attributes that matter, exactly; namespace declarations aside.
    auto attributes = [&](const std::string& name) {
        std::string text;
        for (const XmlElement& e : elements) {
            if (e.Name != name) continue;
            for (const auto& [key, value] : e.Attributes)
                if (key.rfind("xmlns", 0) != 0) text += key + "=" + value + ";";
        }
        std::vector<std::string> parts;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find(';', start);
            parts.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        std::sort(parts.begin(), parts.end());
        std::string sorted;
        for (const auto& part : parts) sorted += part + ";";
        return sorted;
    };
    ExpectEq(attributes("assemblyIdentity"),
             std::string("language=*;name=Microsoft.Windows.Common-Controls;"
                         "processorArchitecture=*;publicKeyToken=6595b64144ccf1df;type=win32;"
                         "version=6.0.0.0;"),
             "attributes of the dependency's assemblyIdentity");
    ExpectEq(attributes("requestedExecutionLevel"), std::string("level=asInvoker;uiAccess=false;"),
             "attributes of requestedExecutionLevel");
    ExpectEq(attributes("assembly"), std::string("manifestVersion=1.0;"), "attributes of assembly");
}

std::string ReadWholeFile(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    Require(file != INVALID_HANDLE_VALUE, "cannot open " + Utf8(path));
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

BOOL CALLBACK CollectResourceType(HMODULE, LPWSTR type, LONG_PTR list) {
    reinterpret_cast<std::vector<std::wstring>*>(list)->push_back(
        IS_INTRESOURCE(type) ? L"#" + std::to_wstring(reinterpret_cast<std::uintptr_t>(type))
                             : std::wstring(type));
    return TRUE;
}

/// The resources of an executable, read as data (`argument`: the form description it embeds).
void CaseResources(const Context& c) {
    Require(GetFileAttributesW(c.Exe.c_str()) != INVALID_FILE_ATTRIBUTES,
            Utf8(c.Exe) + " does not exist; build it first");
    const DataFile file(c.Exe);

    std::vector<std::wstring> types;
    EnumResourceTypesW(file.Module(), CollectResourceType, reinterpret_cast<LONG_PTR>(&types));
    std::sort(types.begin(), types.end());
    std::wstring typeList;
    for (const auto& t : types) typeList += t + L";";
    // Icons (3), RCDATA (10), icon groups (14), version (16), manifest (24), and nothing else.
    ExpectText(typeList, L"#10;#14;#16;#24;#3;", "resource types");

    CheckVersionResource(file, c.Exe);
    CheckIconGroup(file);
    CheckManifest(file);

    const auto form = file.Find(L"TFORM1", MAKEINTRESOURCEW(10));
    Require(form.has_value(), "no form description TFORM1 (RCDATA)");
    if (!c.Argument.empty()) {
        const std::string source = ReadWholeFile(WindowsPath(c.Argument));
        Expect(*form == source, "TFORM1 should hold " + Utf8(c.Argument) + " byte for byte (" +
                                    Str(form->size()) + " bytes embedded, " + Str(source.size()) +
                                    " in the file)");
    } else {
        Expect(form->find("object Form1: TForm1") != std::string_view::npos,
               "TFORM1 should describe `object Form1: TForm1`");
    }
}

// ---------------------------------------------------------------------------------------------
// The layer's handling of an exception escaping an event handler (ThrowingApp.exe)

/// The message box the program shows, once it is there.
struct MessageBoxWindow {
    HWND Window = nullptr;
    std::wstring Caption;
    std::wstring Text;
    std::vector<HWND> Buttons;
    HWND IconControl = nullptr;
};

/// A 32-bit top-down DIB of `width` x `height`: rows from the top, one pixel a uint32.
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

/// The pixels of a screen rectangle, top-down, as 0x00RRGGBB.
std::vector<std::uint32_t> ScreenPixels(const RECT& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFO info = TopDown32(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

/// `icon` drawn at its size on a plain `background`, as ScreenPixels gives it.
std::vector<std::uint32_t> IconPixels(HICON icon, int width, int height, std::uint32_t background) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    std::fill(pixels, pixels + width * height, background);
    DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::vector<std::uint32_t> result(pixels, pixels + width * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (auto& p : result) p &= 0xFFFFFF;
    return result;
}

/// Which of the system's message box icons an icon control shows, by comparing what is on the
/// screen with each icon drawn here (Wine hands no icon handle to another process).
std::string ShownSystemIcon(HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    struct Candidate {
        const char* name;
        const wchar_t* id;
    };
    const Candidate candidates[] = {{"error", IDI_ERROR},
                                    {"warning", IDI_WARNING},
                                    {"information", IDI_INFORMATION},
                                    {"question", IDI_QUESTION},
                                    {"application", IDI_APPLICATION}};
    std::string best = "none";
    // Painting may still be under way: look again for a little while.
    WaitUntil(
        [&] {
            const auto shown = ScreenPixels(rect);
            const std::uint32_t background = shown.front();  // the icons' corners are clear
            std::uint64_t bestDistance = UINT64_MAX;
            for (const Candidate& candidate : candidates) {
                const auto drawn =
                    IconPixels(LoadIconW(nullptr, candidate.id), rect.right - rect.left,
                               rect.bottom - rect.top, background);
                std::uint64_t distance = 0;
                for (std::size_t i = 0; i < shown.size(); ++i)
                    for (int shift : {0, 8, 16}) {
                        const int a = static_cast<int>((shown[i] >> shift) & 0xFF);
                        const int b = static_cast<int>((drawn[i] >> shift) & 0xFF);
                        distance += static_cast<std::uint64_t>(std::abs(a - b));
                    }
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = candidate.name;
                }
            }
            return best == std::string("error");
        },
        2000);
    return best;
}

MessageBoxWindow WaitForMessageBox(const Program& program) {
    MessageBoxWindow box;
    Require(WaitUntil([&] {
                for (HWND window : program.OtherTopLevelWindows()) {
                    if (SameText(ClassName(window), L"#32770")) {
                        box.Window = window;
                        return true;
                    }
                }
                return false;
            }),
            "no message box appeared within 5 s");
    box.Caption = WindowText(box.Window);
    for (HWND child : ChildWindows(box.Window)) {
        const std::wstring name = ClassName(child);
        if (SameText(name, L"Button") && IsWindowVisible(child)) box.Buttons.push_back(child);
        if (SameText(name, L"Static")) {
            const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
            if ((style & SS_TYPEMASK) == SS_ICON)
                box.IconControl = child;
            else if (GetDlgCtrlID(child) == 0xFFFF)
                box.Text = WindowText(child);
        }
    }
    return box;
}

void CaseExceptionBox(const Context& c) {
    Program program(c.Exe);
    // The expected caption: the file name up to its first '.', lower case after the first letter.
    std::wstring name = c.Exe.substr(c.Exe.find_last_of(L"\\/") + 1);
    name = name.substr(0, name.find(L'.'));
    CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));

    for (int round = 1; round <= 2; ++round) {
        const std::string when = round == 1 ? "first press" : "second press";
        // Posted: the handler's box is modal, so a sent click would not return until it closed.
        PostMessageW(program.Button(), BM_CLICK, 0, 0);
        const MessageBoxWindow box = WaitForMessageBox(program);
        ExpectText(box.Caption, name, when + ": message box caption");
        ExpectText(box.Text, L"Probe failure.", when + ": message box text");
        ExpectEq(box.Buttons.size(), 1u, when + ": buttons in the message box");
        if (!box.Buttons.empty()) {
            ExpectText(WindowText(box.Buttons[0]), L"OK", when + ": the button");
            ExpectEq(GetDlgCtrlID(box.Buttons[0]), IDOK, when + ": the button's id");
        }
        if (box.IconControl == nullptr) {
            Fail(when + ": the message box shows no icon");
        } else {
            const std::string shown = ShownSystemIcon(box.IconControl);
            Expect(shown == "error", when +
                                         ": the message box should show the error icon, it "
                                         "looks most like the " +
                                         shown + " icon");
        }
        Expect(GetWindow(box.Window, GW_OWNER) == program.Window(),
               when + ": the message box should belong to the main window");
        Expect(!IsWindowEnabled(program.Window()),
               when + ": the main window should be disabled while the box is open (modal)");

        Require(!box.Buttons.empty(), "no button to close the message box with");
        PostMessageW(box.Buttons[0], BM_CLICK, 0, 0);
        Require(WaitUntil([&] { return !IsWindow(box.Window); }),
                when + ": the message box did not close on OK");
        Expect(WaitUntil([&] { return IsWindowEnabled(program.Window()) != 0; }),
               when + ": the main window should be enabled again after OK");
        Expect(program.Running(), when + ": the program should go on after the message box");
    }
    PostMessageW(program.Window(), WM_CLOSE, 0, 0);
    const auto code = program.WaitForExit(10000);
    Expect(code.has_value(), "the program should end when its window is closed");
    if (code) ExpectEq(*code, 0ul, "exit code after the exceptions");
}

// ---------------------------------------------------------------------------------------------
// Not checks: for scripts that look at the window from the X side. Open and Pose leave the
// program running and print "left top width height window" (the window's screen rectangle and
// its handle); Dismiss closes such a window again.

void PrintPlace(const Program& program) {
    RECT outer{};
    GetWindowRect(program.Window(), &outer);
    Print(Str(outer.left) + " " + Str(outer.top) + " " + Str(outer.right - outer.left) + " " +
          Str(outer.bottom - outer.top) + " " +
          Str(reinterpret_cast<std::uintptr_t>(program.Window())));
}

void CaseOpen(const Context& c) {
    Program program(c.Exe);
    PrintPlace(program);
    program.Detach();
}

/// Two presses, and the window grown until it shows every line of the text box.
void CasePose(const Context& c) {
    Program program(c.Exe);
    program.ClickByMessage();
    program.ClickByMessage();
    const HWND memo = program.Memo();
    Send(memo, EM_SETSEL, 0, 0);
    Send(memo, EM_SCROLLCARET);
    auto lastLineBottom = [&] {
        const auto lines = static_cast<int>(Send(memo, EM_GETLINECOUNT));
        const int first = static_cast<short>(HIWORD(Send(memo, EM_POSFROMCHAR, 0)));
        const auto secondIndex = static_cast<WPARAM>(Send(memo, EM_LINEINDEX, 1));
        const int second = static_cast<short>(HIWORD(Send(memo, EM_POSFROMCHAR, secondIndex)));
        return first + lines * (second - first);
    };
    for (int i = 0; i < 40 && lastLineBottom() > ClientRectOf(memo).bottom; ++i) {
        RECT outer{};
        GetWindowRect(program.Window(), &outer);
        SetWindowPos(program.Window(), nullptr, 0, 0, outer.right - outer.left,
                     outer.bottom - outer.top + 4, SWP_NOMOVE | SWP_NOZORDER);
    }
    program.BringToFront();
    PrintPlace(program);
    program.Detach();
}

void CaseDismiss(const Context& c) {
    const auto window =
        reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(c.Argument)));
    Require(IsWindow(window) != 0, "no window " + Utf8(c.Argument));
    PostMessageW(window, WM_CLOSE, 0, 0);
    Require(WaitUntil([&] { return !IsWindow(window); }, 10000), "the window did not close");
}

struct Case {
    const char* name;
    void (*run)(const Context&);
};

constexpr Case kCases[] = {
    {"Startup", CaseStartup},
    {"ClickByMessage", CaseClickByMessage},
    {"ClickByMouse", CaseClickByMouse},
    {"Keyboard", CaseKeyboard},
    {"EditedTable", CaseEditedTable},
    {"TypedBelowTable", CaseTypedBelowTable},
    {"MemoKeys", CaseMemoKeys},
    {"Resize", CaseResize},
    {"LongLine", CaseLongLine},
    {"MemoFont", CaseMemoFont},
    {"Scaling", CaseScaling},
    {"Centred", CaseCentred},
    {"ShowCommand", CaseShowCommand},
    {"Close", CaseClose},
    {"Resources", CaseResources},
    {"ExceptionBox", CaseExceptionBox},
    {"Open", CaseOpen},
    {"Pose", CasePose},
    {"Dismiss", CaseDismiss},
};

int Usage() {
    std::string names;
    for (const Case& c : kCases) names += std::string(" ") + c.name;
    Print("usage: GuiDriver <case> <exe> [argument]\ncases:" + names);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3 || argc > 4) return Usage();
    const std::string name = Utf8(argv[1]);
    const Context context{WindowsPath(argv[2]), argc == 4 ? argv[3] : L""};
    for (const Case& c : kCases) {
        if (name != c.name) continue;
        try {
            c.run(context);
        } catch (const CaseAbort& abort) {
            Fail(std::string(abort.what()) + " (case stopped here)");
        } catch (const std::exception& error) {
            Fail(std::string("unexpected exception: ") + error.what());
        }
        const bool quiet = name == "Open" || name == "Pose" || name == "Dismiss";
        if (!quiet || g_failures != 0) Print((g_failures == 0 ? "PASS " : "FAILED ") + name);
        return g_failures == 0 ? 0 : 1;
    }
    Print("unknown case " + name);
    return Usage();
}
