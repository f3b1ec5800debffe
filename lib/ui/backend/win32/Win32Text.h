// Win32Text.h: the layer's std::u16string at the Win32 boundary (mingw-w64: wchar_t is UTF-16).
#pragma once

#include <string>
#include <string_view>

#include <windows.h>

namespace ui::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "mingw-w64: wchar_t is UTF-16");

/// The text as a NUL-terminated wide string for the ...W functions.
inline const wchar_t* W(const std::u16string& text) noexcept {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

/// A wide string from the system as the layer's text.
inline std::u16string FromW(std::wstring_view text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

/// Text pointer for messages that carry it in lParam (WM_SETTEXT, EM_REPLACESEL).
inline LPARAM TextParam(const std::u16string& text) noexcept {
    return reinterpret_cast<LPARAM>(text.c_str());
}

}  // namespace ui::win32
