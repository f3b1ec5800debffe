// Win32Fonts.h: GDI fonts, brushes and colours for the layer's TFont and TColor.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <windows.h>

#include "ui/Controls.h"

namespace ui::win32 {

template <class Handle>
struct GdiObjectDeleter {
    void operator()(Handle handle) const noexcept { ::DeleteObject(handle); }
};
using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter<HFONT>>;
using BrushHandle = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter<HBRUSH>>;

/// What GDI made of a font request.
struct FontFacts {
    std::u16string Face;
    int Charset = 0;
    int ZeroHeight = 0;  ///< height of "0" in pixels
    int CellHeight = 0;  ///< height of a line (ascent and descent) in pixels
};

/// A GDI font for `font` (height already in pixels), of the face the core chooses (ChooseFont:
/// a fixed-pitch stand-in where a fixed-pitch face is missing). Throws std::invalid_argument
/// when the face name cannot be a GDI face name.
FontHandle CreateUiFont(const TFont& font);

/// Face, charset and the height of "0" of a realized font, measured on the screen.
FontFacts DescribeFont(HFONT font);

/// The advance of each character of `characters` in a realized font, in pixels, measured on the
/// screen; empty when the screen cannot be measured on.
std::vector<double> MeasureAdvances(HFONT font, std::u16string_view characters);

/// The RGB value of a colour now; system colours are looked up in the system's colour table.
/// Ask when painting: the user may switch the colour scheme at any time.
COLORREF ResolveColor(TColor color) noexcept;

/// The brush of one colour, asked for when painting. A system colour's brush is looked up at
/// each call: it follows the user's scheme, and the system may replace the brush when the scheme
/// changes (Wine deletes the old one). An RGB colour's brush is made once and owned here.
class ColorBrush {
public:
    explicit ColorBrush(TColor color) { Set(color); }
    /// Throws when no brush can be made; the brush and colour in use then stay.
    void Set(TColor color);
    TColor Color() const noexcept { return m_color; }
    HBRUSH Get() const noexcept;

private:
    TColor m_color = 0;
    BrushHandle m_solid;  // RGB colours only
};

}  // namespace ui::win32
