// Driver.h: what each backend's conformance driver does. The tables in Conformance.cpp run
// against every backend through one of these: a driver injects the user's input the platform's
// own way (so the backend's translation of raw events is what a row checks) and reads results
// back the platform's way (the native objects, not the core's notes).
//
// Each test executable links the tables, one driver file that defines TheDriver(), the
// program's modules and one backend. It embeds the program's description as TFORM1 and a
// description that fails to load as TBROKENFORM (see CMakeLists.txt).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../common/KnownFailure.h"
#include "Unit1.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Layout.h"
#include "ui/backend/Backend.h"
#include "ui/backend/FontMatch.h"
#include "ui/backend/Input.h"

// How GoogleTest shows the layer's geometry in a failure.
namespace ui {
inline void PrintTo(const TSize& size, std::ostream* out) {
    *out << size.Width << " x " << size.Height;
}
inline void PrintTo(const TPoint& point, std::ostream* out) {
    *out << point.X << ", " << point.Y;
}
inline void PrintTo(const TRect& rect, std::ostream* out) {
    *out << rect.Left << ", " << rect.Top << ", " << rect.Width << " x " << rect.Height;
}
}  // namespace ui

namespace conformance {

/// The row of a window framed only once shown (named for CannotRun).
inline constexpr const char* kFramedLaterRow =
    "framed only after showing: centred again, frame and all";

/// A message box the platform showed, as read from the box itself.
struct Box {
    std::u16string Title;
    std::u16string Message;
    bool OwnedByWindow = false;   ///< it belongs to the program's window
    bool ModalToProgram = false;  ///< every window of the program waits for it, not its owner alone
};

class Driver {
public:
    Driver() = default;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    virtual ~Driver() = default;

    /// "Null", "Qt", "Win32", "Web": as in the tests' names.
    virtual const char* Name() const = 0;

    /// Shows `form` as the program's main window the way TApplication::Run does (ShowAsMain in
    /// the normal state), then lets the platform settle until it is active and focused.
    virtual void Show(ui::TForm& form) = 0;
    /// Lets the platform deliver what is pending (paint, focus, sizes).
    virtual void Settle() = 0;

    // ---- input, the platform's way

