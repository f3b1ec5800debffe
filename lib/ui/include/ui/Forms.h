// Forms.h: TForm, a top-level window that owns its controls, and TApplication, which owns the
// forms and runs the event loop.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"

namespace ui {

enum class ShowState : std::uint8_t;
enum class ShowRequest : std::uint8_t;
enum class QuitAnswer : std::uint8_t;

/// A top-level window. Owns its child controls; derived classes observe them through fields
/// that the form reader sets (see FormReader.h).
class TForm : public TObject {
public:
    explicit TForm(TApplication& application);
    ~TForm() override;

    TApplication& Application() const noexcept { return m_application; }
    const std::u16string& Name() const noexcept { return m_name; }
    void SetName(std::u16string_view name);

    const std::u16string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::u16string_view caption);
    int ClientWidth() const noexcept { return m_clientWidth; }
    int ClientHeight() const noexcept { return m_clientHeight; }
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    TColor Color() const noexcept { return m_color; }
    void SetColor(TColor color);
    const TFont& Font() const noexcept { return m_font; }
    void SetFont(const TFont& font);
    TPosition Position() const noexcept { return m_position; }
    void SetPosition(TPosition position) { m_position = position; }
    int PixelsPerInch() const noexcept { return m_pixelsPerInch; }
    void SetPixelsPerInch(int ppi) { m_pixelsPerInch = ppi; }
    int TextHeight() const noexcept { return m_textHeight; }
    void SetTextHeight(int height) { m_textHeight = height; }
    /// Stored design position; placement follows Position, so these only round-trip.
    int Left() const noexcept { return m_left; }
    int Top() const noexcept { return m_top; }
    void SetLeft(int left) { m_left = left; }
    void SetTop(int top) { m_top = top; }
    bool OldCreateOrder() const noexcept { return m_oldCreateOrder; }
    void SetOldCreateOrder(bool value) { m_oldCreateOrder = value; }

    /// Creates a child control owned by this form and returns it.
    template <class T>
    T& AddControl() {
        return static_cast<T&>(AdoptControl(std::make_unique<T>(*this)));
    }
    /// Takes ownership of `control`, which must have been created with this form as its parent.
    TControl& AdoptControl(std::unique_ptr<TControl> control);
    const std::vector<std::unique_ptr<TControl>>& Controls() const noexcept { return m_controls; }
    /// The controls in the order Tab visits them: by TabOrder, controls without one (negative)
    /// after all that have one, in the order they were added.
    std::vector<TControl*> TabSequence() const;
    /// The control that gets the focus first: the first of TabSequence.
    TControl* FirstInTabOrder() const;
    /// The control after (or before) `control` in TabSequence, round the end.
    TControl* NextInTabOrder(const TControl& control, bool forward) const;
    /// True when `control` is the last of TabSequence (`forward`) or the first: the next step
    /// that way goes round the end.
    bool TabGoesRound(const TControl& control, bool forward) const noexcept;

    /// Gives `control` the keyboard focus and remembers it as the form's focused control.
    void FocusControl(TControl& control);
    /// The control that had the focus last; the first in tab order until one had it.
    TControl* RememberedFocus() const;
    /// Puts the focus back on RememberedFocus (every way back to the window ends here).
    void RestoreFocus();
    /// The program's main window shown for the first time, or again: placed by Position the
    /// first time only (later showings keep their place), the focus on RememberedFocus, in
    /// `state`. Throws when the platform has no window to show.
    void ShowAsMain(bool onTaskBar, ShowState state);
    /// The window's frame became known after it was shown (a window manager frames a window
    /// only once it is mapped; ui::FrameKnown reports it): a window placed at its first showing
    /// is placed again by the same rule with the outer size it has now, once, before the user
    /// can have moved it.
    void FrameKnown();

    /// Called before the stored properties are read: until Loaded, controls get no native
    /// object and no object a font, so each is created once with every property in place and
    /// the platform realises only the fonts that are used.
    void BeginLoad() noexcept { m_loading = true; }
    bool Loading() const noexcept { return m_loading; }
    /// Called once all stored properties are read: scales to the screen, lays out children and
    /// has the backend create their native objects.
    void Loaded();
    /// The client area changed size (ui::ClientResized reports it): re-applies Align and Anchors.
    void ClientResized(int width, int height);

