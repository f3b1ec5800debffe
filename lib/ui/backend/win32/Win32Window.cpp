// Win32Window.cpp: the form window, its push buttons and multi-line edit controls.
#include "Win32Window.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include <commctrl.h>

#include "Win32Text.h"
#include "ui/Forms.h"
#include "ui/backend/Errors.h"
#include "ui/backend/Input.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"UiFormWindow";
constexpr UINT_PTR kChildSubclass = 1;

HINSTANCE Instance() noexcept {
    return ::GetModuleHandleW(nullptr);
}

std::runtime_error CreationError(PlatformFailure what) {
    return PlatformError(what, ::GetLastError());
}

// The icon group `name` at the size the system uses in `sizeMetric`; the system's own without one.
HICON ProgramIcon(const std::u16string& name, int sizeMetric) noexcept {
    const int size = ::GetSystemMetrics(sizeMetric);
    auto* icon = static_cast<HICON>(
        ::LoadImageW(Instance(), W(name), IMAGE_ICON, size, size, LR_DEFAULTCOLOR | LR_SHARED));
    return icon != nullptr ? icon : ::LoadIconW(nullptr, IDI_APPLICATION);
}

void RegisterFormClass(WNDPROC procedure) {
    static const bool registered = [procedure] {
        const std::u16string icon(WindowIconResource());
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = Instance();
        windowClass.hIcon = ProgramIcon(icon, SM_CXICON);
        windowClass.hIconSm = ProgramIcon(icon, SM_CXSMICON);
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kFormClass;  // background painted by WM_ERASEBKGND
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    if (!registered) throw CreationError(PlatformFailure::WindowClass);
}

// Every child control window is subclassed: WM_NCDESTROY releases its handle, the core learns
// where the focus went, and the control may look at its messages first. Nothing here throws.
LRESULT CALLBACK ChildProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                UINT_PTR /*id*/, DWORD_PTR data) noexcept {
    auto* child = reinterpret_cast<ChildWindow*>(data);
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, ChildProcedure, kChildSubclass);
        child->Released();
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    // Noted at once, whichever way the focus came: leaving the window does not always say so
    // first (minimising sends no deactivation).
    if (message == WM_SETFOCUS) FocusEntered(child->Control());
    if (child->Takes(message, wParam)) return 0;  // the control may be gone now
    child->Filter(message, wParam);
    const LRESULT result = ::DefSubclassProc(hwnd, message, wParam, lParam);
    // The control may be gone now (a handler the message ran closed the form).
    if (::IsWindow(hwnd) != FALSE &&
        reinterpret_cast<ChildWindow*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA)) == child) {
        child->Filtered(message);
    }
    return result;
}

}  // namespace

// ---- Win32Form ----

Win32Form::Win32Form(TForm& form) : m_form(form) {
    // `form` is still being constructed: nothing of it is read here.
    RegisterFormClass(&Win32Form::Procedure);
    HWND handle = ::CreateWindowExW(
        WS_EX_CONTROLPARENT, kFormClass, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, Instance(), this);
    if (handle == nullptr) throw CreationError(PlatformFailure::Window);
    m_handle.reset(handle);  // its icons are the window class's
    m_created = true;
}

Win32Form::~Win32Form() {
    m_closing = true;
    // reset() forgets the handle before DestroyWindow, so WM_NCDESTROY finds none.
    m_handle.reset();
}

