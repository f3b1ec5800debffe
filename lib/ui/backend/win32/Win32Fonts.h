// Win32Fonts.h: GDI fonts, brushes and colours for the layer's TFont and TColor.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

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
    bool FixedPitch = false;
    int Charset = 0;
    int ZeroHeight = 0;  ///< height of "0" in pixels
};

/// A GDI font for `font` (height already in pixels). When the face is one of the well-known
/// fixed-pitch faces and is not installed, a fixed-pitch stand-in is chosen and checked, a
/// Japanese-capable gothic before Latin-only ones, so that columns of text still line up.
/// Throws std::invalid_argument when the face name cannot be a GDI face name.
FontHandle CreateUiFont(const TFont& font);

/// Face, pitch, charset and the height of "0" of a realized font, measured on the screen.
FontFacts DescribeFont(HFONT font);

/// The RGB value of a colour; system colours are looked up in the system's colour table.
COLORREF ResolveColor(TColor color) noexcept;

/// A brush painting `color`: the shared system brush for a system colour (`owned` stays empty),
/// else a new solid brush kept in `owned`.
HBRUSH BrushFor(TColor color, BrushHandle& owned);

}  // namespace ui::win32
