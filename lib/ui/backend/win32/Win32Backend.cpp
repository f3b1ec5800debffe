// Win32Backend.cpp: the Win32 backend: factories for the native windows, the screen, the start-up
// show request, resources, the event loop that reports keys to the core, and the error box.
//
// What this backend implements (the list a new backend's author works through):
// - form: top-level window (WS_OVERLAPPEDWINDOW, the icon group the core names, big and small),
//   caption, background colour (named system colours mapped to COLOR_*, looked up when painting
//   so they follow the user's scheme), client size, the height of "0" in a font, the core's
//   tab sequence as z-order; as the main window a task bar button (WS_EX_APPWINDOW); the end of
//   the event loop when the core asks (WM_QUIT); outer size, move, show in a state, activate
//   (Win32Window.cpp)
// - controls: properties are only noted until Realize; each window is then made once, with its
//   final bounds, styles, font and text; focus put on a control where its window is active
// - button: BUTTON control with the caption as the core shows it (in the control's '&' markup);
//   mouse presses reported as activations; it acts on no key of its own: a press by a key is
//   the core's answer, shown down (BM_SETSTATE) until the key's release
// - text box: multi-line EDIT (sunken edge, the core's scroll bars and wrap, Enter inserts a
//   break, no length limit) and its text primitives, CR LF breaks (EditBuffer.cpp)
// - fonts: the core chooses the face (ChooseFont) and decides fixed pitch from advances that
//   GDI measures here (Win32Fonts.cpp)
// - raw events reported to the core (ui/backend/Input.h): every key pressed in a control, with
//   Shift, Ctrl, Alt and the logo key and the character it types (the answer carried out here:
//   handed on, a plain line break, or dropped with its character; no dialog manager), BN_CLICKED,
//   every change the user makes to a text box's text (EN_CHANGE, bounded from the selection and
//   the lengths, with a CR before it and an LF after it; WM_SETTEXT from outside, which sends
//   none; the core's answer joined to the control's one undo step by making the change again as
//   taken, Win32Window.cpp), WM_SIZE, a control's WM_SETFOCUS, the form's WM_ACTIVATE and
//   WM_SETFOCUS on every way back,
//   WM_CLOSE and the session's end (WM_ENDSESSION) as close requests; the window procedures call
//   only those entry points and nothing that throws
// - the screen's metrics, the start-up show request (STARTUPINFO), logical dpi, RCDATA
//   resources, the executable's path, the error box (MessageBoxW, modal to its owner or to the
//   whole program as the core says) and the error sound
#include <optional>
#include <stdexcept>
#include <string>

#include <windows.h>

#include <commctrl.h>  // after windows.h, which it needs

#include "Win32Text.h"
#include "Win32Window.h"
#include "ui/Forms.h"
#include "ui/Layout.h"
#include "ui/Win32Backend.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Errors.h"
#include "ui/backend/Input.h"