Win32Form* Win32Form::FromHandle(HWND window) noexcept {
    if (window == nullptr ||
        ::GetWindowLongPtrW(window, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(&Procedure)) {
        return nullptr;
    }
    return reinterpret_cast<Win32Form*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK Win32Form::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Form*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The system destroyed the window (closed by the user): nothing left to destroy later.
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        static_cast<void>(self->m_handle.release());
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    return self->OnMessage(hwnd, message, wParam, lParam);
}

// Events go to the core's entry points, which run the exception barrier themselves; the rest
// (painting, colours) calls nothing that throws.
LRESULT Win32Form::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    const bool live = m_created && !m_closing;
    switch (message) {
        case WM_SIZE:
            if (live && wParam != SIZE_MINIMIZED) {
                ClientResized(m_form, LOWORD(lParam), HIWORD(lParam));
            }
            return 0;
        case WM_COMMAND:
            if (live && lParam != 0) {
                // The handler may change the form: nothing is read after Notify.
                if (ChildWindow* child = FindChild(reinterpret_cast<HWND>(lParam))) {
                    child->Notify(HIWORD(wParam));
                }
            }
            return 0;
        case WM_ERASEBKGND: {
            RECT client{};
            ::GetClientRect(hwnd, &client);
            ::FillRect(reinterpret_cast<HDC>(wParam), &client, m_background.Get());
            return 1;
        }
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORSTATIC:
            ::SetBkColor(reinterpret_cast<HDC>(wParam), ResolveColor(m_background.Color()));
            return reinterpret_cast<LRESULT>(m_background.Get());
        case WM_CTLCOLOREDIT:
            if (const ChildWindow* child = FindChild(reinterpret_cast<HWND>(lParam))) {
                if (const HBRUSH brush = child->PrepareColors(reinterpret_cast<HDC>(wParam))) {
                    return reinterpret_cast<LRESULT>(brush);
                }
            }
            break;
        case WM_SYSCOLORCHANGE:
            // Nothing to drop: colours and system brushes are looked up whenever painting. The
            // controls learn of it from their parent only; then everything is painted anew.
            for (const ChildWindow* child : m_children) {
                if (child->Handle() != nullptr) {
                    ::SendMessageW(child->Handle(), WM_SYSCOLORCHANGE, wParam, lParam);
                }
            }
            ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0) {  // not minimised
                if (live) FormActivated(m_form);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            // Every way back (restore, activation, a caption click, showing again) ends here
            // or above: the core puts the focus back on the control that had it last.
            if (live) FormActivated(m_form);
            return 0;
        case WM_CLOSE:
            if (live && !CloseRequested(m_form)) return 0;
            break;
        case WM_ENDSESSION:
            // The session ends: a close request like any other, before the process is ended.
            if (wParam != FALSE && live) ::SendMessageW(hwnd, WM_CLOSE, 0, 0);
            return 0;
        default:
            break;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void Win32Form::SetCaption(std::u16string_view caption) {
    ::SetWindowTextW(Handle(), W(std::u16string(caption)));
}

void Win32Form::SetColor(TColor color) {
    m_background.Set(color);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

void Win32Form::SetClientSize(int width, int height) {
    const HWND handle = Handle();
    if (handle == nullptr) return;
    RECT outer{0, 0, std::max(width, 0), std::max(height, 0)};
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(handle, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(handle, GWL_EXSTYLE));
    ::AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    int outerWidth = outer.right - outer.left;
    int outerHeight = outer.bottom - outer.top;
    const UINT flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(handle, nullptr, 0, 0, outerWidth, outerHeight, flags);
    // A frame drawn otherwise than AdjustWindowRectEx assumed: correct once by what came out.
    RECT client{};
    ::GetClientRect(handle, &client);
    if (client.right != width || client.bottom != height) {
        outerWidth += width - client.right;
        outerHeight += height - client.bottom;
        ::SetWindowPos(handle, nullptr, 0, 0, outerWidth, outerHeight, flags);
    }
}

int Win32Form::MeasureZeroHeight(const TFont& font) {
    const FontHandle realized = CreateUiFont(font);
    return DescribeFont(realized.get()).ZeroHeight;
}

int Win32Form::MeasureCellHeight(const TFont& font) {
    const FontHandle realized = CreateUiFont(font);
    return DescribeFont(realized.get()).CellHeight;
}

void Win32Form::SetMain(bool onTaskBar) {
    if (onTaskBar) {
        ::SetWindowLongPtrW(Handle(), GWL_EXSTYLE,
                            ::GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
    }
}

TSize Win32Form::OuterSize() const {
    RECT outer{};
    ::GetWindowRect(Handle(), &outer);
    return {outer.right - outer.left, outer.bottom - outer.top};
}

void Win32Form::Move(TPoint position) {
    ::SetWindowPos(Handle(), nullptr, position.X, position.Y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Form::Show(ShowState state) {
    const HWND handle = Handle();
    const int show = state == ShowState::Maximized             ? SW_SHOWMAXIMIZED
                     : state == ShowState::MinimizedNoActivate ? SW_SHOWMINNOACTIVE
                                                               : SW_SHOWNORMAL;
    // Wine never applies the start-up request itself; Windows may apply it to the first showing
    // in its own way. Either way the window ends up as asked here.
    ::ShowWindow(handle, show);
    if ((::IsZoomed(handle) != FALSE) != (show == SW_SHOWMAXIMIZED) ||
        (::IsIconic(handle) != FALSE) != (show == SW_SHOWMINNOACTIVE)) {
        ::ShowWindow(handle, show);
    }
    ::UpdateWindow(handle);
}

bool Win32Form::Visible() const noexcept {
    return Handle() != nullptr && ::IsWindowVisible(Handle()) != FALSE;
}

void Win32Form::Activate() {
    ::SetActiveWindow(Handle());
}

void Win32Form::Register(ChildWindow& child) {
    m_children.push_back(&child);
}

void Win32Form::Unregister(ChildWindow& child) noexcept {
    std::erase(m_children, &child);
    std::erase(m_tabSequence, &child);
}

ChildWindow* Win32Form::FindChild(HWND handle) const noexcept {
    if (handle == nullptr) return nullptr;
    // GWLP_USERDATA names the object; it counts only when that object is one of ours.
    auto* child = reinterpret_cast<ChildWindow*>(::GetWindowLongPtrW(handle, GWLP_USERDATA));
    const bool ours = std::find(m_children.begin(), m_children.end(), child) != m_children.end();
    return ours && child->Handle() == handle ? child : nullptr;
}

void Win32Form::SetTabSequence(std::span<ControlImpl* const> sequence) {
    m_tabSequence.clear();
    for (ControlImpl* control : sequence) {
        if (auto* child = dynamic_cast<ChildWindow*>(control)) m_tabSequence.push_back(child);
    }
    ArrangeTabOrder();
}

void Win32Form::ArrangeTabOrder() {
    // Only a window out of place is moved: windows made in tab order are in place already.
    HWND previous = nullptr;
    for (const ChildWindow* child : m_tabSequence) {
        const HWND handle = child->Handle();
        if (handle == nullptr) continue;
        if (::GetWindow(handle, GW_HWNDPREV) != previous) {
            ::SetWindowPos(handle, previous != nullptr ? previous : HWND_TOP, 0, 0, 0, 0,
                           SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
        previous = handle;
    }
}

void Win32Form::FocusChild(HWND child) {
    const HWND handle = Handle();
    if (child != nullptr && handle != nullptr && ::IsWindowVisible(handle) && !::IsIconic(handle) &&
        ::GetActiveWindow() == handle) {
        ::SetFocus(child);
    }
}

// ---- Win32Child ----

template <class Base>
Win32Child<Base>::~Win32Child() {
    m_parent.Unregister(*this);
    Discard();
}

template <class Base>
void Win32Child<Base>::CreateControl(PlatformFailure what, const wchar_t* windowClass,
                                     DWORD exStyle, DWORD style, const std::u16string& text) {
    if (!m_font && m_fontRequest) m_font = CreateUiFont(*m_fontRequest);
    HWND handle = ::CreateWindowExW(exStyle, windowClass, W(text), style, m_bounds.Left,
                                    m_bounds.Top, std::max(m_bounds.Width, 0),
                                    std::max(m_bounds.Height, 0), m_parent.Handle(),
                                    reinterpret_cast<HMENU>(INT_PTR{m_id}), Instance(), nullptr);
    if (handle == nullptr) throw CreationError(what);
    m_handle.reset(handle);
    auto* self = static_cast<ChildWindow*>(this);
    ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    if (::SetWindowSubclass(handle, ChildProcedure, kChildSubclass,
                            reinterpret_cast<DWORD_PTR>(self)) == FALSE) {
        m_handle.reset();
        throw CreationError(PlatformFailure::ControlHook);
    }
    if (m_font) ::SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
}

template <class Base>
void Win32Child<Base>::Discard() noexcept {
    m_handle.reset();
}

template <class Base>
void Win32Child<Base>::SetBounds(const TRect& bounds) {
    m_bounds = bounds;
    if (Handle() == nullptr) return;
    ::MoveWindow(Handle(), bounds.Left, bounds.Top, std::max(bounds.Width, 0),
                 std::max(bounds.Height, 0), TRUE);
}

template <class Base>
void Win32Child<Base>::SetFont(const TFont& font) {
    m_fontRequest = font;
    if (Handle() == nullptr) {
        m_font.reset();  // made with the window: a description sets a font in several steps
        return;
    }
    FontHandle realized = CreateUiFont(font);
    ::SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(realized.get()), TRUE);
    m_font = std::move(realized);  // the old font goes only once the control has let go of it
}

template class Win32Child<ButtonImpl>;
template class Win32Child<MemoImpl>;

// ---- Win32Button ----

Win32Button::Win32Button(TButton& button, Win32Form& parent)
    : Win32Child(parent), m_button(button) {
    m_id = parent.ReserveId();
    parent.Register(*this);
}

Win32Button::~Win32Button() = default;

void Win32Button::SetCaption(const ShownCaption& caption) {
    // In the control's own markup: each '&' shown doubled, one '&' before the character the
    // core underlines.
    m_caption.clear();
    for (std::size_t i = 0; i < caption.Text.size(); ++i) {
        if (i == caption.Underlined) m_caption += u'&';
        if (caption.Text[i] == u'&') m_caption += u'&';
        m_caption += caption.Text[i];
    }
    if (Handle() != nullptr) ::SetWindowTextW(Handle(), W(m_caption));
}

void Win32Button::Realize() {
    if (m_realized) return;
    m_realized = true;
    CreateControl(PlatformFailure::Button, L"BUTTON", 0,
                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, m_caption);
}

void Win32Button::Notify(WORD code) noexcept {
    if (code == BN_CLICKED) ButtonActivated(m_button);
}

bool Win32Button::Takes(UINT message, WPARAM wParam) noexcept {
    switch (message) {
        case WM_KEYDOWN:
        case WM_CHAR:
            // The control would press itself on Space: a press by a key is the core's alone.
            return wParam == VK_SPACE;
        case WM_KEYUP:
            if (m_heldBy != 0 && wParam == m_heldBy) {
                Release();
                // The handler may change the form: nothing of this object is read after it.
                ButtonActivated(m_button);
                return true;
            }
            return wParam == VK_SPACE;
        case WM_KILLFOCUS:
            Release();  // a key holding it down presses nothing once the focus has gone
            return false;
        default:
            return false;
    }
}

void Win32Button::HoldDown(WPARAM virtualKey) noexcept {
    m_heldBy = virtualKey;
    ::SendMessageW(Handle(), BM_SETSTATE, TRUE, 0);
}

void Win32Button::Release() noexcept {
    if (std::exchange(m_heldBy, 0) != 0) ::SendMessageW(Handle(), BM_SETSTATE, FALSE, 0);
}

// ---- Win32Memo ----

Win32Memo::Win32Memo(TMemo& memo, Win32Form& parent) : Win32Child(parent), m_memo(memo) {
    m_id = parent.ReserveId();
    parent.Register(*this);
}

void Win32Memo::Realize() {
    if (m_realized) return;
    m_realized = true;
    Create();
}

Win32Memo::~Win32Memo() {
    m_parent.Unregister(*this);
    Discard();  // while this is still a memo: WM_DESTROY takes the text buffer back
    m_text.Detach();
}

DWORD Win32Memo::Style() const noexcept {
    DWORD style =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
    if (!m_style.WordWrap) style |= ES_AUTOHSCROLL;
    if (m_style.VerticalScrollBar) style |= WS_VSCROLL;
    if (m_style.HorizontalScrollBar) style |= WS_HSCROLL;
    return style;
}

// Own calls into the control: its change notifications are not the user's. Nests.
class Win32Memo::Quiet {
public:
    explicit Quiet(Win32Memo& memo) noexcept : m_memo(memo), m_was(memo.m_quiet) {
        memo.m_quiet = true;
    }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;
    ~Quiet() {
        m_memo.m_quiet = m_was;
        if (!m_was) m_memo.NoteLength();
    }

private:
    Win32Memo& m_memo;
    bool m_was;
};

void Win32Memo::Create() {
    const Quiet quiet(*this);
    m_depth = 0;  // nothing of a window made before is under way
    m_pending = m_pendingWhole = false;
    CreateControl(PlatformFailure::TextBox, L"EDIT", WS_EX_CLIENTEDGE, Style(), u"");
    ::SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);  // 0: as long as memory allows
    m_text.Attach(Handle());                          // with the text kept so far
}

void Win32Memo::SetText(std::u16string_view text) {
    const Quiet quiet(*this);
    m_text.Set(text);
}

void Win32Memo::AppendText(std::u16string_view text) {
    const Quiet quiet(*this);
    m_text.Append(text);
}

AnswerStep Win32Memo::ReplaceRange(std::size_t begin, std::size_t length,
                                   std::u16string_view text) {
    m_answered = true;
    if (m_collecting && begin >= m_collectedAt &&
        begin + length <= m_collectedAt + m_collected.size()) {
        // The answer to the change being reported: put in with it, in one step, afterwards.
        m_collected.replace(begin - m_collectedAt, length, text);
        return AnswerStep::Joined;
    }
    const Quiet quiet(*this);
    m_text.Replace(begin, length, text);
    return AnswerStep::Separate;
}

void Win32Memo::SetCaret(std::size_t position) {
    if (Handle() == nullptr) return;
    const Quiet quiet(*this);
    const auto at = static_cast<WPARAM>(std::min(position, m_text.Length()));
    ::SendMessageW(Handle(), EM_SETSEL, at, static_cast<LPARAM>(at));
    ::SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

void Win32Memo::Recreate() {
    const HWND old = Handle();
    if (old != nullptr && (static_cast<DWORD>(::GetWindowLongPtrW(old, GWL_STYLE)) &
                           (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL)) ==
                              (Style() & (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL))) {
        return;
    }
    const Quiet quiet(*this);
    const std::u16string text = win32::ReadText(Handle());
    const bool hadFocus = Focused();
    Discard();  // WM_DESTROY takes the control's buffer back while it is still attached
    m_text.Detach();
    m_text.Set(text);  // kept until the new control is attached
    Create();
    m_parent.ArrangeTabOrder();
    if (hadFocus) ::SetFocus(Handle());
}

void Win32Memo::SetStyle(const MemoStyle& style) {
    m_style = style;
    if (m_realized) Recreate();
}

void Win32Memo::SetFont(const TFont& font) {
    Win32Child::SetFont(font);
    m_textColor = font.Color;
    if (Handle() != nullptr) ::InvalidateRect(Handle(), nullptr, TRUE);
}

void Win32Memo::Released() noexcept {
    Win32Child::Released();
    m_text.Detach();
}

HBRUSH Win32Memo::PrepareColors(HDC dc) const noexcept {
    ::SetTextColor(dc, ResolveColor(m_textColor));
    ::SetBkColor(dc, ResolveColor(m_background.Color()));
    return m_background.Get();
}

// Every change the user makes (typing, paste, undo, an input method, a drop, assistive
// technology) ends in EN_CHANGE, which says nothing of where; a text set from outside
// (WM_SETTEXT) sends none, and is taken as a change when the message is done. It is bounded from
// the selection before (a..b), the caret after (c) and the lengths: what was put in lies in
// [min(a, c), c) when the caret ends behind it, which every way of putting text in at the
// selection does; it cannot be more than the length gained plus the selection. A change that
// does not fit (more put in than that span holds, a selection left behind, an undo, which
// changes where it once did, a new text set from outside) is reported as the whole text. The
// core decides on what is reported. Cost per message: one EM_GETSEL before the outermost; per
// change: the length, the selection, and a read of the units put in.

void Win32Memo::NoteSelection() noexcept {
    if (Handle() == nullptr) return;
    const bool was = m_quiet;
    m_quiet = true;
    DWORD start = 0;
    DWORD end = 0;
    ::SendMessageW(Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    m_quiet = was;
    m_state.Start = start;
    m_state.End = end;
}

void Win32Memo::NoteLength() noexcept {
    if (Handle() == nullptr) return;
    const bool was = m_quiet;
    m_quiet = true;
    m_state.Length = m_text.Length();
    m_quiet = was;
}

namespace {

// The messages whose change cannot be bounded from the selection: undo (the menu's, Ctrl+Z,
// Alt+Backspace) and a new text set from outside.
bool Unbounded(UINT message, WPARAM wParam) noexcept {
    switch (message) {
        case WM_UNDO:
        case EM_UNDO:
        case WM_SETTEXT:
            return true;
        case WM_CHAR:
            return wParam == 0x1A;  // Ctrl+Z
        case WM_KEYDOWN:
            return wParam == 'Z' && ::GetKeyState(VK_CONTROL) < 0;
        case WM_SYSKEYDOWN:
        case WM_SYSCHAR:
            return wParam == VK_BACK;
        default:
            return false;
    }
}

// The messages that put text in at the selection, or open the context menu whose Paste does
// (a right click, its key, Shift+F10: the menu's command runs inside them, with no message of
// its own).
bool PutsTextIn(UINT message) noexcept {
    switch (message) {
        case WM_CHAR:
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_PASTE:
        case WM_IME_CHAR:
        case WM_IME_STARTCOMPOSITION:
        case EM_REPLACESEL:
        case WM_RBUTTONUP:
        case WM_CONTEXTMENU:
            return true;
        default:
            return false;
    }
}

}  // namespace

void Win32Memo::Filter(UINT message, WPARAM wParam) noexcept {
    if (message == WM_DESTROY) m_text.ReleaseBuffer();
    if (m_quiet) return;
    if (Unbounded(message, wParam)) m_unbounded = true;
    if (m_depth++ == 0) {
        NoteSelection();
        // What the selection holds, for the undo step of a change that replaces it: read only
        // before a message that puts text in.
        m_selected.clear();
        m_selectedKnown = m_state.Start == m_state.End;
        if (!m_selectedKnown && PutsTextIn(message)) {
            const Quiet quiet(*this);
            m_selected = m_text.Slice(m_state.Start, m_state.End);
            m_selectedKnown = true;
        }
    }
    if (message == WM_IME_STARTCOMPOSITION && !m_composing) {
        // What an input method shows while composing is not put in yet (and an answer to it
        // would upset the control's note of where its composition stands): what it leaves
        // once it ends is the change, made where the selection was when it began.
        NoteLength();
        m_composing = true;
        m_composedFrom = m_state;
        m_composedSelected = m_selected;
        m_composedSelectedKnown = m_selectedKnown;
        m_composed = false;
    }
}

void Win32Memo::Filtered(UINT message) noexcept {
    if (m_quiet || m_depth == 0) return;
    if (message == WM_SETTEXT) Changed();  // no EN_CHANGE comes for it
    if (message == WM_IME_ENDCOMPOSITION && m_composing) {
        m_composing = false;
        if (m_composed) {
            m_state = m_composedFrom;
            m_selected = m_composedSelected;
            m_selectedKnown = m_composedSelectedKnown;
            Changed();
        }
    }
    if (--m_depth > 0) return;
    m_unbounded = false;
    ReportPending();
}

void Win32Memo::Notify(WORD code) noexcept {
    if (code != EN_CHANGE || m_quiet || Handle() == nullptr) return;
    Changed();
    if (m_depth == 0) ReportPending();  // no message of the control's under way
}

void Win32Memo::Changed() noexcept {
    if (m_composing) {
        m_composed = true;
        return;
    }
    const State before = m_state;
    NoteSelection();
    NoteLength();
    const State& now = m_state;
    const std::size_t begin = std::min(before.Start, now.Start);
    const std::size_t end = now.Start;
    const auto put = static_cast<long long>(now.Length) - static_cast<long long>(before.Length) +
                     static_cast<long long>(before.End - before.Start);
    const bool bounded =
        !m_unbounded && now.Start == now.End && put <= static_cast<long long>(end - begin);
    if (bounded && begin == end && !m_pending) return;  // only taken out: nothing put in
    // A further change of the same message (an input method's characters one by one) goes on
    // where the last one ended, or the text is reported whole.
    if (!bounded || (m_pending && (m_pendingWhole || begin != m_pendingEnd))) {
        m_pendingWhole = true;
    } else if (!m_pending) {
        m_pendingBegin = begin;
        m_pendingSelectedKnown = m_selectedKnown && begin == before.Start;
        m_pendingSelected = m_selected;
    }
    m_pendingEnd = end;
    m_pending = true;
}

void Win32Memo::ReportPending() noexcept {
    if (!m_pending) return;
    m_pending = false;
    std::size_t begin = 0;
    std::u16string text;
    // What the reported units held before the change, where that is known.
    std::u16string before;
    bool join = false;
    {
        const Quiet quiet(*this);
        if (m_pendingWhole) {
            text = m_text.Slice(0, m_text.Length());
        } else {
            // With a CR just before the change and an LF just after it, which it left as they
            // were: a CR LF the change split, or joined, is reported whole.
            begin = m_pendingBegin;
            const std::size_t from = begin > 0 ? begin - 1 : 0;
            text = m_text.Slice(from, m_pendingEnd + 1);
            const std::size_t put = std::min(m_pendingEnd - begin, text.size() - (begin - from));
            const bool crBefore = from < begin && text.front() == u'\r';
            const bool lfAfter = begin - from + put < text.size() && text.back() == u'\n';
            text = text.substr(crBefore ? 0 : begin - from,
                               (crBefore ? begin - from : 0) + put + (lfAfter ? 1 : 0));
            begin = crBefore ? from : begin;
            join = m_pendingSelectedKnown;
            if (join) {
                before = (crBefore ? u"\r" : u"") + m_pendingSelected + (lfAfter ? u"\n" : u"");
            }
        }
    }
    m_pendingWhole = false;
    // The core's answer comes back through ReplaceRange. The control keeps one undo step,
    // which an answer put in without one would empty: where what the change replaced is known,
    // the answer is collected, and the change made again as taken, in one step, so that an undo
    // takes it back whole and the caret ends behind it.
    m_answered = false;
    m_collecting = join;
    m_collectedAt = begin;
    if (join) m_collected = text;
    TextChanged(m_memo, begin, text);
    if (m_collecting && m_answered && Handle() != nullptr) {
        const Quiet quiet(*this);
        m_text.Replace(begin, text.size(), before);
        ::SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(begin),
                       static_cast<LPARAM>(begin + before.size()));
        ::SendMessageW(Handle(), EM_REPLACESEL, TRUE, TextParam(m_collected));
    }
    m_collecting = false;
    m_collected.clear();
    m_pendingSelected.clear();
    NoteSelection();
}

}  // namespace ui::win32
