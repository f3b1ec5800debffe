// Win32Backend.cpp: the Win32 backend: factories for the native windows, resources, the event
// loop with dialog-style keyboard navigation, and the error box.
//
// What this backend implements (the list a new backend's author works through):
// - form: top-level window (WS_OVERLAPPEDWINDOW, taskbar button, MAINICON big and small),
//   caption, background colour (named system colours mapped to COLOR_*, looked up when painting
//   so they follow the user's scheme), client size, the height of "0" in a font, the core's tab
//   sequence as z-order (Win32Window.cpp)
// - controls: properties are only noted until Realize; each window is then made once, with its
//   final bounds, styles, font and text
// - button: BUTTON control; a press (mouse, Space, Enter without Shift/Ctrl/Alt while focused)
//   calls TButton::Click; Escape does nothing
// - text box: multi-line EDIT (sunken edge, scroll bars, no wrap, Enter inserts a break, Tab
//   and Shift+Tab leave it, no length limit) and its text primitives (EditBuffer.cpp)
// - fonts: the core chooses the face (ChooseFont); GDI realises and describes it (Win32Fonts.cpp)
// - Tab and Shift+Tab between controls; the focus returns to the control that last had it on
//   every way back to the window (restore, activation, showing again)
// - the start-up show request (maximised, minimised without activation, else normal) and the
//   first placement the core computes (FirstShowPosition) on the primary screen
// - every window procedure runs inside DeliverEvent (the exception barrier)
// - logical dpi, RCDATA resources, the executable's name, the error box (MessageBoxW)
#include <optional>
#include <stdexcept>
#include <string>

#include <windows.h>

#include <commctrl.h>  // after windows.h, which it needs

#include "Backend.h"
#include "Win32Text.h"
#include "Win32Window.h"
#include "ui/Forms.h"
#include "ui/Layout.h"
#include "ui/Text.h"

namespace ui::win32 {
namespace {

bool KeyDown(int key) noexcept {
    return ::GetKeyState(key) < 0;
}

/// Tab and Enter for the controls of `form`; true when the key was used up here.
bool HandleNavigationKey(HWND form, const MSG& msg) {
    if (msg.message != WM_KEYDOWN || (msg.hwnd != form && !::IsChild(form, msg.hwnd))) {
        return false;
    }
    const HWND focus = ::GetFocus();
    const HWND focusedChild = focus != nullptr && ::IsChild(form, focus) ? focus : nullptr;
    switch (msg.wParam) {
        case VK_TAB: {
            // Own navigation rather than the dialog manager's: it would select the whole text
            // of the text box it enters (and read all of it to do so).
            const HWND next =
                ::GetNextDlgTabItem(form, focusedChild, KeyDown(VK_SHIFT) ? TRUE : FALSE);
            if (next != nullptr) ::SetFocus(next);
            return true;
        }
        case VK_RETURN: {
            // A focused push button is pressed by Enter; any other control keeps the key.
            if (focusedChild == nullptr) return false;
            const LRESULT code = ::SendMessageW(focusedChild, WM_GETDLGCODE, 0, 0);
            if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0) return false;
            if (!KeyDown(VK_SHIFT) && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
                ::SendMessageW(form, WM_COMMAND,
                               MAKEWPARAM(::GetDlgCtrlID(focusedChild), BN_CLICKED),
                               reinterpret_cast<LPARAM>(focusedChild));
            }
            return true;
        }
        default:
            return false;
    }
}

/// The show request of the process's start-up information: only "maximised" and "minimised
/// without activation" are kept, every other request opens the window normally.
int StartupShowCommand() noexcept {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    ::GetStartupInfoW(&startup);
    if ((startup.dwFlags & STARTF_USESHOWWINDOW) != 0) {
        if (startup.wShowWindow == SW_SHOWMAXIMIZED) return SW_SHOWMAXIMIZED;
        if (startup.wShowWindow == SW_SHOWMINNOACTIVE) return SW_SHOWMINNOACTIVE;
    }
    return SW_SHOWNORMAL;
}

void PlaceForFirstShow(const TForm& form, HWND window) {
    RECT outer{};
    ::GetWindowRect(window, &outer);
    const ScreenArea screen{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                            ::GetSystemMetrics(SM_XVIRTUALSCREEN),
                            ::GetSystemMetrics(SM_YVIRTUALSCREEN)};
    const std::optional<TPoint> place =
        FirstShowPosition(form, screen, outer.right - outer.left, outer.bottom - outer.top);
    if (!place) return;  // where the system put it
    ::SetWindowPos(window, nullptr, place->X, place->Y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
        const int dpi = screen != nullptr ? ::GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen != nullptr) ::ReleaseDC(nullptr, screen);
        return dpi > 0 ? dpi : 96;
    }

