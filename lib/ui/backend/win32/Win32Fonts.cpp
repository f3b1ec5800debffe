// Win32Fonts.cpp: fonts realised and measured for the core's face choice, colour lookup and
// colour brushes.
#include "Win32Fonts.h"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "Win32Text.h"
#include "ui/Win32Backend.h"
#include "ui/backend/Colors.h"
#include "ui/backend/Errors.h"
#include "ui/backend/FontMatch.h"

namespace ui::win32 {
namespace {

// Turns the core's font requests into GDI fonts and its colours into COLORREFs and brushes.
// Creating a font runs the core's face choice against a matcher that realises candidates, reads
// back what GDI supplied and measures advances; the handle already made for the chosen request is
// then handed over. Measuring borrows the screen's device context for the length of one call.
// Colours that map to a system index are looked up at each use, while RGB ones are computed
// directly.
BYTE GdiCharset(TFontCharset charset) noexcept {
    switch (charset) {
        case TFontCharset::Ansi:
            return ANSI_CHARSET;
        case TFontCharset::ShiftJis:
            return SHIFTJIS_CHARSET;
        case TFontCharset::Default:
            break;
    }
    return DEFAULT_CHARSET;
}

// Shared by ResolveColor and ColorBrush::Get, so a colour and its brush come from the same system
// index.
constexpr SystemColorTable<int> kSystemColors{COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE};

// The height is passed on with its sign: GDI reads a positive one as cell height and a negative
// one as character height.
LOGFONTW LogFontFor(const TFont& font, const FontRequest& request) {
    LOGFONTW logFont{};
    logFont.lfHeight = font.Height;
    logFont.lfWeight = (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (font.Style & fsItalic) != 0 ? TRUE : FALSE;
    logFont.lfUnderline = (font.Style & fsUnderline) != 0 ? TRUE : FALSE;
    logFont.lfStrikeOut = (font.Style & fsStrikeOut) != 0 ? TRUE : FALSE;
    logFont.lfCharSet = GdiCharset(request.Charset);
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily =
        request.AnyFixedPitch ? FIXED_PITCH | FF_MODERN : DEFAULT_PITCH | FF_DONTCARE;
    const std::u16string_view face = request.Face;
    // std::copy writes no terminator; the zero fill above supplies it, so a face of 31 characters
    // leaves the last of the 32 elements NUL.
    std::copy(face.begin(), face.end(), logFont.lfFaceName);  // length checked by the caller
    return logFont;
}

// GDI substitutes a near match for a face it lacks instead of failing, so success here doesn't
// prove the face exists; DescribeFont reads back which one came.
FontHandle Realize(const LOGFONTW& logFont) {
    FontHandle font(::CreateFontIndirectW(&logFont));
    if (!font) throw PlatformError(PlatformFailure::Font, ::GetLastError());
    return font;
}

// The screen's device context for measuring, released on every path.
class ScreenDc {
public:
    ScreenDc() : m_dc(::GetDC(nullptr)) {}
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    ~ScreenDc() {
        if (m_dc != nullptr) ::ReleaseDC(nullptr, m_dc);
    }
    HDC Get() const noexcept { return m_dc; }

private:
    HDC m_dc;
};

}  // namespace

// A query that fails leaves its fields at their defaults, and without a device context all of them
// stay so.
FontFacts DescribeFont(HFONT font) {
    ScreenDc screen;
    FontFacts facts;
    if (screen.Get() == nullptr) return facts;
    const HGDIOBJ previous = ::SelectObject(screen.Get(), font);
    std::array<wchar_t, LF_FACESIZE> face{};
    const int faceLength = ::GetTextFaceW(screen.Get(), static_cast<int>(face.size()), face.data());
    if (faceLength > 0) {
        // Built from the pointer, the view ends at the NUL, which the returned length counts as
        // well.
        facts.Face = FromW(std::wstring_view(face.data()));
    }
    TEXTMETRICW metrics{};
    if (::GetTextMetricsW(screen.Get(), &metrics) != 0) {
        facts.Charset = metrics.tmCharSet;
        facts.CellHeight = metrics.tmHeight;
    }
    SIZE zero{};
    if (::GetTextExtentPoint32W(screen.Get(), L"0", 1, &zero) != 0) {
        facts.ZeroHeight = zero.cy;
    }
    ::SelectObject(screen.Get(), previous);
    return facts;
}

// Results stand in the order of `characters`, one for each, unless there is no device context.
std::vector<double> MeasureAdvances(HFONT font, std::u16string_view characters) {
    ScreenDc screen;
    std::vector<double> advances;
    if (screen.Get() == nullptr) return advances;
    const HGDIOBJ previous = ::SelectObject(screen.Get(), font);
    advances.reserve(characters.size());
    for (const char16_t c : characters) {
        const auto unit = static_cast<UINT>(c);
        ABCFLOAT abc{};
        SIZE extent{};
        if (::GetCharABCWidthsFloatW(screen.Get(), unit, unit, &abc) != 0) {
            // A and C are the side bearings and may be negative: 1 + 6 - 0.5 gives an advance of
            // 6.5.
            advances.push_back(static_cast<double>(abc.abcfA) + abc.abcfB + abc.abcfC);
        } else {
            // Where the font gives no ABC widths, the width the text takes.
            const auto wide = static_cast<wchar_t>(c);
            const bool measured = ::GetTextExtentPoint32W(screen.Get(), &wide, 1, &extent) != 0;
            // A failed measurement still adds an entry, so later advances keep their index.
            advances.push_back(measured ? extent.cx : 0.0);
        }
    }
    ::SelectObject(screen.Get(), previous);
    return advances;
}

namespace {

// Realises each request and keeps what it made, so the chosen font is not made twice.
class GdiFontMatcher final : public FontMatcher {
public:
    // Keeps a reference, so `font` must outlive the matcher.
    explicit GdiFontMatcher(const TFont& font) : m_font(font) {}

