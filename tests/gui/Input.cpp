// Input.cpp: keyboard and mouse input synthesised with SendInput.
#include "Input.h"

#include "../common/Win32Input.h"
#include "Program.h"

namespace gui {

void PressKey(WORD key, const std::vector<WORD>& modifiers) {
    win32_input::Send(win32_input::Chord(key, modifiers));
}

void TypeText(std::wstring_view text) {
    win32_input::Send(win32_input::Typed(text));
}

void ClickCentreOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // The click takes no position and lands wherever the cursor is, so a failed move must throw. A
    // window from (100, 50) to (180, 80) is clicked at (140, 65).
    if (!SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2))
        throw ProgramError("SetCursorPos failed");
    win32_input::Send(win32_input::LeftClick());
}

}  // namespace gui