namespace ui::win32 {
namespace {

Key KeyOf(WPARAM virtualKey) noexcept {
    switch (virtualKey) {
        case VK_RETURN:  // the keypad's Enter too (an extended key of the same code)
            return Key::Enter;
        case VK_SPACE:
            return Key::Space;
        case VK_ESCAPE:
            return Key::Escape;
        case VK_TAB:
            return Key::Tab;
        case VK_LEFT:
            return Key::Left;
        case VK_RIGHT:
            return Key::Right;
        case VK_UP:
            return Key::Up;
        case VK_DOWN:
            return Key::Down;
        default:
            return Key::Other;
    }
}

// The character `virtualKey` types without Shift in the keyboard layout (letters in upper
// case); 0 for none and for a dead key.
char32_t CharacterOf(WPARAM virtualKey) noexcept {
    const UINT mapped = ::MapVirtualKeyW(static_cast<UINT>(virtualKey), MAPVK_VK_TO_CHAR);
    return (mapped & 0x80000000U) != 0 ? 0 : static_cast<char32_t>(mapped & 0xFFFFU);
}

// The modifiers held when the message was taken from the queue.
KeyModifiers HeldModifiers() noexcept {
    KeyModifiers held = 0;
    if (::GetKeyState(VK_SHIFT) < 0) held |= kShift;
    if (::GetKeyState(VK_CONTROL) < 0) held |= kCtrl;
    if (::GetKeyState(VK_MENU) < 0) held |= kAlt;
    if (::GetKeyState(VK_LWIN) < 0 || ::GetKeyState(VK_RWIN) < 0) held |= kMeta;
    return held;
}

bool IsModifier(WPARAM virtualKey) noexcept {
    switch (virtualKey) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_LWIN:
        case VK_RWIN:
            return true;
        default:
            return false;
    }
}

// The control of one of the program's forms that `window` is, or nullptr.
ChildWindow* ControlOf(HWND window) noexcept {
    Win32Form* form = Win32Form::FromHandle(::GetParent(window));
    return form != nullptr ? form->FindChild(window) : nullptr;
}

// A key pressed in one of the program's controls: reported, and the answer carried out. False
// when the message is no key press there.
bool DeliverKey(const MSG& msg) noexcept {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    ChildWindow* control = ControlOf(msg.hwnd);
    if (control == nullptr) return false;
    if (IsModifier(msg.wParam)) {
        // Alt shows the mnemonics' underlines (and focus rectangles) from now on, where the
        // user's settings hide them until the keyboard is used.
        if (msg.wParam == VK_MENU) {
            ::SendMessageW(::GetParent(msg.hwnd), WM_CHANGEUISTATE,
                           MAKEWPARAM(UIS_CLEAR, UISF_HIDEACCEL | UISF_HIDEFOCUS), 0);
        }
        return false;
    }
    const Key key = KeyOf(msg.wParam);
    const char32_t character = key == Key::Other ? CharacterOf(msg.wParam) : 0;
    // The handler the key runs may destroy the control: its window is read first.
    const HWND window = control->Handle();
    switch (KeyPressed(control->Control(), key, HeldModifiers(), character)) {
        case KeyAnswer::Native:
            // The control's own (a button acts on none: ChildWindow::Takes).
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            break;
        case KeyAnswer::Press:
            // Shown down, pressed on the key's release; no character of the key follows.
            if (ControlOf(window) == control) control->HoldDown(msg.wParam);
            break;
        case KeyAnswer::LineBreak:
            // Enter as the control takes it without modifiers: with ES_WANTRETURN, a CR
            // character breaks the line (Ctrl+Enter would otherwise type LF).
            if (::IsWindow(window) != FALSE) ::SendMessageW(window, WM_CHAR, VK_RETURN, msg.lParam);
            break;
        case KeyAnswer::Consumed:
            // Not translated: no character of the key follows to the control.
            break;
    }
    return true;
}

ShowRequest ShowRequestOf(WORD showCommand) noexcept {
    switch (showCommand) {
        case SW_HIDE:
            return ShowRequest::Hidden;
        case SW_SHOWNORMAL:
        case SW_SHOW:
        case SW_RESTORE:
            return ShowRequest::Normal;
        case SW_SHOWMAXIMIZED:
            return ShowRequest::Maximized;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
        case SW_FORCEMINIMIZE:
            return ShowRequest::Minimized;
        case SW_SHOWMINNOACTIVE:
            return ShowRequest::MinimizedNoActivate;
        case SW_SHOWDEFAULT:
            return ShowRequest::None;  // "as the start-up asks": it asks nothing more
        default:
            return ShowRequest::Other;  // shown without activation
    }
}

class Win32Backend final : public Backend {
public:
    void Initialize() override {
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof(controls);
        controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
        ::InitCommonControlsEx(&controls);
    }

    std::unique_ptr<FormImpl> CreateForm(TForm& form) override {
        return std::make_unique<Win32Form>(form);
    }

    std::unique_ptr<ButtonImpl> CreateButton(TButton& button, FormImpl& parent) override {
        return std::make_unique<Win32Button>(button, static_cast<Win32Form&>(parent));
    }

