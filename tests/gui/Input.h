// Input.h: keyboard and mouse input synthesised with SendInput; it reaches the foreground window
// as a user's would, and arrives asynchronously.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

namespace gui {

/// Presses `key` with the `modifiers` held down.
void PressKey(WORD key, const std::vector<WORD>& modifiers = {});
/// Types `text` as Unicode characters (no line breaks in it: press VK_RETURN for those).
void TypeText(std::wstring_view text);
/// A left click at the centre of `window`, through the mouse.
void ClickCentreOf(HWND window);

}  // namespace gui