    FontMatch Match(const FontRequest& request) override {
        const LOGFONTW logFont = LogFontFor(m_font, request);
        FontHandle realized = Realize(logFont);
        const FontFacts facts = DescribeFont(realized.get());
        m_made.push_back({request, std::move(realized)});
        // The advances at the probe's size, where the core compares them; fixed pitch is its.
        LOGFONTW probe = logFont;
        // Negative means character height, so candidates are compared at one size whatever height
        // the font asks for.
        probe.lfHeight = -kPitchProbePixels;
        const FontHandle probeFont = Realize(probe);
        // A Default request names no particular charset and so never counts as covered; a ShiftJis
        // one does only if the realised font reports SHIFTJIS_CHARSET.
        const bool covers = request.Charset != TFontCharset::Default &&
                            facts.Charset == GdiCharset(request.Charset);
        return FontMatch{facts.Face, MeasureAdvances(probeFont.get(), kPitchProbe), covers};
    }

    // Moving the handle out leaves an empty entry, which the check for `handle` skips: taking the
    // same request again realises a new font.
    FontHandle Take(const FontRequest& request) {
        for (auto& [made, handle] : m_made) {
            if (made == request && handle) return std::move(handle);
        }
        return Realize(LogFontFor(m_font, request));
    }

private:
    const TFont& m_font;
    std::vector<std::pair<FontRequest, FontHandle>> m_made;
};

}  // namespace

// The font realised here is deleted with the matcher on return; only the description survives.
FontMatch MatchFont(const TFont& font, const FontRequest& request) {
    GdiFontMatcher matcher(font);
    return matcher.Match(request);
}

FontHandle CreateUiFont(const TFont& font) {
    // LF_FACESIZE is 32 and includes the NUL: 31 characters pass, 32 throw.
    if (font.Name.size() >= LF_FACESIZE) {
        throw FaceNameTooLong(font.Name, LF_FACESIZE - 1);
    }
    GdiFontMatcher matcher(font);
    return matcher.Take(ChooseFont(font, matcher));
}

COLORREF ResolveColor(TColor color) noexcept {
    if (const std::optional<int> index = SystemValue(color, kSystemColors)) {
        return ::GetSysColor(*index);
    }
    const TRgb rgb = RgbOf(color);
    return RGB(rgb.Red, rgb.Green, rgb.Blue);
}

void ColorBrush::Set(TColor color) {
    if (SystemColorOf(color)) {
        // Get looks system brushes up by m_color, so no owned brush is needed.
        m_solid.reset();
        m_color = color;
        return;
    }
    // Made before the old one goes: on failure the brush in use still exists.
    BrushHandle made(::CreateSolidBrush(ResolveColor(color)));
    if (!made) throw PlatformError(PlatformFailure::Brush);
    // The assignment deletes the previous brush, so a handle obtained from Get earlier must not be
    // used after this.
    m_solid = std::move(made);
    m_color = color;
}

// The handle is borrowed: callers must not delete it.
HBRUSH ColorBrush::Get() const noexcept {
    if (const std::optional<int> index = SystemValue(m_color, kSystemColors)) {
        return ::GetSysColorBrush(*index);
    }
    return m_solid.get();
}

}  // namespace ui::win32
