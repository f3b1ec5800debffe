// Win32Window.h: owns the HWNDs behind a TForm, a TButton and a TMemo.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include <windows.h>

#include "EditBuffer.h"
#include "Win32Fonts.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Errors.h"

namespace ui::win32 {

/// Owns one HWND; DestroyWindow runs exactly once. When the system destroys the window first,
/// WM_NCDESTROY releases the handle so that nothing is destroyed twice.
struct WindowDeleter {
    void operator()(HWND handle) const noexcept { ::DestroyWindow(handle); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

class Win32Form;

/// What a form needs from its child windows.
class ChildWindow {
public:
    ChildWindow() = default;
    ChildWindow(const ChildWindow&) = delete;
    ChildWindow& operator=(const ChildWindow&) = delete;
    virtual ~ChildWindow() = default;

    virtual HWND Handle() const noexcept = 0;
    /// The core's control behind this window.
    virtual TControl& Control() const noexcept = 0;
    /// A WM_COMMAND notification sent by this child to the form.
    virtual void Notify(WORD code) noexcept = 0;
    /// A message for the child, before the control's own procedure.
    virtual void Filter(UINT message, WPARAM wParam) noexcept = 0;
    /// True when `message` is handled here and the control's own procedure never sees it. What
    /// it runs may destroy the control: nothing of it is read afterwards.
    virtual bool Takes(UINT /*message*/, WPARAM /*wParam*/) noexcept { return false; }
    /// The core answered a key press with a press (KeyAnswer::Press): shown down until
    /// `virtualKey` is released, and pressed then.
    virtual void HoldDown(WPARAM /*virtualKey*/) noexcept {}
    /// The control's own procedure has handled `message` (not called once the window is gone).
    virtual void Filtered(UINT /*message*/) noexcept {}
    /// The system has destroyed the window.
    virtual void Released() noexcept = 0;
    virtual Win32Form& Form() const noexcept = 0;
    /// Colours for WM_CTLCOLOR*, looked up now: sets the text and background colours of `dc`
    /// and returns the background brush, or nullptr where the form's own colours apply.
    virtual HBRUSH PrepareColors(HDC /*dc*/) const noexcept { return nullptr; }
};

/// The top-level window of a TForm.
class Win32Form final : public FormImpl {
public:
    explicit Win32Form(TForm& form);
    ~Win32Form() override;

    /// The form whose window is `window`, or nullptr when it is none of the program's forms.
    static Win32Form* FromHandle(HWND window) noexcept;

    HWND Handle() const noexcept { return m_handle.get(); }

    void SetFont(const TFont& /*font*/) override {}           // the controls get their own
    void SetNames(const ControlNames& /*names*/) override {}  // read out by its caption
    void SetCaption(std::u16string_view caption) override;
    void SetColor(TColor color) override;
    void SetClientSize(int width, int height) override;
    int MeasureZeroHeight(const TFont& font) override;
    int MeasureCellHeight(const TFont& font) override;
    void SetTabSequence(std::span<ControlImpl* const> sequence) override;
    /// The controls' windows exist now: put them in tab order.
    void Realize() override { ArrangeTabOrder(); }

    bool CanShow() const noexcept override { return Handle() != nullptr; }
    void SetMain(bool onTaskBar) override;
    TSize OuterSize() const override;
    void Move(TPoint position) override;
    void Show(ShowState state) override;
    bool Visible() const noexcept override;
    void Activate() override;

    /// A control id for a new child window, clear of the ids the dialog manager sends.
    int ReserveId() noexcept { return m_nextId++; }
    /// Child windows register for command routing and tab order.
    void Register(ChildWindow& child);
    void Unregister(ChildWindow& child) noexcept;
    /// Puts the children's windows in z-order by the tab sequence, which accessibility follows.
    /// Again after a child's window was made anew.
    void ArrangeTabOrder();
    /// Gives `child` the focus now where the window is active; otherwise the core gives it
    /// again when the window is activated (ui::FormActivated).
    void FocusChild(HWND child);
    /// The child window registered under `handle`, or nullptr.
    ChildWindow* FindChild(HWND handle) const noexcept;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept;

    TForm& m_form;
    ColorBrush m_background{clBtnFace};
    std::vector<ChildWindow*> m_children;
    std::vector<ChildWindow*> m_tabSequence;
    int m_nextId = 100;      // IDOK and IDCANCEL come from the dialog manager, not from a child
    bool m_created = false;  // no calls into the core before CreateWindowExW returned
    bool m_closing = false;  // the core object is going away: no more calls into it
    WindowHandle m_handle;   // last: destroyed first
};

/// A child control window: handle, font, tab order and focus shared by button and memo. Until
/// Realize the window does not exist: bounds and font are only noted, and the window is then
/// created once with them.
template <class Base>
class Win32Child : public Base, public ChildWindow {
public:
    HWND Handle() const noexcept override { return m_handle.get(); }
    Win32Form& Form() const noexcept override { return m_parent; }
    void Released() noexcept override { static_cast<void>(m_handle.release()); }
    void Filter(UINT /*message*/, WPARAM /*wParam*/) noexcept override {}

    void SetBounds(const TRect& bounds) override;
    void SetFont(const TFont& font) override;
    void SetFocus() override { m_parent.FocusChild(Handle()); }
    // The standard controls have no name property of their own: a button is read out by its
    // caption; naming a text box would need an accessibility server of the program's.
    void SetNames(const ControlNames& /*names*/) override {}
    bool Focused() const override { return Handle() != nullptr && ::GetFocus() == Handle(); }

protected:
    explicit Win32Child(Win32Form& parent) : m_parent(parent) {}
    ~Win32Child() override;
    /// Creates the control window with the bounds and font given so far and hooks it up.
    /// `what` names it in the error when it cannot be made.
    void CreateControl(PlatformFailure what, const wchar_t* windowClass, DWORD exStyle, DWORD style,
                       const std::u16string& text);
    /// Destroys the control window now (to create it anew with other styles).
    void Discard() noexcept;

    Win32Form& m_parent;
    int m_id = 0;
    bool m_realized = false;
    TRect m_bounds;
    std::optional<TFont> m_fontRequest;  // realised when the window is created
    FontHandle m_font;                   // outlives the window that uses it
    WindowHandle m_handle;
};

class Win32Button final : public Win32Child<ButtonImpl> {
public:
    Win32Button(TButton& button, Win32Form& parent);
    ~Win32Button() override;
    TControl& Control() const noexcept override { return m_button; }
    void SetCaption(const ShownCaption& caption) override;
    void Realize() override;
    void Notify(WORD code) noexcept override;
    bool Takes(UINT message, WPARAM wParam) noexcept override;
    void HoldDown(WPARAM virtualKey) noexcept override;

private:
    void Release() noexcept;

    TButton& m_button;
    std::u16string m_caption;  // in the control's own markup
    WPARAM m_heldBy = 0;       // the key holding the button down for the core's press; 0: none
};

class Win32Memo final : public Win32Child<MemoImpl> {
public:
    Win32Memo(TMemo& memo, Win32Form& parent);
    ~Win32Memo() override;
    TControl& Control() const noexcept override { return m_memo; }
    LineBreakStorage Storage() const noexcept override { return LineBreakStorage::CrLf; }
    std::size_t TextLength() const override { return m_text.Length(); }
    void ReadText(const TextReader& read) const override { m_text.Read(read); }
    std::u16string TextEnd(std::size_t count) const override { return m_text.End(count); }
    void SetText(std::u16string_view text) override;
    void AppendText(std::u16string_view text) override;
    AnswerStep ReplaceRange(std::size_t begin, std::size_t length,
                            std::u16string_view text) override;
    void SetCaret(std::size_t position) override;
    void SetStyle(const MemoStyle& style) override;
    void SetFont(const TFont& font) override;
    void Realize() override;
    void Notify(WORD code) noexcept override;
    void Filter(UINT message, WPARAM wParam) noexcept override;
    void Filtered(UINT message) noexcept override;
    void Released() noexcept override;
    HBRUSH PrepareColors(HDC dc) const noexcept override;

private:
    // The selection and the text's length, as the control has them.
    struct State {
        std::size_t Start = 0;
        std::size_t End = 0;
        std::size_t Length = 0;
    };
    // Own calls into the control: nothing they change is the user's, nothing is noted.
    class Quiet;

    DWORD Style() const noexcept;
    void Create();
    /// Edit controls take scroll and wrap styles only when created: make the window anew.
    void Recreate();
    void NoteSelection() noexcept;
    void NoteLength() noexcept;
    // EN_CHANGE from the user: bounds what was put in, reported when the message that made it
    // has been handled (the control has finished the change then).
    void Changed() noexcept;
    void ReportPending() noexcept;

    TMemo& m_memo;
    MemoStyle m_style;
    TColor m_textColor = clWindowText;  // resolved when painting
    ColorBrush m_background{clWindow};
    EditBuffer m_text;
    State m_state;             // as before the change being made
    int m_depth = 0;           // the control's messages being handled, one inside another
    bool m_quiet = false;      // inside an own call
    bool m_unbounded = false;  // a change being handled cannot be bounded (an undo)
    bool m_composing = false;  // an input method is composing in the control
    bool m_composed = false;   // ... and has changed the text
    State m_composedFrom;      // as before the composition began
    std::u16string m_composedSelected;
    bool m_composedSelectedKnown = false;
    // What the selection held before the message being handled, where it is known.
    std::u16string m_selected;
    bool m_selectedKnown = false;
    // ... and before the pending change: an answer to it is made part of the change's one
    // undo step (m_answered: the core answered).
    std::u16string m_pendingSelected;
    bool m_pendingSelectedKnown = false;
    bool m_answered = false;
    // While a change is reported: the core's answer, put into the change's text here.
    bool m_collecting = false;
    std::size_t m_collectedAt = 0;
    std::u16string m_collected;
    // The span the user's changes put text in, in the text as it is now; whole: the text.
    bool m_pending = false;
    bool m_pendingWhole = false;
    std::size_t m_pendingBegin = 0;
    std::size_t m_pendingEnd = 0;
};

}  // namespace ui::win32
