// Win32Input.h: keyboard and mouse input as SendInput takes it, for the tests that drive a real
// window on Windows (the GUI driver from outside, the conformance driver in process). The
// builders return the events; Send puts them in the input stream in one batch.
#pragma once

#include <windows.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace win32_input {

inline INPUT Key(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return input;
}

/// `key` pressed and released with the `modifiers` held down around it.
inline std::vector<INPUT> Chord(WORD key, const std::vector<WORD>& modifiers) {
    std::vector<INPUT> inputs;
    for (const WORD modifier : modifiers) inputs.push_back(Key(modifier, false));
    inputs.push_back(Key(key, false));
    inputs.push_back(Key(key, true));
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) {
        inputs.push_back(Key(*it, true));
    }
    return inputs;
}

/// Each UTF-16 unit of `text` typed as a Unicode character (a line break is a key of its own).
template <class Text>
std::vector<INPUT> Typed(const Text& text) {
    std::vector<INPUT> inputs;
    for (const auto unit : text) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = static_cast<WORD>(unit);
        input.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(input);
        input.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    return inputs;
}

/// A left click where the cursor is.
inline std::vector<INPUT> LeftClick() {
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return {down, up};
}

/// A right click where the cursor is (a text box's context menu opens on its release).
inline std::vector<INPUT> RightClick() {
    INPUT down{};
    down.type = INPUT_MOUSE;
    down.mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    INPUT up = down;
    up.mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    return {down, up};
}

/// Sends every event of `inputs`, or throws saying how many went.
inline void Send(std::vector<INPUT> inputs) {
    const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    if (sent != inputs.size()) {
        throw std::runtime_error("SendInput sent " + std::to_string(sent) + " of " +
                                 std::to_string(inputs.size()) + " events (error " +
                                 std::to_string(GetLastError()) + ")");
    }
}

}  // namespace win32_input