    /// The user puts the focus on `control` (a click on it, or the platform's focus request).
    virtual void Focus(ui::TControl& control) = 0;
    /// A key pressed and released while the control holding the focus has it.
    virtual void Key(ui::Key key, ui::KeyModifiers modifiers = 0) = 0;
    /// The key that types `character` on a US keyboard (a lower-case letter, '[' or ']')
    /// pressed and released with `modifiers` held, while the control holding the focus has it.
    virtual void CharacterKey(char character, ui::KeyModifiers modifiers) = 0;
    /// Characters typed into the control holding the focus.
    virtual void Type(std::u16string_view text) = 0;
    /// Lines typed into the control holding the focus, Enter pressed between them.
    virtual void TypeLines(const std::vector<std::u16string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i > 0) Key(ui::Key::Enter);
            if (!lines[i].empty()) Type(lines[i]);
        }
    }
    /// The user's undo (Ctrl+Z) in the control holding the focus.
    virtual void Undo() = 0;
    /// A mouse click on `button`.
    virtual void Click(ui::TButton& button) = 0;
    /// The user resizes the client area of `form`.
    virtual void ResizeClient(ui::TForm& form, int width, int height) = 0;
    /// The focus goes to another program's window and comes back (a caption click, Alt+Tab).
    virtual void LeaveAndReturn(ui::TForm& form) = 0;
    /// The user moves the window by `dx`, `dy`.
    virtual void MoveBy(ui::TForm& form, int dx, int dy) = 0;
    /// The window is hidden (not closed), as before showing it again.
    virtual void Hide(ui::TForm& form) = 0;
    /// A window manager frames the shown window only now, with `frame` (width and height it
    /// adds to the client area), and says so, as an X window manager does once it maps it.
    virtual void FrameAfterShowing(ui::TForm& form, ui::TSize frame) = 0;

    // ---- the platform's view

    /// The control whose native object holds the keyboard focus; nullptr when none does.
    virtual ui::TControl* Focused(ui::TForm& form) = 0;
    /// The native text with its breaks as CR LF.
    virtual std::u16string Text(const ui::TMemo& memo) = 0;
    /// True when the native caret stands behind the last character.
    virtual bool CaretAtEnd(const ui::TMemo& memo) = 0;
    /// The native control's wrap and scroll bars.
    virtual ui::MemoStyle Style(const ui::TMemo& memo) = 0;
    /// The native control's rectangle in the client area, in the layer's pixels.
    virtual ui::TRect Bounds(const ui::TControl& control) = 0;
    /// The native window's client size, in the layer's pixels.
    virtual ui::TSize ClientSize(const ui::TForm& form) = 0;
    /// The native window's outer top-left corner relative to the primary screen's.
    virtual ui::TPoint OuterPosition(const ui::TForm& form) = 0;
    /// The message boxes shown since the last call, each closed (OK) once read.
    virtual std::vector<Box> TakeBoxes() = 0;
    /// What the backend's font matcher makes of `request`.
    virtual ui::FontMatch MatchFont(const ui::FontRequest& request) = 0;
    /// The face the native control really got.
    virtual std::u16string FaceOf(const ui::TControl& control) = 0;
    /// The height of the characters of the native control's font, in the layer's pixels.
    virtual int CharacterHeightOf(const ui::TControl& control) = 0;
    /// The native button's caption as it is drawn: its text and the underlined character.
    virtual ui::ShownCaption CaptionOf(const ui::TButton& button) = 0;
    /// The platform stops telling its logical resolution (Backend::LogicalDpi answers 0) while
    /// `none` holds. A platform that always tells it does nothing (and cannot run the row).
    virtual void TellNoResolution(bool none) { static_cast<void>(none); }

    /// Names a row this backend is known to fail: the check that fails and why. The row must
    /// fail that check and no other.
    virtual std::optional<fp::KnownFailure> KnownFailure(std::string_view behaviour,
                                                         std::string_view row) {
        static_cast<void>(behaviour);
        static_cast<void>(row);
        return std::nullopt;
    }
    /// Names a row the platform cannot run, with the reason: it is skipped.
    virtual std::optional<std::string> CannotRun(std::string_view behaviour, std::string_view row) {
        static_cast<void>(behaviour);
        static_cast<void>(row);
        return std::nullopt;
    }

    // ---- the window's life: closing it, the start-up show request (WindowRows.cpp)

    /// How a close request comes: the window's own (its close box, the platform's close), or
    /// the session's (a quit signal, the session ending).
    enum class CloseWay { Window, Session };
    /// Runs the backend's event loop for the shown `form` (Backend::RunLoop, as TApplication::Run
    /// does) with a close request made `way` arriving once it runs; what RunLoop returned, or
    /// nothing when it had to be ended otherwise (it did not end within a minute).
    virtual std::optional<ui::LoopEnd> RunLoopUntilClosed(ui::TForm& form, CloseWay way) = 0;
    /// True when the platform holds a request to end an event loop that no loop has taken: the
    /// next loop would end at once.
    virtual bool QuitLeftBehind() = 0;
    /// The state of the native window, as the platform reports it.
    enum class WindowState { Hidden, Normal, Minimized, Maximized };
    virtual WindowState StateOf(const ui::TForm& form) = 0;
    /// Shows `form` as the program's main window in `state`, as TApplication::Run does with the
    /// state the core decided for the start-up show request, and lets the platform settle.
    virtual void ShowIn(ui::TForm& form, ui::ShowState state) = 0;

    // ---- text put in besides typing (TextRouteRows.cpp)

    /// `text` put on the platform's clipboard, then pasted with its paste key (Ctrl+V) into the
    /// control holding the focus.
    virtual void Paste(std::u16string_view text) = 0;
    /// `text` committed by an input method into the control holding the focus.
    virtual void CommitInput(std::u16string_view text) = 0;
    /// `text` dragged from another program and dropped onto `memo` at its caret.
    virtual void Drop(ui::TMemo& memo, std::u16string_view text) = 0;

    // ---- edits the core answers (TextRouteRows.cpp). Places in a text box's text are counted
    // in the text as Text() gives it, CR LF between its lines (see OneUnitBreaks).

    /// The user selects from `anchor` to `caret` in `memo`.
    virtual void Select(ui::TMemo& memo, std::size_t anchor, std::size_t caret) = 0;
    /// The selection of `memo`: its start and its end (the same place: the caret alone).
    virtual std::pair<std::size_t, std::size_t> Selection(const ui::TMemo& memo) = 0;
    /// `text` put on the clipboard, then pasted over the selection from the text box's own
    /// context menu.
    virtual void ContextMenuPaste(ui::TMemo& memo, std::u16string_view text) = 0;
    /// `memo`'s whole text set to `text` from outside the program, as assistive technology or
    /// automation sets it.
    virtual void SetFromOutside(ui::TMemo& memo, std::u16string_view text) = 0;
    /// `text` put in at `at` from outside the program, as automation inserts it.
    virtual void InsertFromOutside(ui::TMemo& memo, std::size_t at, std::u16string_view text) = 0;
    /// The user's redo in the control holding the focus.
    virtual void Redo() = 0;

    // ---- the window after a message box (Conformance.cpp ErrorBox)

    /// True when the native window of `form` is the active one (the platform's, taking the
    /// keyboard) and no message box is in front of it.
    virtual bool Active(const ui::TForm& form) = 0;
};

