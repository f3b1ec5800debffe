// Input.h: the core's entry points for what the user and the platform do, and the key map.
// A backend reports raw events here; each entry point runs inside the exception barrier
// (DeliverEvent), decides what the event means and answers what the backend must still do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "ui/Controls.h"
#include "ui/Forms.h"

namespace ui {

/// The keys whose meaning the core decides; every other key is reported as Other (with the
/// character it types, for mnemonics). The values are fixed: the page's script sends them.
enum class Key : std::uint8_t { Enter, Space, Escape, Tab, Other, Left, Right, Up, Down };

/// The modifiers held, as the keyboard has them: kMeta is the command key (Windows' logo key,
/// a Mac's Command). Whether it plays Ctrl's role is the core's (Backend::CommandKeyPlaysCtrl).
enum KeyModifier : std::uint8_t { kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8 };
using KeyModifiers = std::uint8_t;

/// What a key means where it was pressed.
enum class KeyAction : std::uint8_t {
    Native,          ///< the native control's own (typing, moving the caret)
    Press,           ///< presses the focused button now
    PressOnRelease,  ///< presses the focused button the platform's way: down now, on release
    Mnemonic,        ///< focuses and presses the button whose caption marks the key's letter
    LineBreak,       ///< a plain line break in the text box, whatever modifiers were held
    FocusNext,       ///< the focus moves to the next control in tab order
    FocusPrevious,   ///< ... or to the previous one
    LeaveWindow,     ///< the focus leaves the window for the platform's next stop (its own Tab)
    Ignore,          ///< nothing happens
};

/// The key map, `modifiers` as the table reads them (kMeta only where it does not play Ctrl's
/// role). Enter without modifiers presses a focused button, and does nothing with them; in a
/// text box Enter, Shift+Enter and Ctrl+Enter break the line. Space without Alt or Meta presses
/// a button. Tab and Ctrl+Tab move the focus forward, with Shift back, from any control, round
/// the end of the tab order in a window alone; in a window with neighbours
/// (FormImpl::HasNeighbours) past its last control and before its first they leave it; the
/// arrows move it from a button (Left and Up back) and the caret in a text box. Alt with a
/// character (`character`, lower case, for Key::Other) presses the button whose caption marks
/// it (CaptionAsShown), from any control, and does nothing where no caption marks it: a text
/// box types nothing then. Escape does nothing; Alt+Tab, Alt+Space, Alt with a key that types
/// nothing (Alt+F4) and the like are the platform's, and Meta with a key of the table does
/// nothing.
KeyAction KeyActionFor(const TControl& control, Key key, KeyModifiers modifiers,
                       char32_t character = 0) noexcept;

/// The button of `form` whose caption marks `character` (case-insensitive) as its mnemonic: the
/// character CaptionAsShown underlines ("&Go" marks g; "&&" is a literal '&'), or nullptr.
TButton* MnemonicOf(const TForm& form, char32_t character) noexcept;

/// What the backend does with a key once the core has seen it.
enum class KeyAnswer : std::uint8_t {
    Native,     ///< hand the key to the native control as it came (a native button still
                ///< never presses itself on it; a Tab that leaves the window: the platform's
                ///< own Tab moves the focus on)
    LineBreak,  ///< have the native control insert a plain line break (Enter without modifiers)
    Consumed,   ///< drop the key: the core did what it means, or it means nothing
    Press,      ///< show the button down and report ButtonActivated on the key's release (a
                ///< backend without a native button: now); the native button's own handling
                ///< of the keys the core decides (Space, Enter) is off, so the core's answer
                ///< is the only press
};

/// A key pressed while `control` has the focus, with the modifiers held as the keyboard has them
/// and, for Key::Other, the character the key types without Shift (0: none). Presses and focus
/// moves happen here.
KeyAnswer KeyPressed(TControl& control, Key key, KeyModifiers modifiers,
                     char32_t character = 0) noexcept;

/// The platform activated `button` (mouse click, Space, an accessibility action).
void ButtonActivated(TButton& button) noexcept;

/// The user changed `memo`'s text, whichever way (typing, paste, drop, an input method, undo,
/// redo, assistive technology, text set from outside): `native` is what now stands from unit
/// `begin` on where the change put text, as the box holds it (its breaks as read); a backend
/// that cannot bound the change may report more, up to the whole text. A box that stores CR LF
/// reports a CR just before the change and an LF just after it with it, so that a change
/// between the two of a CR LF is seen. Every break a platform shows is made the box's own
/// (TextAsTaken); where that differs the core answers with one MemoImpl::ReplaceRange: the span
/// between what agrees at the start and at the end, widened so that it neither begins nor ends
/// between a CR and its LF. Where the backend could not join the answer to the change's undo
/// step (AnswerStep::Separate), the caret goes behind what now stands where the change was.
void TextChanged(TMemo& memo, std::size_t begin, std::u16string_view native) noexcept;

/// Text the platform is about to put into `memo` in one edit of the user's (a paste, a drop),
/// which the backend can still hand over as the box takes it: every break made the box's own,
/// as TextChanged would answer, so that nothing is left to answer and the edit costs what the
/// platform's own does. The change is still reported through TextChanged once made. On a
/// failure (reported as every event's), the text as it came.
std::u16string TextToPutIn(TMemo& memo, std::u16string_view text) noexcept;

/// The client area of `form` has a new size (the platform's, or the one asked for).
void ClientResized(TForm& form, int width, int height) noexcept;

/// The platform learnt the frame around `form`'s shown window (an X window manager frames a
/// window only once it is mapped, and tells its extents then). Report it once, as soon as the
/// frame is known; the core places a window it placed at first show again with its outer
/// size (FormImpl::OuterSize) now.
void FrameKnown(TForm& form) noexcept;

/// `control` got the keyboard focus, whichever way; the form remembers it.
void FocusEntered(TControl& control) noexcept;

/// `form` became the active window again (shown, restored, clicked): the focus goes back to
/// the control that had it last, or to the first in tab order.
void FormActivated(TForm& form) noexcept;

/// The message box the backend left open (BoxEnd::Open) was closed, the latest one first:
/// when no other is open, its owner becomes the active window again with the focus on the
/// control that had it.
void MessageBoxClosed() noexcept;

/// Runs `handler` as one event: inside the exception barrier, with work the core holds back
/// for an event done when it ends. For a backend's own calls into the program outside the
/// events above (a headless loop's hook).
void RunEvent(TApplication& application, const std::function<void()>& handler) noexcept;

/// The user or the session asks to close `form` (close box, Alt+F4, the system menu, a quit
/// signal, the session ending, the page going away); true: the backend closes it. The main
/// window's closing ends the event loop (Backend::EndLoop).
bool CloseRequested(TForm& form) noexcept;

/// What a backend does with a quit signal (POSIX: SIGTERM, a session manager's request; SIGINT;
/// SIGHUP).
enum class QuitAnswer : std::uint8_t {
    Close,  ///< asks the main window to close, as its close button does (CloseRequested)
    End,    ///< ends the process now, as the signal does by default
};

/// A quit signal arrived while the event loop of `mainForm` runs. The first of a loop asks the
/// main window to close, which the program may turn down; one that comes while the loop still
/// runs after that (the program did not act on it) ends the process: a program always ends
/// when told twice.
QuitAnswer QuitSignalled(TForm& mainForm) noexcept;

}  // namespace ui
