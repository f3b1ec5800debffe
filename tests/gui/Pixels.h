// Pixels.h: what is on the screen, pixel by pixel, and which system icon a control shows (Wine
// hands no icon handle to another process, so the picture is compared instead).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

/// The pixels of a screen rectangle, top-down, as 0x00RRGGBB.
std::vector<std::uint32_t> ScreenPixels(const RECT& rect);
/// `icon` drawn at `width` x `height` on a plain `background`, as ScreenPixels gives it.
std::vector<std::uint32_t> IconPixels(HICON icon, int width, int height, std::uint32_t background);
/// Which of the message box icons ("error", "warning", "information", "question",
/// "application") the icon control shows: the one drawn here that is nearest to the screen.
/// Painting may still be under way: it looks again until it is `awaited` (up to the backstop).
std::string ShownSystemIcon(HWND control, std::string_view awaited);

}  // namespace gui