    std::string LoadResource(std::u16string_view name) override {
        const std::u16string key(name);
        const HMODULE module = ::GetModuleHandleW(nullptr);
        const HRSRC info = key.empty() ? nullptr : ::FindResourceW(module, W(key), RT_RCDATA);
        const HGLOBAL loaded = info != nullptr ? ::LoadResource(module, info) : nullptr;
        const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
        if (bytes == nullptr) {
            throw std::runtime_error("resource \"" + Utf16ToUtf8(name, OnMalformed::Replace) +
                                     "\" not found in " +
                                     Utf16ToUtf8(ExecutableName(), OnMalformed::Replace));
        }
        return std::string(static_cast<const char*>(bytes), ::SizeofResource(module, info));
    }

    std::u16string ExecutableName() override {
        std::wstring path(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length =
                ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
            if (length == 0) {
                throw std::runtime_error("cannot read the executable's file name (error " +
                                         std::to_string(::GetLastError()) + ")");
            }
            if (length < path.size()) {
                path.resize(length);
                break;
            }
            path.resize(path.size() * 2);  // cut short: the path is longer than the buffer
        }
        const std::size_t slash = path.find_last_of(L"\\/");
        return FromW(slash == std::wstring::npos ? path : path.substr(slash + 1));
    }

    void Run(TForm& mainForm, bool mainFormOnTaskBar) override {
        auto& window = static_cast<Win32Form&>(mainForm.Impl());
        const HWND handle = window.Handle();
        if (handle == nullptr) {
            // Nothing could be shown: a failed start, never an empty success.
            throw std::runtime_error("the main window has no native window to show");
        }
        window.SetMain(true);
        m_mainWindow = handle;
        if (mainFormOnTaskBar) {
            ::SetWindowLongPtrW(handle, GWL_EXSTYLE,
                                ::GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_APPWINDOW);
        }
        PlaceForFirstShow(mainForm, handle);
        if (TControl* first = mainForm.FirstInTabOrder()) first->SetFocus();

        // Wine never applies the start-up request itself; Windows may apply it to the first
        // showing in its own way. Either way the window ends up as asked here.
        const int show = StartupShowCommand();
        ::ShowWindow(handle, show);
        if ((::IsZoomed(handle) != FALSE) != (show == SW_SHOWMAXIMIZED) ||
            (::IsIconic(handle) != FALSE) != (show == SW_SHOWMINNOACTIVE)) {
            ::ShowWindow(handle, show);
        }
        ::UpdateWindow(handle);
        if (show != SW_SHOWMINNOACTIVE) window.RestoreFocus();

        MSG msg{};
        for (;;) {
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            if (got == 0) break;  // WM_QUIT: the main window is gone
            if (got == -1) {
                throw std::runtime_error("the event loop failed (error " +
                                         std::to_string(::GetLastError()) + ")");
            }
            const HWND form = window.Handle();
            if (form != nullptr &&
                (HandleNavigationKey(form, msg) || ::IsDialogMessageW(form, &msg) != FALSE)) {
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        m_mainWindow = nullptr;
    }

    void ShowError(std::u16string_view title, std::u16string_view message) noexcept override {
        try {
            const std::u16string caption(title);
            const std::u16string text(message);
            const HWND owner = m_mainWindow != nullptr && ::IsWindowVisible(m_mainWindow) != FALSE
                                   ? m_mainWindow
                                   : nullptr;
            // Without a window to be modal to, the box is modal to the whole program.
            const UINT modality = owner != nullptr ? MB_APPLMODAL : MB_TASKMODAL;
            ::MessageBoxW(owner, W(text), W(caption), MB_ICONERROR | MB_OK | modality);
        } catch (...) {
            ::MessageBeep(MB_ICONERROR);  // no memory left for the texts
        }
    }

private:
    HWND m_mainWindow = nullptr;
};

}  // namespace
}  // namespace ui::win32

ui::Backend& ui::CurrentBackend() {
    static win32::Win32Backend backend;
    return backend;
}