    FormImpl& Impl() const noexcept { return *m_impl; }
    /// `font` as a backend is handed it: a positive height (the height of a line of text)
    /// resolved to the characters' height in pixels, as the platform measures a line.
    TFont PixelFont(const TFont& font) const;

private:
    friend class TControl;
    friend void FocusEntered(TControl& control) noexcept;
    void ArrangeControls();
    // A control is going away: it is forgotten as the remembered focus.
    void ControlGone(const TControl& control) noexcept;
    // Hands the backend the client size (at once, or when loaded) and lays out the children.
    void ClientSizeChanged();
    // Ends loading: the backend makes the native controls.
    void RealizeControls();
    // Hands the backend the new TabSequence.
    void TabOrderChanged();
    // Moves the window where FirstShowPosition puts it with its outer size now; false when
    // that leaves it where the system puts it (or there is no screen).
    bool PlaceAsFirstShown();

    TApplication& m_application;
    // Declared before m_controls: members die in reverse order, so children go first.
    std::unique_ptr<FormImpl> m_impl;
    std::vector<std::unique_ptr<TControl>> m_controls;
    std::u16string m_name;
    std::u16string m_caption;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    TColor m_color = clBtnFace;
    TFont m_font;
    TPosition m_position = TPosition::poDesigned;
    int m_pixelsPerInch = 96;
    int m_textHeight = 13;
    int m_left = 0;
    int m_top = 0;
    bool m_oldCreateOrder = false;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_placed = false;             // first placement done: later showings keep the place
    bool m_placedBeforeFrame = false;  // placed at first show, its frame not yet known then
    TControl* m_focused = nullptr;     // observes one of m_controls
};

/// The application object: owns the forms, runs the event loop, shows escaped exceptions.
class TApplication : public TObject {
public:
    TApplication();
    ~TApplication() override;

    /// Prepares the platform (common controls and the like). Nothing visible happens.
    void Initialize();
    /// True: the main form is an unowned top-level window with the only taskbar button.
    bool MainFormOnTaskBar = false;

    /// Creates a form of class F, stores it in `ref`; the first one becomes the main form.
    /// When the form cannot be built (e.g. a malformed form description), the error is shown as
    /// HandleException shows it, `ref` stays null and Run ends the process with exit code 1
    /// instead of entering the event loop: a failed start is never reported as success.
    template <class F>
    void CreateForm(F*& ref) {
        ref = nullptr;
        try {
            auto form = std::make_unique<F>(*this);
            F* created = form.get();
            AdoptForm(std::move(form));
            ref = created;
        } catch (...) {
            StartFailed(std::current_exception());
        }
    }
    TForm* MainForm() const noexcept { return m_mainForm; }

    /// Shows the main form and dispatches events until it is closed; then destroys the forms.
    /// After a failed CreateForm it destroys the forms and ends the process with exit code 1.
    void Run();

    /// `form` is closing (ui::CloseRequested): the main window's closing ends the event loop.
    void Closing(const TForm& form);

    /// Shows the message of an exception that escaped an event handler (modal, error icon, OK),
    /// captioned with Title(). Never throws.
    void HandleException(const std::exception& error) noexcept;
    void HandleException(std::exception_ptr error) noexcept;
    /// The executable's file name (ExecutableFileName) up to its first '.', lower case after
    /// the first character.
    std::u16string Title() const;
    /// Shows `message` in the program's error box: captioned `title`, modal to the main form
    /// while it is shown (its owner), else to the whole program; the error sound where no box
    /// can be shown. Once the box has closed (and no other is open), its owner is the active
    /// window again with the focus on the control that had it. Never throws.
    void ShowErrorBox(std::u16string_view title, std::u16string_view message) noexcept;

private:
    void AdoptForm(std::unique_ptr<TForm> form);
    void StartFailed(std::exception_ptr error) noexcept;
    // Destroys the forms and releases the platform; a failed start ends the process.
    void Finish(bool failed);

    friend class TForm;
    friend QuitAnswer QuitSignalled(TForm& mainForm) noexcept;
    std::vector<std::unique_ptr<TForm>> m_forms;
    TForm* m_mainForm = nullptr;
    // The form last shown as the main window (ShowAsMain): the error box's owner while shown.
    TForm* m_shownMain = nullptr;
    bool m_startFailed = false;
    bool m_quitSignalled = false;  // the running loop had a quit signal: a next one ends it
};

/// The program's application object.
extern TApplication* const Application;

/// The window state for the show request a process was started with: maximised and minimised
/// without activation are kept, every other request opens the window normally.
ShowState ShowStateFor(ShowRequest request) noexcept;

/// The caption rule for a file name: "DataTool.exe" -> "Datatool".
std::u16string TitleFromFileName(std::u16string_view fileName);
/// The message box text for an exception message: '.' added when the last character's code is
/// above '.'.
std::u16string ExceptionBoxText(std::u16string_view message);

}  // namespace ui
