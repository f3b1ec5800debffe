// NullBackend.h: the hooks of the headless backend for tests and tools: the screen it pretends
// to have, the message boxes it was asked to show, its embedded resources, the user's input
// reported to the core as a platform would, and a look at what its "native" objects hold.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Layout.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Input.h"

namespace ui {
class FontMatcher;
}

namespace ui::null {

/// Logical pixels per inch reported to the core (default 96; 0: the platform cannot tell).
void SetLogicalDpi(int dpi);

/// How tall "0" is in a font, in pixels; the core scales a form by it at load.
using ZeroHeightRule = std::function<int(const TFont& font)>;
/// Replaces the measuring rule; an empty rule restores DefaultZeroHeight.
void SetZeroHeight(ZeroHeightRule rule);
/// The default measure: 13 pixels at a font height of -11, in proportion otherwise.
int DefaultZeroHeight(const TFont& font);

/// The faces the "platform" has: a control gets the face the core chooses among them and the
/// matcher realises (nullptr, the default: every face as asked). Not owned.
void SetFonts(FontMatcher* fonts);

/// The executable's path reported to the core, a folder or none (default "Application.exe").
void SetExecutableName(std::u16string_view path);

/// The primary screen reported to the core (default 1024 x 768 at the desktop's corner); empty:
/// no screen.
void SetScreen(std::optional<ScreenArea> screen);
/// The frame around a window's client area: outer size = client size + frame (default none).
void SetFrame(TSize frame);
/// The show request the "process" was started with (default none).
void SetStartupShowRequest(ShowRequest request);
/// Whether the event loop blocks until the main form closes (default: it returns at once, the
/// user having closed it, see Close) or returns at once leaving the forms open (a browser's loop).
void SetLoopEnd(LoopEnd end);
/// How text boxes created from now on store their line breaks (default CR LF).
void SetTextBoxStorage(LineBreakStorage storage);
/// Forms created from now on have no native window that could be shown.
void SetNoNativeWindow(bool none);
/// Message boxes fail to show (the core then sounds the error sound).
void SetMessageBoxFails(bool fails);
/// Whether a message box is closed by the time ShowMessageBox returns (default) or left open
/// until CloseBox (a browser's, which cannot wait).
void SetBoxEnd(BoxEnd end);
/// The command key (kMeta) plays Ctrl's role, as on a Mac (default: it does not).
void SetCommandKeyPlaysCtrl(bool plays);
/// The windows sit among other stops reached by Tab, as a page's among the browser's (default:
/// each is alone, as on a desktop).
void SetNeighbours(bool neighbours);

/// A message box the core asked for.
struct ShownError {
    std::u16string Title;
    std::u16string Message;
    bool operator==(const ShownError&) const = default;
};
const std::vector<ShownError>& ShownErrors();
/// The window the last box was owned by (nullptr: none) and what it was modal to.
const FormImpl* LastErrorOwner();
BoxModality LastErrorModality();
/// Error sounds made where no box could be shown.
int Beeps();

/// What the last RunLoop saw.
struct RunRecord {
    int Count = 0;  ///< calls of RunLoop since Reset
    bool MainFormOnTaskBar = false;
    std::u16string MainFormName;
    std::u16string FocusedControl;  ///< name of the control holding the focus once shown
    int EndLoops = 0;               ///< the core asked the loop to end (Backend::EndLoop)
};
const RunRecord& LastRun();

/// Called by RunLoop with the main form while "the event loop runs"; an exception escaping it
/// goes to HandleException, as one escaping a handler would.
void SetRunHook(std::function<void(TForm& mainForm)> hook);

/// Restores the defaults above and forgets the records. Resources stay registered.
void Reset();

/// Makes `bytes` the resource `name` (ASCII case ignored, as the system's resource names);
/// replaces an earlier one. The same as ui::RegisterResource (ui/Resources.h).
void RegisterResource(std::u16string_view name, std::string_view bytes);

// ---- The user, as a platform reports them to the core.

/// A mouse click on `button`: it takes the focus and is activated.
void Press(TButton& button);
/// A key pressed while the control holding the focus in `form` has it, with the character it
/// types (Space's is a space; 0: none): reported to the core, and its answer carried out (a
/// press, a line break; a key left to a text box types its character unless Ctrl or Meta is
/// held, as a Linux text box does).
void SendKey(TForm& form, Key key, KeyModifiers modifiers = 0, char32_t character = 0);
/// Characters typed into the focused text box over its selection (one undo step), reported to
/// the core as a platform reports a change: a box that stores CR LF reports a CR just before the
/// change and an LF just after it with it.
void Type(TForm& form, std::u16string_view text);
/// Undoes the focused text box's last undo step (Ctrl+Z), reported as a change.
void Undo(TForm& form);
/// Puts the last step undone back (Ctrl+Shift+Z), reported as a change.
void Redo(TForm& form);
/// The user resizing the client area of `form` to `width` x `height`.
void Resize(TForm& form, int width, int height);
/// A window manager framing the shown window of `form` after it was mapped: the frame of every
/// window becomes `frame` (SetFrame), and the core is told it is known.
void FrameWindow(TForm& form, TSize frame);
/// The user (or the session) asking to close `form`: reported to the core, and the window
/// hidden when the core agrees.
void Close(TForm& form);
/// The window becoming active again (restored, clicked), after focus went elsewhere.
void Activate(TForm& form);
/// The user closes the message box left open (SetBoxEnd(BoxEnd::Open)) with OK: reported.
void CloseBox();
/// The control holding the focus in `form`, as the platform has it; nullptr when none.
TControl* FocusedControl(const TForm& form);

/// A multi-line text box in memory: the null backend's, and a fake for tests of the line list.
/// Holds its text with the breaks of its storage, reads it out in pieces of a given size,
/// counts what it is asked, keeps a caret and the user's undo steps.
class TextBox : public MemoImpl {
public:
    struct Options {
        LineBreakStorage Storage = LineBreakStorage::CrLf;
        std::size_t PieceSize = 0;  ///< 0: the whole text as one piece
    };
    TextBox() = default;
    explicit TextBox(Options options, std::u16string text = {})
        : m_options(options), m_text(std::move(text)) {}

