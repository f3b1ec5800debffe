// Backend.h: what a backend supplies to the core. Exactly one backend is linked into an
// executable; it defines CurrentBackend().
//
// The core decides, every backend only drives. A backend creates native objects, carries out
// what the core tells them (bounds, fonts, styles, text, focus, show, move), measures what only
// the platform can measure, and reports raw events to the core's entry points (ui/backend/Input.h):
// a key with its modifiers, a button activated by the platform, the client area resized, focus
// moved, the window activated, its frame known, a close requested, text the user put in. Those
// entry points decide what the event means and run the exception barrier themselves; a backend
// never lets a C++ exception escape into the platform and never decides what a key, a focus change
// or an error means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Layout.h"

namespace ui {

/// The names the core gives a control for assistive technology and tools.
struct ControlNames {
    std::u16string Id;          ///< the control's own name, by which tools find it
    std::u16string Accessible;  ///< read out as its name; empty: the platform's own (a caption)
    bool operator==(const ControlNames&) const = default;
};

/// The names of `control`: a text box, which has no caption, is read out by its name; a
/// button by its caption.
ControlNames NamesOf(const TControl& control);

/// What the core hands every native object, a form's window and a control alike.
class NativeObject {
public:
    NativeObject() = default;
    NativeObject(const NativeObject&) = delete;
    NativeObject& operator=(const NativeObject&) = delete;
    virtual ~NativeObject() = default;

    /// Height in pixels, never positive (negative: the characters' height, 0: the platform's
    /// default size); the face is the one ChooseFont (ui/backend/FontMatch.h) decides.
    virtual void SetFont(const TFont& font) = 0;
    /// The names to give the native object (NamesOf; a form's: its name, read by its caption).
    virtual void SetNames(const ControlNames& names) = 0;
    /// Every property has been handed over: create the native object now, once, as it ends up.
    /// Until then a backend may only note what it is told (and answer a text box's text from
    /// its note). Called once: at the end of the control's construction, or, while its form is
    /// read from a description, when the form is loaded; for a form, after its controls.
    virtual void Realize() {}
};

class ControlImpl : public NativeObject {
public:
    /// Pixels, in the parent's client coordinates.
    virtual void SetBounds(const TRect& bounds) = 0;
    /// Puts the keyboard focus on the native control now (or, on a hidden window, names the
    /// control that gets it when the window is shown). Which control that is, is the core's.
    virtual void SetFocus() = 0;
    /// True when the native control holds the keyboard focus.
    virtual bool Focused() const = 0;
};

/// A button's caption as the user sees it: its text with the marks taken out and the one
/// character underlined as the key that presses the button with Alt.
struct ShownCaption {
    std::u16string Text;
    /// Where in Text the underlined character starts (a surrogate pair is one character);
    /// npos: none is.
    std::size_t Underlined = std::u16string::npos;
    bool operator==(const ShownCaption&) const = default;
};

/// How `caption` is shown. The first '&' followed by a character marks that character: it is
/// underlined and the '&' not shown; "&&" shows one '&'; any later single '&' is not shown, and
/// a '&' at the very end is shown as it is.
///     CaptionAsShown(u"&Go")          == {u"Go", 0}
///     CaptionAsShown(u"Fish && &Chips") == {u"Fish & Chips", 7}
ShownCaption CaptionAsShown(std::u16string_view caption);

class ButtonImpl : public ControlImpl {
public:
    /// Draws `caption` as given (CaptionAsShown): its text, the underlined character; the
    /// platform's own '&' rule plays no part in it.
    virtual void SetCaption(const ShownCaption& caption) = 0;
};

/// Receives the text of a text box piece by piece; returns false to stop reading.
using TextReader = std::function<bool(std::u16string_view piece)>;

/// How a native text box stores a line break. The core's line list presents every one as CR LF
/// and converts on the way in and out (core/MemoLines.h), so all backends hold and report the
/// same texts.
enum class LineBreakStorage : std::uint8_t {
    CrLf,        ///< the text holds CR LF (a lone CR or LF the user puts in is made one)
    Lf,          ///< the text holds LF for every break
    Paragraphs,  ///< a list of paragraphs: read as U+2029 between them, written as LF
};

/// How a backend put in the core's answer to a change of the user's (MemoImpl::ReplaceRange).
enum class AnswerStep : std::uint8_t {
    Joined,    ///< as part of the undo step the change made
    Separate,  ///< with no undo step: the change made none, or the platform cannot join one
};

/// What the core decides about a text box's look from its ScrollBars and WordWrap.
struct MemoStyle {
    bool WordWrap = true;
    bool HorizontalScrollBar = false;
    bool VerticalScrollBar = false;
    bool operator==(const MemoStyle&) const = default;
};

/// The style rule: scroll bars as asked, but no horizontal one on a wrapped text, which never
/// needs sideways scrolling.
MemoStyle StyleOf(TScrollStyle scrollBars, bool wordWrap) noexcept;

/// The text primitives of a multi-line text box, in the native control's own units and line
/// breaks (Storage()). The core builds the line list (TStrings) over them once for every
/// backend.
class MemoImpl : public ControlImpl {
public:
    /// How the native text stores line breaks; fixed for the object's life.
    virtual LineBreakStorage Storage() const noexcept = 0;

