// Win32Driver.cpp: the conformance driver of the Win32 backend, in process under Wine: input
// injected with SendInput and handled by the backend's own message handling, results read back
// from the windows (focus, texts, styles, rectangles) and from the message boxes themselves.
#include <windows.h>
// After windows.h, which it needs.
#include <imm.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "../common/Win32Input.h"
#include "Driver.h"
#include "ui/Win32Backend.h"

namespace conformance {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "mingw-w64: wchar_t is UTF-16");

std::u16string FromW(std::wstring_view text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::u16string WindowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return FromW(text);
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

// A key no row uses: pressed after the input of a step, it marks where that input ends.
constexpr WORD kMarkerKey = VK_F24;

/// Reads every message box the program's thread shows and closes it with OK, from a thread of
/// its own: the box's modal loop holds the program's thread until then.
class BoxWatcher {
public:
    explicit BoxWatcher(DWORD thread)
        : m_thread(thread), m_watch([this](const std::stop_token& stop) { Watch(stop); }) {}

    /// A top-level window of the program's thread besides its forms, whose state tells the
    /// box's modality.
    void SetOther(HWND other) { m_other = other; }

    std::vector<Box> Take() {
        const std::lock_guard lock(m_mutex);
        return std::exchange(m_boxes, {});
    }
    /// Boxes seen so far, taken or not.
    int Seen() {
        const std::lock_guard lock(m_mutex);
        return m_seen;
    }

private:
    void Watch(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            HWND box = nullptr;
            EnumThreadWindows(m_thread, FindBox, reinterpret_cast<LPARAM>(&box));
            if (box != nullptr && IsWindowVisible(box) && !m_closed.contains(box)) Close(box);
            Sleep(10);
        }
    }

    static BOOL CALLBACK FindBox(HWND window, LPARAM found) {
        if (ClassOf(window) != L"#32770") return TRUE;
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }

    void Close(HWND box) {
        Box read;
        read.Title = WindowText(box);
        if (const HWND text = GetDlgItem(box, 0xFFFF)) read.Message = WindowText(text);
        read.OwnedByWindow = GetWindow(box, GW_OWNER) != nullptr;
        // Modal to the program: every top-level window of its thread disabled, the other one
        // too (a box modal to its owner disables that window alone).
        read.ModalToProgram = m_other != nullptr && IsWindowEnabled(m_other) == FALSE;
        {
            const std::lock_guard lock(m_mutex);
            m_boxes.push_back(std::move(read));
            ++m_seen;
        }
        m_closed.insert(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }

    DWORD m_thread;
    std::atomic<HWND> m_other = nullptr;
    std::mutex m_mutex;
    std::vector<Box> m_boxes;
    int m_seen = 0;
    std::set<HWND> m_closed;  // handles may come again: only the watcher's thread uses this
    std::jthread m_watch;     // last: stopped and joined first
};

// The backstop of the waits for the program's input to be handled, a window in front and a close
// request to end the event loop, in milliseconds: only a program that never does it reaches it,
// however busy the machine.
constexpr UINT kBackstop = 60000;

// The close Win32Driver::RunLoopUntilClosed asks for, read by its timers' procedures.
struct Closing {
    HWND window = nullptr;
    Driver::CloseWay way = Driver::CloseWay::Window;
    bool timedOut = false;
};
Closing g_closing;

void CALLBACK AskToClose(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    KillTimer(nullptr, id);
    if (g_closing.way == Driver::CloseWay::Window) {
        SendMessageW(g_closing.window, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else {
        // The flag's bit is the sign bit of a 32-bit LPARAM: the same bits, said so.
        const auto logoff = static_cast<LPARAM>(ENDSESSION_LOGOFF);
        if (SendMessageW(g_closing.window, WM_QUERYENDSESSION, 0, logoff) != FALSE) {
            SendMessageW(g_closing.window, WM_ENDSESSION, TRUE, logoff);
        }
    }
}

void CALLBACK EndLoopNotEnded(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    KillTimer(nullptr, id);
    g_closing.timedOut = true;
    PostQuitMessage(1);
}

class Win32Driver final : public Driver {
public:
    Win32Driver() : m_boxes(GetCurrentThreadId()) {
        ui::Application->Initialize();
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"ConformanceOther";
        RegisterClassW(&windowClass);
        m_other = CreateWindowExW(0, L"ConformanceOther", L"other", WS_OVERLAPPEDWINDOW, 900, 700,
                                  200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        m_boxes.SetOther(m_other);
    }
    ~Win32Driver() override { DestroyWindow(m_other); }

    const char* Name() const override { return "Win32"; }

    void Show(ui::TForm& form) override {
        form.ShowAsMain(true, ui::ShowState::Normal);
        BringToFront(ui::win32::WindowOf(form));
    }
    void Settle() override { Pump(); }

    void Focus(ui::TControl& control) override {
        SetFocus(ui::win32::WindowOf(control));
        Pump();
    }
    void Key(ui::Key key, ui::KeyModifiers modifiers) override {
        PressKey(VirtualKey(key), HeldKeys(modifiers));
    }
    void CharacterKey(char character, ui::KeyModifiers modifiers) override {
        // A letter's virtual key is its capital; '[' and ']' are the US layout's OEM keys.
        const WORD key = character == '['   ? VK_OEM_4
                         : character == ']' ? VK_OEM_6
                                            : static_cast<WORD>(character - 'a' + 'A');
        PressKey(key, HeldKeys(modifiers));
    }
    void Type(std::u16string_view text) override { SendAndHandle(win32_input::Typed(text)); }
    void TypeLines(const std::vector<std::u16string>& lines) override {
        // One batch: a step's wait for its input to be handled is most of its time.
        std::vector<INPUT> inputs;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) std::ranges::move(win32_input::Chord(VK_RETURN, {}), back_inserter(inputs));
            std::ranges::move(win32_input::Typed(lines[i]), back_inserter(inputs));
        }
        SendAndHandle(std::move(inputs));
    }
    void Undo() override { PressKey('Z', {VK_CONTROL}); }
    void Click(ui::TButton& button) override {
        RECT rect{};
        GetWindowRect(ui::win32::WindowOf(button), &rect);
        SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        SendAndHandle(win32_input::LeftClick());
    }
    void ResizeClient(ui::TForm& form, int width, int height) override {
        const HWND window = ui::win32::WindowOf(form);
        RECT outer{};
        RECT client{};
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + width - client.right,
                     outer.bottom - outer.top + height - client.bottom,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }
    void LeaveAndReturn(ui::TForm& form) override {
        ShowWindow(m_other, SW_SHOW);
        BringToFront(m_other);
        BringToFront(ui::win32::WindowOf(form));
        ShowWindow(m_other, SW_HIDE);
        Pump();
    }
    void MoveBy(ui::TForm& form, int dx, int dy) override {
        const HWND window = ui::win32::WindowOf(form);
        RECT outer{};
        GetWindowRect(window, &outer);
        SetWindowPos(window, nullptr, outer.left + dx, outer.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Pump();
    }
    void Hide(ui::TForm& form) override {
        ShowWindow(ui::win32::WindowOf(form), SW_HIDE);
        Pump();
    }
    void FrameAfterShowing(ui::TForm& /*form*/, ui::TSize /*frame*/) override {
        // A Win32 window has its frame from creation: nothing frames it later.
        Pump();
    }

    ui::TControl* Focused(ui::TForm& form) override {
        const HWND focus = GetFocus();
        for (const auto& control : form.Controls()) {
            if (focus != nullptr && ui::win32::WindowOf(*control) == focus) return control.get();
        }
        return nullptr;
    }
    std::u16string Text(const ui::TMemo& memo) override {
        return WindowText(ui::win32::WindowOf(memo));
    }
    bool CaretAtEnd(const ui::TMemo& memo) override {
        const HWND edit = ui::win32::WindowOf(memo);
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        const auto length = static_cast<DWORD>(GetWindowTextLengthW(edit));
        return start == length && end == length;
    }
    ui::MemoStyle Style(const ui::TMemo& memo) override {
        const auto style =
            static_cast<DWORD>(GetWindowLongPtrW(ui::win32::WindowOf(memo), GWL_STYLE));
        // A multi-line edit control wraps unless it scrolls sideways.
        return ui::MemoStyle{(style & (ES_AUTOHSCROLL | WS_HSCROLL)) == 0,
                             (style & WS_HSCROLL) != 0, (style & WS_VSCROLL) != 0};
    }
    ui::TRect Bounds(const ui::TControl& control) override {
        const HWND window = ui::win32::WindowOf(control);
        RECT rect{};
        GetWindowRect(window, &rect);
        MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&rect), 2);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }
    ui::TSize ClientSize(const ui::TForm& form) override {
        RECT client{};
        GetClientRect(ui::win32::WindowOf(form), &client);
        return {client.right, client.bottom};
    }
    ui::TPoint OuterPosition(const ui::TForm& form) override {
        RECT outer{};
        GetWindowRect(ui::win32::WindowOf(form), &outer);
        return {outer.left, outer.top};
    }
    std::vector<Box> TakeBoxes() override {
        Pump();
        return m_boxes.Take();
    }
    ui::FontMatch MatchFont(const ui::FontRequest& request) override {
        return ui::win32::MatchFont(ui::TFont{}, request);
    }
    std::u16string FaceOf(const ui::TControl& control) override {
        const auto font =
            reinterpret_cast<HFONT>(SendMessageW(ui::win32::WindowOf(control), WM_GETFONT, 0, 0));
        const HDC screen = GetDC(nullptr);
        const HGDIOBJ previous = SelectObject(screen, font);
        std::array<wchar_t, LF_FACESIZE> face{};
        GetTextFaceW(screen, static_cast<int>(face.size()), face.data());
        SelectObject(screen, previous);
        ReleaseDC(nullptr, screen);
        return FromW(face.data());
    }
    int CharacterHeightOf(const ui::TControl& control) override {
        const auto font =
            reinterpret_cast<HFONT>(SendMessageW(ui::win32::WindowOf(control), WM_GETFONT, 0, 0));
        LOGFONTW described{};
        GetObjectW(font, sizeof(described), &described);
        return described.lfHeight < 0 ? -described.lfHeight : described.lfHeight;
    }
    ui::ShownCaption CaptionOf(const ui::TButton& button) override {
        return DrawnFromMarkup(WindowText(ui::win32::WindowOf(button)));
    }
    bool Active(const ui::TForm& form) override {
        return GetActiveWindow() == ui::win32::WindowOf(form);
    }

    void Paste(std::u16string_view text) override {
        PutOnClipboard(text);
        PressKey('V', {VK_CONTROL});
    }
    void PutOnClipboard(std::u16string_view text) {
        // The clipboard's text, as another program puts it there: NUL-terminated.
        if (OpenClipboard(m_other) == FALSE) throw std::runtime_error("the clipboard is busy");
        EmptyClipboard();
        if (const HGLOBAL memory =
                GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
            auto* units = static_cast<char16_t*>(GlobalLock(memory));
            std::copy(text.begin(), text.end(), units);
            units[text.size()] = u'\0';
            GlobalUnlock(memory);
            if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
        }
        CloseClipboard();
    }
    void CommitInput(std::u16string_view committed) override {
        // The input method's composition, completed: its result goes to the focused window
        // (WM_IME_COMPOSITION, GCS_RESULTSTR), which under Wine the edit control gets as
        // characters (WM_IME_CHAR, then WM_CHAR) after the composition has ended.
        const HWND focus = GetFocus();
        const HIMC context = ImmGetContext(focus);
        const std::u16string text(committed);
        const bool composed =
            ImmSetCompositionStringW(context, SCS_SETSTR, const_cast<char16_t*>(text.c_str()),
                                     static_cast<DWORD>(text.size() * sizeof(char16_t)), nullptr,
                                     0) != FALSE &&
            ImmNotifyIME(context, NI_COMPOSITIONSTR, CPS_COMPLETE, 0) != FALSE;
        ImmReleaseContext(focus, context);
        if (!composed) throw std::runtime_error("the input method took no composition");
        Pump();
    }
    void Drop(ui::TMemo& /*memo*/, std::u16string_view /*text*/) override {}

    // The edit control holds CR LF: its places are the text's own.
    void Select(ui::TMemo& memo, std::size_t anchor, std::size_t caret) override {
        SendMessageW(ui::win32::WindowOf(memo), EM_SETSEL, static_cast<WPARAM>(anchor),
                     static_cast<LPARAM>(caret));
        Pump();
    }
    std::pair<std::size_t, std::size_t> Selection(const ui::TMemo& memo) override {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(ui::win32::WindowOf(memo), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    void ContextMenuPaste(ui::TMemo& memo, std::u16string_view text) override {
        // A right click on the box opens its menu, whose own loop then takes "P" (its Paste)
        // from the input that follows; the paste runs inside the click's message.
        PutOnClipboard(text);
        RECT rect{};
        GetWindowRect(ui::win32::WindowOf(memo), &rect);
        SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        std::vector<INPUT> inputs = win32_input::RightClick();
        std::ranges::move(win32_input::Chord('P', {}), back_inserter(inputs));
        SendAndHandle(std::move(inputs));
    }
    // As another program sends them: no key or click of the user's.
    void SetFromOutside(ui::TMemo& memo, std::u16string_view text) override {
        const std::wstring wide(text.begin(), text.end());
        SendMessageW(ui::win32::WindowOf(memo), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(wide.c_str()));
        Pump();
    }
    void InsertFromOutside(ui::TMemo& memo, std::size_t at, std::u16string_view text) override {
        const HWND edit = ui::win32::WindowOf(memo);
        const std::wstring wide(text.begin(), text.end());
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(at), static_cast<LPARAM>(at));
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
        Pump();
    }
    void Redo() override {}  // the control keeps one step and has no redo (CannotRun)

    std::optional<std::string> CannotRun(std::string_view behaviour,
                                         std::string_view row) override {
        if (behaviour == "FramedLater" && row == kFramedLaterRow) {
            return "a Win32 window has its frame from creation; no window manager frames it "
                   "later, so the frame cannot grow after showing";
        }
        if (behaviour == "ResolutionFallback") {
            return "Windows always tells the screen's logical resolution (LOGPIXELSY); the row "
                   "runs where a backend answers 0 (the headless one told so, the page)";
        }
        if (behaviour == "PutInText" && row.starts_with("dropped")) {
            return "the edit control takes no dropped text: it registers no OLE drop target "
                   "(its window has none under Wine), and an OLE drag cannot be driven in "
                   "process (DoDragDrop runs its own loop on the real mouse)";
        }
        if (behaviour == "PutInText" && row.ends_with("a NUL")) {
            return "a text ends at its NUL on the clipboard (CF_UNICODETEXT) and in the edit "
                   "control: the NUL and what follows it never arrive";
        }
        if (behaviour == "AnswerRedone") {
            return "the edit control keeps one undo step and has no redo (an undo of the undo "
                   "puts it back, which PutInTextUndone's single step covers)";
        }
        return std::nullopt;
    }
    std::optional<fp::KnownFailure> KnownFailure(std::string_view behaviour,
                                                 std::string_view row) override {
        if (behaviour == "Append" &&
            row == "appended rows are no undo step; the user's typing still undoes") {
            return fp::KnownFailure{
                "the typing stayed",
                "the edit control keeps one undo step and empties it when text is put in "
                "without one (EM_REPLACESEL, FALSE): after appended rows nothing is left to "
                "undo"};
        }
        return std::nullopt;
    }

    std::optional<ui::LoopEnd> RunLoopUntilClosed(ui::TForm& form, CloseWay way) override {
        // Asked from a timer the loop dispatches: the close box's SC_CLOSE, or the session's
        // end (WM_QUERYENDSESSION, and WM_ENDSESSION when the program agrees), as the system
        // sends them. A second timer ends a loop the request did not end.
        g_closing = {ui::win32::WindowOf(form), way, false};
        const UINT_PTR close = SetTimer(nullptr, 0, 0, AskToClose);
        const UINT_PTR guard = SetTimer(nullptr, 0, kBackstop, EndLoopNotEnded);
        const ui::LoopEnd end = ui::CurrentBackend().RunLoop(form);
        KillTimer(nullptr, close);
        KillTimer(nullptr, guard);
        if (g_closing.timedOut) return std::nullopt;
        return end;
    }
    bool QuitLeftBehind() override {
        MSG msg;
        return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
    }
    WindowState StateOf(const ui::TForm& form) override {
        const HWND window = ui::win32::WindowOf(form);
        if (window == nullptr || IsWindowVisible(window) == FALSE) return WindowState::Hidden;
        if (IsIconic(window) != FALSE) return WindowState::Minimized;
        if (IsZoomed(window) != FALSE) return WindowState::Maximized;
        return WindowState::Normal;
    }
    void ShowIn(ui::TForm& form, ui::ShowState state) override {
        form.ShowAsMain(true, state);
        Pump();
    }

private:
    static std::vector<WORD> HeldKeys(ui::KeyModifiers modifiers) {
        std::vector<WORD> held;
        if ((modifiers & ui::kShift) != 0) held.push_back(VK_SHIFT);
        if ((modifiers & ui::kCtrl) != 0) held.push_back(VK_CONTROL);
        if ((modifiers & ui::kAlt) != 0) held.push_back(VK_MENU);
        if ((modifiers & ui::kMeta) != 0) held.push_back(VK_LWIN);
        return held;
    }

    static WORD VirtualKey(ui::Key key) {
        switch (key) {
            case ui::Key::Enter:
                return VK_RETURN;
            case ui::Key::Space:
                return VK_SPACE;
            case ui::Key::Escape:
                return VK_ESCAPE;
            case ui::Key::Tab:
                return VK_TAB;
            case ui::Key::Left:
                return VK_LEFT;
            case ui::Key::Right:
                return VK_RIGHT;
            case ui::Key::Up:
                return VK_UP;
            case ui::Key::Down:
                return VK_DOWN;
            case ui::Key::Other:
                break;
        }
        return 'Q';
    }

    void PressKey(WORD key, const std::vector<WORD>& modifiers) {
        SendAndHandle(win32_input::Chord(key, modifiers));
    }

    /// Sends `inputs` and the marker behind them, and handles messages until the marker's
    /// release has come: everything before it has been handled then. A message box's own loop
    /// takes the marker where the input showed one: it has been handled once the box is read.
    void SendAndHandle(std::vector<INPUT> inputs) {
        inputs.push_back(win32_input::Key(kMarkerKey, false));
        inputs.push_back(win32_input::Key(kMarkerKey, true));
        const int boxes = m_boxes.Seen();
        win32_input::Send(std::move(inputs));
        bool marked = false;
        const auto marker = [&](const MSG& msg) {
            if ((msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) ||
                msg.wParam != kMarkerKey) {
                return false;
            }
            marked = msg.message == WM_KEYUP;
            return true;
        };
        Pump(marker, [&] { return marked || m_boxes.Seen() != boxes; });
        Pump(marker);
    }

    /// Handles messages as the event loop would until `done` holds (or the backstop), then until
    /// nothing but timers has come for a while (a control under the mouse pointer tracks it
    /// with a timer of its own, more often than that). `intercept` may take a message before
    /// the backend sees it.
    void Pump(const std::function<bool(const MSG&)>& intercept = nullptr,
              const std::function<bool()>& done = nullptr) {
        const ULONGLONG deadline = GetTickCount64() + kBackstop;
        for (;;) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) continue;  // a main window was closed: not this loop
                if (intercept && intercept(msg)) continue;
                ui::win32::HandleMessage(msg);
            }
            const bool finished = !done || done() || GetTickCount64() >= deadline;
            constexpr DWORD kAllButTimers = QS_ALLINPUT & ~static_cast<DWORD>(QS_TIMER);
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, finished ? 30 : 10, kAllButTimers) ==
                    WAIT_TIMEOUT &&
                finished) {
                return;
            }
        }
    }

    /// Activates `window` and waits until it has held the front, with the focus inside it, for
    /// a while: Wine's late focus changes from the X server would otherwise undo what follows.
    void BringToFront(HWND window) {
        ULONGLONG since = 0;
        const ULONGLONG deadline = GetTickCount64() + kBackstop;
        while (GetTickCount64() < deadline) {
            const bool front = GetForegroundWindow() == window && GetActiveWindow() == window &&
                               (GetFocus() == window || IsChild(window, GetFocus()));
            if (!front) {
                since = 0;
                SetForegroundWindow(window);
            } else if (since == 0) {
                since = GetTickCount64();
            } else if (GetTickCount64() - since >= 200) {
                return;
            }
            Pump();
        }
    }

    BoxWatcher m_boxes;
    HWND m_other = nullptr;
};

}  // namespace

Driver& TheDriver() {
    static Win32Driver driver;
    return driver;
}

}  // namespace conformance
