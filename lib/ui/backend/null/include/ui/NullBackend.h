// NullBackend.h: the hooks of the headless backend for tests and tools: the screen it pretends
// to have, the message boxes it was asked to show, its embedded resources, events delivered as
// the event loop would, and a look at what its "native" controls hold.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"
#include "ui/Forms.h"

namespace ui::null {

/// Logical pixels per inch reported to the core (default 96).
void SetLogicalDpi(int dpi);

/// How tall "0" is in a font, in pixels; the core scales a form by it at load.
using ZeroHeightRule = std::function<int(const TFont& font)>;
/// Replaces the measuring rule; an empty rule restores DefaultZeroHeight.
void SetZeroHeight(ZeroHeightRule rule);
/// The default measure: 13 pixels at a font height of -11, in proportion otherwise.
int DefaultZeroHeight(const TFont& font);

/// The executable's file name reported to the core (default "Application.exe").
void SetExecutableName(std::u16string_view name);

/// A message box the core asked for.
struct ShownError {
    std::u16string Title;
    std::u16string Message;
    bool operator==(const ShownError&) const = default;
};
const std::vector<ShownError>& ShownErrors();

/// What the last Backend::Run saw.
struct RunRecord {
    int Count = 0;  ///< calls of Run since Reset
    bool MainFormOnTaskBar = false;
    std::u16string MainFormName;
    std::u16string FocusedControl;  ///< name of the control holding the focus once shown
};
const RunRecord& LastRun();

/// Called by Run with the main form while "the event loop runs" (it then returns at once);
/// an exception escaping it goes to HandleException, as one escaping a handler would.
void SetRunHook(std::function<void(TForm& mainForm)> hook);

/// Restores the defaults above and forgets the records. Resources stay registered.
void Reset();

/// Makes `bytes` the resource `name` (ASCII case ignored, as the system's resource names);
/// replaces an earlier one. The same as ui::RegisterResource (ui/Resources.h).
void RegisterResource(std::u16string_view name, std::string_view bytes);

/// A press of `button` delivered as the event loop delivers it: Click, with an escaping
/// exception handed to the application's HandleException.
void Press(TButton& button);
/// The user resizing the client area of `form` to `width` x `height`, delivered the same way.
void Resize(TForm& form, int width, int height);

/// What the backend object behind a control was told last.
struct NativeControl {
    TRect Bounds;
    TFont Font;
    int TabOrder = -1;
    std::u16string Caption;                          ///< buttons
    TScrollStyle ScrollBars = TScrollStyle::ssNone;  ///< memos
    bool WordWrap = false;                           ///< memos
    bool HasFocus = false;
    int Realizations = 0;      ///< Realize calls: a native control would be made at the first
    int ChangesAfterMade = 0;  ///< bounds, font, caption or styles set again after that
};
NativeControl Native(const TControl& control);

/// What the backend object behind a form was told last.
struct NativeForm {
    std::u16string Caption;
    TColor Color = 0;
    TFont Font;
    int ClientWidth = 0;
    int ClientHeight = 0;
};
NativeForm Native(const TForm& form);

}  // namespace ui::null
