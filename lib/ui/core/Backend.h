// Backend.h: what a backend supplies to the core components. Exactly one backend is linked into
// an executable; it defines CurrentBackend(). The core decides (line list, tab order, placement,
// font fallback, scaling, the exception barrier); a backend only realises those decisions on
// native objects and reports what the user did through TButton::Click, TForm::ClientResized and
// DeliverEvent (core/Events.h), never letting a C++ exception escape into the platform.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "ui/Controls.h"
#include "ui/Forms.h"

namespace ui {

class ControlImpl {
public:
    ControlImpl() = default;
    ControlImpl(const ControlImpl&) = delete;
    ControlImpl& operator=(const ControlImpl&) = delete;
    virtual ~ControlImpl() = default;

    /// Pixels, in the parent's client coordinates.
    virtual void SetBounds(const TRect& bounds) = 0;
    /// Height already scaled to pixels.
    virtual void SetFont(const TFont& font) = 0;
    virtual void SetTabOrder(int order) = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() const = 0;
    /// Every property has been handed over: create the native object now, once, as it ends up.
    /// Until then a backend may only note what it is told (and answer a text box's text from
    /// its note). Called once: at the end of the control's construction, or, while its form is
    /// read from a description, when the form is loaded; for a form, after its controls.
    virtual void Realize() {}
};

class ButtonImpl : public ControlImpl {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
};

/// Receives the text of a text box piece by piece; returns false to stop reading.
using TextReader = std::function<bool(std::u16string_view piece)>;

/// The text primitives of a multi-line text box. The core builds the line list (TStrings) over
/// them once for every backend. The text is always presented with CR LF line breaks, whatever
/// the native control stores.
class MemoImpl : public ControlImpl {
public:
    /// Length of the whole text in UTF-16 code units.
    virtual std::size_t TextLength() const = 0;
    /// Hands the text to `read` in consecutive pieces from its start, until `read` returns false
    /// or the text ends. A piece is valid only during its call, and `read` must not call into
    /// the control. An empty text gives no piece.
    virtual void ReadText(const TextReader& read) const = 0;
    /// The last `count` code units of the text (all of it when shorter).
    virtual std::u16string TextEnd(std::size_t count) const = 0;
    /// Replaces the whole text.
    virtual void SetText(std::u16string_view text) = 0;
    /// Inserts `text` at the end without an undo record and leaves the caret behind it.
    virtual void AppendText(std::u16string_view text) = 0;

    virtual void SetScrollBars(TScrollStyle scrollBars) = 0;
    virtual void SetWordWrap(bool wordWrap) = 0;
};

class FormImpl : public ControlImpl {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual void SetColor(TColor color) = 0;
    virtual void SetClientSize(int width, int height) = 0;
    /// Height in pixels of the text "0" drawn in `font` (font height already in pixels).
    virtual int ZeroHeight(const TFont& font) = 0;
    /// The order in which Tab visits the form's controls (decided by TForm::TabSequence);
    /// given again whenever it changes.
    virtual void SetTabSequence(std::span<ControlImpl* const> sequence) = 0;
};

class Backend {
public:
    Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;
    virtual ~Backend() = default;

    /// Prepares the platform; called by TApplication::Initialize.
    virtual void Initialize() = 0;
    /// The native window of `form`, created hidden.
    virtual std::unique_ptr<FormImpl> CreateForm(TForm& form) = 0;
    virtual std::unique_ptr<ButtonImpl> CreateButton(TButton& button, FormImpl& parent) = 0;
    virtual std::unique_ptr<MemoImpl> CreateMemo(TMemo& memo, FormImpl& parent) = 0;

    /// Logical pixels per inch of the screen.
    virtual int LogicalDpi() = 0;
    /// Bytes of the embedded resource `name`; throws std::runtime_error naming it when missing.
    virtual std::string LoadResource(std::u16string_view name) = 0;
    /// The executable's file name without its folder, e.g. "FormatProbe.exe".
    virtual std::u16string ExecutableName() = 0;

    /// Shows `mainForm` as the process start-up asks, then dispatches events until it closes.
    /// Throws when the form cannot be shown at all (no native window).
    virtual void Run(TForm& mainForm, bool mainFormOnTaskBar) = 0;
    /// Releases the platform once every form is gone, at the end of TApplication::Run (before
    /// the process ends, while the platform's own static data still exists).
    virtual void Finalize() noexcept {}
    /// Modal message box with an error icon and an OK button.
    virtual void ShowError(std::u16string_view title, std::u16string_view message) noexcept = 0;
};

Backend& CurrentBackend();

}  // namespace ui