    LineBreakStorage Storage() const noexcept override { return m_options.Storage; }
    std::size_t TextLength() const override { return m_text.size(); }
    std::size_t BreakCount() const override;
    void ReadText(const TextReader& read) const override;
    std::u16string TextEnd(std::size_t count) const override;
    void SetText(std::u16string_view text) override;
    void AppendText(std::u16string_view text) override;
    AnswerStep ReplaceRange(std::size_t begin, std::size_t length,
                            std::u16string_view text) override;
    void SetCaret(std::size_t caret) override { Select(caret, caret); }
    void SetStyle(const MemoStyle& style) override;
    void SetBounds(const TRect& bounds) override;
    void SetFont(const TFont& font) override;
    void SetFocus() override {}
    bool Focused() const override { return false; }
    void SetNames(const ControlNames& /*names*/) override {}

    /// The range of the text a user's edit put in, after it.
    struct Edit {
        std::size_t Position = 0;
        std::size_t Length = 0;
    };
    /// The user typing over the selection; one undo step.
    Edit UserInsert(std::u16string_view text);
    /// Takes the last undo step back (or puts the last one undone back); nothing when there is
    /// none.
    std::optional<Edit> UserUndo();
    std::optional<Edit> UserRedo();
    /// The user selects from `anchor` to `caret`.
    void Select(std::size_t anchor, std::size_t caret) noexcept;
    /// The user moving the caret by an arrow key: Left and Right by a character (a CR LF is
    /// one), Up and Down to the same column of the line above or below, or to its end; any other
    /// key moves nothing.
    void UserMoveCaret(Key key);

    const std::u16string& NativeText() const noexcept { return m_text; }
    const MemoStyle& Style() const noexcept { return m_style; }
    std::size_t Caret() const noexcept { return m_caret; }
    std::size_t Anchor() const noexcept { return m_anchor; }
    std::size_t UndoSteps() const noexcept { return m_undo.size(); }

    /// A range the core replaced (ReplaceRange), in units of the text as it was.
    struct Replacement {
        std::size_t Begin;
        std::size_t Length;
        std::u16string Text;
        bool operator==(const Replacement&) const = default;
    };

    mutable int Reads = 0;
    int Sets = 0;
    std::vector<Replacement> Replacements;
    int Appends = 0;
    /// The control loses what it is given to append (a failing native control).
    bool LoseAppends = false;
    /// Called at every append, before the text changes.
    std::function<void()> OnAppend;

private:
    // What an edit put in (Length units from Position) and what it took out.
    struct Step {
        std::size_t Position;
        std::size_t Length;
        std::u16string Removed;
    };
    // Takes `step` back, and returns the step that puts it back again.
    Step Revert(const Step& step);

    Options m_options;
    std::u16string m_text;
    std::size_t m_caret = 0;
    std::size_t m_anchor = 0;
    std::vector<Step> m_undo;
    std::vector<Step> m_redo;
    MemoStyle m_style;
};

/// What the backend object behind a control was told last.
struct NativeControl {
    TRect Bounds;
    TFont Font;
    ShownCaption Caption;  ///< buttons: as the core says it is shown
    MemoStyle Style;       ///< text boxes
    ControlNames Names;
    bool HasFocus = false;
    int Realizations = 0;      ///< Realize calls: a native control would be made at the first
    int ChangesAfterMade = 0;  ///< bounds, font, caption or styles set again after that
    int FontsSet = 0;          ///< SetFont calls: each realises a font on a platform
};
NativeControl Native(const TControl& control);
/// The text box behind `memo`.
TextBox& NativeTextBox(const TMemo& memo);

/// What the backend object behind a form was told last.
struct NativeForm {
    std::u16string Caption;
    TColor Color = 0;
    TFont Font;
    int ClientWidth = 0;
    int ClientHeight = 0;
    std::optional<TPoint> Position;  ///< outer top-left, once moved
    std::optional<ShowState> Shown;  ///< the state last shown in
    bool Main = false;
    bool OnTaskBar = false;
    bool Active = false;  ///< the active window: shown with activation, or activated since
    int Shows = 0;
};
NativeForm Native(const TForm& form);

}  // namespace ui::null
