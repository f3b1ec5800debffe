// Backend.h: what a backend supplies to the core components. Exactly one backend is linked into
// an executable; it defines CurrentBackend(). Backends call back into the core through
// TButton::Click, TForm::ClientResized and TApplication::HandleException, and never let a C++
// exception escape into the platform.
#pragma once

#include <memory>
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
};

class ButtonImpl : public ControlImpl {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
};

class MemoImpl : public ControlImpl {
public:
    virtual TStrings& Lines() = 0;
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
    virtual void Run(TForm& mainForm, bool mainFormOnTaskBar) = 0;
    /// Modal message box with an error icon and an OK button.
    virtual void ShowError(std::u16string_view title, std::u16string_view message) noexcept = 0;
};

Backend& CurrentBackend();

}  // namespace ui
