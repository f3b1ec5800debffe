// CaseSupport.h: what the driver's cases share: the files they are given, the texts the program
// writes, and the scale and layout rules it follows.
#pragma once

#include <windows.h>

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ExpectedTable.h"
#include "Program.h"

namespace gui {

/// The driver's command-line options (absolute Unix paths arrive as Windows paths).
struct DriverOptions {
    std::wstring Program;      ///< --program: the FormatProbe.exe under test
    std::wstring ThrowingApp;  ///< --throwing-app: the layer's program whose handler throws
    std::wstring ResourceDir;  ///< --res: the folder of the files the program embeds
    int Dpi = 96;              ///< --dpi: the session's logical resolution
};
const DriverOptions& Options();

/// UTF-16 text as the wide text of the Windows API (wchar_t is UTF-16 there).
inline std::wstring Wide(std::u16string_view text) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    return {text.begin(), text.end()};
}

// What the program writes (tests/common/ExpectedTable.h).
inline const std::wstring kStartText = L"Memo1\r\n";
inline const std::wstring kHeading = Wide(expected_table::kHeading);
inline const std::wstring kSeparator = Wide(expected_table::kSeparator);
inline const std::array<std::wstring, 4> kRows = {
    Wide(expected_table::kRows[0]),
    Wide(expected_table::kRows[1]),
    Wide(expected_table::kRows[2]),
    Wide(expected_table::kRows[3]),
};

/// The lines, each followed by CR LF.
std::wstring Lines(std::initializer_list<std::wstring_view> lines);
/// The four rows of one press, and the whole text of a first press.
std::wstring RowLines();
std::wstring FirstPress();

/// The program scales its design by the height of "0" in its window font over 13.
struct Scale {
    int Dpi = 96;
    int WindowFontHeight = -11;  ///< after the resolution step
    int ZeroHeight = 13;
    /// A design value in pixels: rounded to the nearest, halves away from zero.
    int Of(int designValue) const { return MulDiv(designValue, ZeroHeight, 13); }
};

/// Measures in this process what the program measures in its own: the screen's resolution and
/// the height of "0" in the window font (Tahoma, height -11 at 96 dpi).
Scale MeasureScale();

/// Checks the button's and the text box's bounds and the client size against the design scaled
/// by `scale`, for a client area of the given size.
void ExpectLayout(const Program& program, const Scale& scale, int clientWidth, int clientHeight);

}  // namespace gui