    /// Length of the native text in UTF-16 code units.
    virtual std::size_t TextLength() const = 0;
    /// Number of line breaks in the native text. Needed only where a break is one unit
    /// natively (Lf, Paragraphs); a CrLf control may answer 0.
    virtual std::size_t BreakCount() const { return 0; }
    /// Hands the native text to `read` in consecutive pieces from its start, until `read`
    /// returns false or the text ends. A piece is valid only during its call, and `read` must
    /// not call into the control. An empty text gives no piece.
    virtual void ReadText(const TextReader& read) const = 0;
    /// The last `count` code units of the native text (all of it when shorter).
    virtual std::u16string TextEnd(std::size_t count) const = 0;
    /// Replaces the whole text (native breaks already).
    virtual void SetText(std::u16string_view text) = 0;
    /// Inserts `text` (native breaks already) at the end without an undo record where the
    /// control can, and leaves the caret behind it.
    virtual void AppendText(std::u16string_view text) = 0;
    /// Replaces `length` units from `begin` by `text` (native breaks already) in one edit, never
    /// reported back as the user's change: how the core puts in its answer to the change being
    /// reported (ui::TextChanged). Where that change made an undo step, the answer joins it
    /// (AnswerStep::Joined): one undo takes both back, one redo puts both back, and the caret
    /// stays where the change left it. Where it made none (an undo, a redo, text set from
    /// outside) or the platform cannot join one, the answer goes in with no undo step of its own
    /// (AnswerStep::Separate), and the core then places the caret (SetCaret).
    virtual AnswerStep ReplaceRange(std::size_t begin, std::size_t length,
                                    std::u16string_view text) = 0;
    /// Puts the caret, with nothing selected, at `position` (native units) and scrolls it into
    /// view.
    virtual void SetCaret(std::size_t position) = 0;

    virtual void SetStyle(const MemoStyle& style) = 0;
};

/// The states a window can be shown in.
enum class ShowState : std::uint8_t { Normal, Maximized, MinimizedNoActivate };

struct TSize {
    int Width = 0;
    int Height = 0;
    bool operator==(const TSize&) const = default;
};

class FormImpl : public NativeObject {
public:
    virtual void SetCaption(std::u16string_view caption) = 0;
    virtual void SetColor(TColor color) = 0;
    /// Asks for a client area of `width` x `height`; the window reports what it took through
    /// ui::ClientResized (ui/backend/Input.h).
    virtual void SetClientSize(int width, int height) = 0;
    /// Height in pixels of the text "0" laid out in `font` (font height already in pixels), as
    /// the platform measures it; 0 or less when it cannot. The core checks it.
    virtual int MeasureZeroHeight(const TFont& font) = 0;
    /// Height in pixels of a line of text (ascent and descent) in `font`, whose height is the
    /// characters' in pixels (negative); 0 or less when it cannot tell. The core resolves a
    /// positive font height, a line's, by it (TForm::PixelFont).
    virtual int MeasureCellHeight(const TFont& font) = 0;
    /// The order in which the form's controls get the focus (decided by TForm::TabSequence), for
    /// whatever the platform itself derives from it (z-order, accessibility); given again
    /// whenever it changes. Tab and Shift+Tab are the core's (ui::KeyPressed).
    virtual void SetTabSequence(std::span<ControlImpl* const> sequence) = 0;