    std::unique_ptr<MemoImpl> CreateMemo(TMemo& memo, FormImpl& parent) override {
        return std::make_unique<Win32Memo>(memo, static_cast<Win32Form&>(parent));
    }

    int LogicalDpi() override {
        const HDC screen = ::GetDC(nullptr);
        if (screen == nullptr) return 0;
        const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
        ::ReleaseDC(nullptr, screen);
        return dpi;
    }

    std::optional<ScreenArea> PrimaryScreen() override {
        const int width = ::GetSystemMetrics(SM_CXSCREEN);
        const int height = ::GetSystemMetrics(SM_CYSCREEN);
        if (width <= 0 || height <= 0) return std::nullopt;
        return ScreenArea{width, height, ::GetSystemMetrics(SM_XVIRTUALSCREEN),
                          ::GetSystemMetrics(SM_YVIRTUALSCREEN)};
    }

    ShowRequest StartupShowRequest() override {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        ::GetStartupInfoW(&startup);
        if ((startup.dwFlags & STARTF_USESHOWWINDOW) == 0) return ShowRequest::None;
        return ShowRequestOf(startup.wShowWindow);
    }

    std::optional<std::string> FindResource(std::u16string_view name) override {
        if (name.empty()) return std::nullopt;
        const std::u16string key(name);
        const HMODULE module = ::GetModuleHandleW(nullptr);
        const HRSRC info = ::FindResourceW(module, W(key), RT_RCDATA);
        const HGLOBAL loaded = info != nullptr ? ::LoadResource(module, info) : nullptr;
        const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
        if (bytes == nullptr) return std::nullopt;
        return std::string(static_cast<const char*>(bytes), ::SizeofResource(module, info));
    }

    std::u16string ExecutablePath() override {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) {
                throw PlatformError(PlatformFailure::ExecutableName, ::GetLastError());
            }
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
        }
        return FromW(path);
    }

    LoopEnd RunLoop(TForm& /*mainForm*/) override {
        MSG msg{};
        for (;;) {
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) break;  // WM_QUIT: the main window is gone
            if (got == -1) {
                throw PlatformError(PlatformFailure::EventLoop, ::GetLastError());
            }
            HandleMessage(msg);
        }
        return LoopEnd::Closed;
    }

    // WM_QUIT ends RunLoop's GetMessage once the message being handled returns.
    void EndLoop() override { ::PostQuitMessage(0); }

    BoxEnd ShowMessageBox(FormImpl* owner, BoxModality modality, std::u16string_view title,
                          std::u16string_view message) override {
        const std::u16string caption(title);
        const std::u16string text(message);
        // Modal to its owner: that window alone is disabled while the box is up. Task-modal:
        // every top-level window of the thread is, which the system does only for a box
        // without an owner.
        const bool toOwner = modality == BoxModality::Owner && owner != nullptr;
        const HWND window = toOwner ? static_cast<Win32Form*>(owner)->Handle() : nullptr;
        const UINT modal = toOwner ? MB_APPLMODAL : MB_TASKMODAL;
        if (::MessageBoxW(window, W(text), W(caption), MB_ICONERROR | MB_OK | modal) == 0) {
            throw PlatformError(PlatformFailure::MessageBox, ::GetLastError());
        }
        return BoxEnd::Closed;
    }

    void Beep() noexcept override { ::MessageBeep(MB_ICONERROR); }
};

}  // namespace

void HandleMessage(const MSG& msg) noexcept {
    if (DeliverKey(msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
}

HWND WindowOf(const TForm& form) noexcept {
    return static_cast<const Win32Form&>(form.Impl()).Handle();
}

HWND WindowOf(const TControl& control) noexcept {
    const auto* child = dynamic_cast<const ChildWindow*>(&control.Impl());
    return child != nullptr ? child->Handle() : nullptr;
}

}  // namespace ui::win32

ui::Backend& ui::CurrentBackend() {
    static win32::Win32Backend backend;
    return backend;
}
