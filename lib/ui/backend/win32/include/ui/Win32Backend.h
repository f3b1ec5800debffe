// Win32Backend.h: the Win32 backend's hooks for tests and tools: its event loop's handling of one
// message, the native windows behind forms and controls, and its font matcher.
#pragma once

#include <windows.h>

#include "ui/Controls.h"
#include "ui/Forms.h"

namespace ui {
struct FontRequest;
struct FontMatch;
}  // namespace ui

namespace ui::win32 {

/// Handles `msg`, taken from this thread's queue, as the event loop does: a key pressed in a
/// control is reported to the core first and its answer carried out, everything else is
/// translated and dispatched. WM_QUIT is the caller's.
void HandleMessage(const MSG& msg) noexcept;

/// The native window behind `form` or `control`; nullptr while there is none.
HWND WindowOf(const TForm& form) noexcept;
HWND WindowOf(const TControl& control) noexcept;

/// What the backend's font matcher makes of `request` for a font of `font`'s height and style.
FontMatch MatchFont(const TFont& font, const FontRequest& request);

}  // namespace ui::win32
