// Pixels.cpp: screen pixels and the system icon a control shows.
#include "Pixels.h"

#include <algorithm>
#include <cstdlib>

#include "Program.h"

namespace gui {

namespace {

/// A 32-bit top-down DIB of `width` x `height`: rows from the top, one pixel a uint32.
BITMAPINFO TopDown32(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from the top. At 32 bits a row needs no padding, so
    // pixel (x, y) is at index y * width + x.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

}  // namespace

// Copies the screen into a bitmap of the screen's own format, then has GetDIBits convert that to
// 32 bits, whatever the colour depth.
std::vector<std::uint32_t> ScreenPixels(const RECT& rect) {
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
    // GetDIBits requires that the bitmap is not selected into a device context.
    SelectObject(memory, old);
    BITMAPINFO info = TopDown32(width, height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // The top byte of a BI_RGB pixel carries no colour and may hold anything; clearing it makes
    // equal colours compare equal.
    for (auto& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

std::vector<std::uint32_t> IconPixels(HICON icon, int width, int height, std::uint32_t background) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = TopDown32(width, height);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // Filled before drawing, since the clear parts of the icon leave these pixels as they are.
    std::fill(pixels, pixels + width * height, background);
    // Zero sizes without DI_DEFAULTSIZE draw the icon at its own size, unstretched, from the top
    // left corner.
    DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // GDI may batch its drawing; it must be finished before the pixels are read through the
    // pointer.
    GdiFlush();
    // Copied out here because deleting the bitmap frees the memory behind `pixels`.
    std::vector<std::uint32_t> result(pixels, pixels + width * height);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    for (auto& p : result) p &= 0xFFFFFF;
    return result;
}

std::string ShownSystemIcon(HWND control, std::string_view awaited) {
    RECT rect{};
    GetWindowRect(control, &rect);
    struct Candidate {
        const char* name;
        const wchar_t* id;
    };
    const Candidate candidates[] = {{"error", IDI_ERROR},
                                    {"warning", IDI_WARNING},
                                    {"information", IDI_INFORMATION},
                                    {"question", IDI_QUESTION},
                                    {"application", IDI_APPLICATION}};
    std::string best = "none";
    // The outcome of the wait is not needed: when `awaited` never comes, `best` holds the nearest
    // icon of the last look, which the caller can report.
    WaitUntil([&] {
        const auto shown = ScreenPixels(rect);
        const std::uint32_t background = shown.front();  // the icons' corners are clear
        std::uint64_t bestDistance = UINT64_MAX;
        for (const Candidate& candidate : candidates) {
            const auto drawn = IconPixels(LoadIconW(nullptr, candidate.id), rect.right - rect.left,
                                          rect.bottom - rect.top, background);
            // The sum of the differences of the three colour bytes over the picture. 0x102030
            // against 0x0F2233 adds 1 + 2 + 3 = 6.
            std::uint64_t distance = 0;
            for (std::size_t i = 0; i < shown.size(); ++i)
                for (int shift : {0, 8, 16}) {
                    const int a = static_cast<int>((shown[i] >> shift) & 0xFF);
                    const int b = static_cast<int>((drawn[i] >> shift) & 0xFF);
                    distance += static_cast<std::uint64_t>(std::abs(a - b));
                }
            // Strictly less, so on a tie the earlier candidate stays.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate.name;
            }
        }
        return best == awaited;
    });
    return best;
}

}  // namespace gui