/// The driver of the backend linked into this executable.
Driver& TheDriver();

/// The place `at` of `crlf`, a text with CR LF between its lines, in the same text held with a
/// break of one unit (LF, a paragraph's end); `at` between a CR and its LF counts as before both.
inline std::size_t OneUnitBreaks(std::u16string_view crlf, std::size_t at) {
    std::size_t place = 0;
    for (std::size_t i = 0; i < at && i < crlf.size(); ++i) {
        if (crlf[i] != u'\r' || i + 1 >= crlf.size() || crlf[i + 1] != u'\n') ++place;
    }
    return place;
}

/// The place in `crlf` of `place`, a place in the same text held with one-unit breaks.
inline std::size_t CrLfPlace(std::u16string_view crlf, std::size_t place) {
    std::size_t at = 0;
    for (; at < crlf.size() && place > 0; ++at) {
        if (crlf[at] != u'\r' || at + 1 >= crlf.size() || crlf[at + 1] != u'\n') --place;
    }
    return at;
}

/// The program's window, loaded from its description and shown as at start-up; the platform
/// settles once it is gone, so that the next row starts from a quiet one.
class Window {
public:
    Window() : m_form(std::make_unique<TForm1>(*ui::Application)) { TheDriver().Show(*m_form); }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() {
        m_form.reset();
        TheDriver().Settle();
    }
    TForm1& Form() const { return *m_form; }
    ui::TButton& Button() const { return *m_form->Button1; }
    ui::TMemo& Memo() const { return *m_form->Memo1; }

private:
    std::unique_ptr<TForm1> m_form;
};

/// Checks one row. A row the driver names a known failure must still fail its named check and
/// nothing else; a row the platform cannot run is a skip with the driver's reason (such a row
/// has a TEST of its own, so CTest counts the skip).
template <class Check>
void Row(const char* behaviour, const std::string& row, Check&& check) {
    SCOPED_TRACE(row);
    Driver& driver = TheDriver();
    if (const std::optional<std::string> reason = driver.CannotRun(behaviour, row)) {
        GTEST_SKIP() << driver.Name() << " cannot run \"" << row << "\": " << *reason;
    }
    fp::ExpectKnownFailure(driver.KnownFailure(behaviour, row), check);
}

/// A caption written in the '&' markup Windows' and Qt's buttons draw by, as they draw it: "&&"
/// shows one '&', and a '&' before another character underlines that character.
inline ui::ShownCaption DrawnFromMarkup(std::u16string_view markup) {
    ui::ShownCaption drawn;
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == u'&' && i + 1 < markup.size()) {
            ++i;
            if (markup[i] != u'&' && drawn.Underlined == std::u16string::npos) {
                drawn.Underlined = drawn.Text.size();
            }
        }
        drawn.Text += markup[i];
    }
    return drawn;
}

/// The entry of `table` for the backend linked in (by Driver::Name): a literal expectation that
/// differs between platforms (a face, a screen), stated for each of them.
template <class Entry, std::size_t N>
const Entry& ForThisBackend(const Entry (&table)[N]) {
    const std::string_view name = TheDriver().Name();
    for (const Entry& entry : table) {
        if (name == entry.backend) return entry;
    }
    throw std::logic_error("no entry for the backend " + std::string(name));
}

}  // namespace conformance
