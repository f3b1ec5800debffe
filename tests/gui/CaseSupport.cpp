// CaseSupport.cpp: texts, scale and layout rules the driver's cases share.
#include "CaseSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Checks.h"

namespace gui {

std::wstring Lines(std::initializer_list<std::wstring_view> lines) {
    std::wstring text;
    for (std::wstring_view line : lines) {
        text += line;
        text += L"\r\n";
    }
    return text;
}

std::wstring RowLines() {
    return Wide(expected_table::Rows());
}

std::wstring FirstPress() {
    return Wide(expected_table::FirstPress());
}

Scale MeasureScale() {
    Scale scale;
    HDC screen = GetDC(nullptr);
    scale.Dpi = GetDeviceCaps(screen, LOGPIXELSY);
    // MulDiv rounds to the nearest whole number: at 120 dpi, -11 * 120 / 96 is -13.75 and becomes
    // -14. The negative sign asks GDI for a character height, whereas the extent measured below is
    // that of the whole cell.
    scale.WindowFontHeight = MulDiv(-11, scale.Dpi, 96);
    LOGFONTW font{};
    font.lfHeight = scale.WindowFontHeight;
    font.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(font.lfFaceName, L"Tahoma", LF_FACESIZE);
    HFONT handle = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(screen, handle);
    SIZE size{};
    GetTextExtentPoint32W(screen, L"0", 1, &size);
    // The font has to leave the device context before DeleteObject, because GDI objects must not
    // be deleted while selected.
    SelectObject(screen, old);
    DeleteObject(handle);
    ReleaseDC(nullptr, screen);
    scale.ZeroHeight = static_cast<int>(size.cy);
    return scale;
}

void ExpectLayout(const Program& program, const Scale& scale, int clientWidth, int clientHeight) {
    const RECT client = ClientRectOf(program.Window());
    EXPECT_EQ(client.right - client.left, clientWidth) << "client width";
    EXPECT_EQ(client.bottom - client.top, clientHeight) << "client height";
    // Each edge and size is rounded by itself: with a ZeroHeight of 16, the design's 6, 4, 75 and
    // 25 become 7, 5, 92 and 31.
    EXPECT_EQ(BoundsOf(BoundsInParent(program.Button())),
              (Bounds{scale.Of(6), scale.Of(4), scale.Of(75), scale.Of(25)}))
        << "button bounds";
    // The text box takes the full width and all height below the scaled 31; a client area shorter
    // than that expects height 0, not a negative one.
    EXPECT_EQ(BoundsOf(BoundsInParent(program.Memo())),
              (Bounds{0, scale.Of(31), clientWidth, std::max(0, clientHeight - scale.Of(31))}))
        << "text box bounds";
}

}  // namespace gui