    /// False when there is no native window that could be shown.
    virtual bool CanShow() const noexcept = 0;
    /// This window is the program's main window: with `onTaskBar` it is an unowned top-level
    /// window with the program's task bar button. (Whether its closing ends the program is the
    /// core's: ui::CloseRequested, Backend::EndLoop.)
    virtual void SetMain(bool onTaskBar) = 0;
    /// The window's outer size, frame included as far as it is known. A platform that learns
    /// the frame only once the window is shown reports it then (ui::FrameKnown).
    virtual TSize OuterSize() const = 0;
    /// Moves the window's outer top-left corner to `position`, relative to the primary screen's
    /// top-left corner.
    virtual void Move(TPoint position) = 0;
    /// Shows the window in `state`; it is activated unless minimised without activation.
    virtual void Show(ShowState state) = 0;
    /// True while the window is shown (minimised counts as shown).
    virtual bool Visible() const noexcept = 0;
    /// True where the window sits among other stops the user reaches by Tab (a page among the
    /// browser's own and the page's other elements): Tab past its last control and Shift+Tab
    /// before its first leave it for them (KeyActionFor). A window alone, as on a desktop,
    /// keeps the focus going round its own controls.
    virtual bool HasNeighbours() const noexcept { return false; }
    /// Makes the shown window the active one (in front, taking the keyboard), as when the user
    /// comes back to it. Which control then has the focus is the core's (TForm::RestoreFocus).
    virtual void Activate() = 0;
};

/// The request to show the first window that a process may be started with.
enum class ShowRequest : std::uint8_t {
    None,  ///< the platform has no such request, or none was given
    Normal,
    Maximized,
    Minimized,
    MinimizedNoActivate,
    Hidden,
    Other,
};

/// How the event loop ended: it ran until the main window closed, or it returns at once and
/// goes on delivering events after TApplication::Run has returned (a browser's).
enum class LoopEnd : std::uint8_t { Closed, Continues };

/// What a message box is modal to, as the core decides it: its owner window alone (the user
/// can do nothing in that window until it closes), or the whole program (it has no owner).
enum class BoxModality : std::uint8_t { Owner, Program };

/// How Backend::ShowMessageBox returned: once the box was closed, or at once with the box still
/// open, its closing reported later through ui::MessageBoxClosed (ui/backend/Input.h).
enum class BoxEnd : std::uint8_t { Closed, Open };

/// The name of the resource that holds the program's window icon (an icon group, or an ICO
/// file where the resources are the core's registry): the one every window shows.
std::u16string_view WindowIconResource() noexcept;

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

    /// Logical pixels per inch of the screen; 0 or less where the platform cannot tell.
    virtual int LogicalDpi() = 0;
    /// The primary screen as a whole and the desktop's corner; empty without a screen.
    virtual std::optional<ScreenArea> PrimaryScreen() = 0;
    /// The show request the process was started with.
    virtual ShowRequest StartupShowRequest() = 0;
    /// Bytes of the embedded resource `name`; empty when there is none.
    /// Executables without a resource section of their own carry theirs in the core's registry
    /// (ui_embed_resources, ui/Resources.h): the default looks there.
    virtual std::optional<std::string> FindResource(std::u16string_view name);
    /// The executable's path as the platform gives it (any folder and separators included,
    /// e.g. "C:\\Tools\\DataTool.exe"); the core takes its file name (ExecutableFileName).
    /// Throws PlatformError(PlatformFailure::ExecutableName, ...) when the platform tells none.
    virtual std::u16string ExecutablePath() = 0;
    /// True where the platform's convention has the command key (reported as kMeta) play Ctrl's
    /// role in the keys the core decides (a Mac's Command).
    virtual bool CommandKeyPlaysCtrl() const noexcept { return false; }

    /// Dispatches events for the shown `mainForm`: until it closes, or returns at once where
    /// the platform's loop cannot block (LoopEnd::Continues).
    virtual LoopEnd RunLoop(TForm& mainForm) = 0;
    /// Makes RunLoop return once the event being handled ends (a loop that already returned,
    /// LoopEnd::Continues, delivers no more events it was asked to end).
    virtual void EndLoop() = 0;
    /// Releases the platform once every form is gone, at the end of TApplication::Run (before
    /// the process ends, while the platform's own static data still exists).
    virtual void Finalize() noexcept {}
    /// Message box with an error icon and an OK button, owned by `owner` (nullptr: none),
    /// modal as `modality` says (Owner exactly when there is an owner). Returns Closed once the
    /// user closed it, or Open at once where the platform cannot wait for it (the core then
    /// hears of its closing through ui::MessageBoxClosed). What follows the closing (the owner
    /// active again, the focus where it was) is the core's. May throw when it cannot be shown.
    virtual BoxEnd ShowMessageBox(FormImpl* owner, BoxModality modality, std::u16string_view title,
                                  std::u16string_view message) = 0;
    /// The error sound, where not even a message box can be shown.
    virtual void Beep() noexcept = 0;
};

Backend& CurrentBackend();

/// The bytes of resource `name`, or an error that names it and the executable.
std::string LoadResource(std::u16string_view name);

/// The file name at the end of `path`, after its last '/' or '\\' (the whole of a path without
/// a folder); empty when the path ends in a separator or is empty.
std::u16string_view FileNameOf(std::u16string_view path) noexcept;
/// The executable's file name without its folder (FileNameOf the backend's ExecutablePath);
/// throws PlatformError(PlatformFailure::ExecutableName) when it cannot be told.
std::u16string ExecutableFileName();

/// Makes the core take `dpi` as the screen's logical resolution instead of asking the backend
/// (0: ask again). For tests that scale a real backend's window to resolutions the session
/// does not have: fonts are realised at the scaled heights as on such a screen.
void OverrideLogicalDpi(int dpi) noexcept;

}  // namespace ui
