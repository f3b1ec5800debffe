// Win32Fonts.cpp: font realization with a checked fixed-pitch stand-in, and colour lookup.
#include "Win32Fonts.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

#include "Win32Text.h"
#include "ui/Text.h"

namespace ui::win32 {
namespace {

// Faces whose every character takes the same width; a text box set in one of them shows
// columns, so a stand-in must keep that property.
constexpr std::array<std::u16string_view, 8> kFixedPitchFaces{
    u"ＭＳ ゴシック", u"MS Gothic", u"ＭＳ 明朝", u"MS Mincho",
    u"Courier New",   u"Courier",   u"Consolas",  u"Lucida Console"};

// Stand-ins in order of preference: Japanese-capable gothics first, then Latin-only faces.
constexpr std::array<std::u16string_view, 7> kFixedPitchStandIns{
    u"IPAGothic",        u"IPAゴシック",     u"VL Gothic",  u"Noto Sans Mono CJK JP",
    u"DejaVu Sans Mono", u"Liberation Mono", u"Courier New"};

bool SameFace(std::u16string_view a, std::u16string_view b) noexcept {
    return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.data()),
                                  static_cast<int>(a.size()),
                                  reinterpret_cast<const wchar_t*>(b.data()),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

bool IsFixedPitchFace(std::u16string_view face) noexcept {
    return std::any_of(kFixedPitchFaces.begin(), kFixedPitchFaces.end(),
                       [face](std::u16string_view known) { return SameFace(face, known); });
}

LOGFONTW LogFontFor(const TFont& font, std::u16string_view face, BYTE charset) {
    LOGFONTW logFont{};
    logFont.lfHeight = font.Height;
    logFont.lfWeight = (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = (font.Style & fsItalic) != 0 ? TRUE : FALSE;
    logFont.lfUnderline = (font.Style & fsUnderline) != 0 ? TRUE : FALSE;
    logFont.lfStrikeOut = (font.Style & fsStrikeOut) != 0 ? TRUE : FALSE;
    logFont.lfCharSet = charset;
    logFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    logFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    logFont.lfQuality = DEFAULT_QUALITY;
    logFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::copy(face.begin(), face.end(), logFont.lfFaceName);  // length checked by the caller
    return logFont;
}

FontHandle Realize(const LOGFONTW& logFont) {
    FontHandle font(::CreateFontIndirectW(&logFont));
    if (!font) {
        throw std::runtime_error("cannot create a font (error " + std::to_string(::GetLastError()) +
                                 ")");
    }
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

FontFacts DescribeFont(HFONT font) {
    ScreenDc screen;
    FontFacts facts;
    if (screen.Get() == nullptr) return facts;
    const HGDIOBJ previous = ::SelectObject(screen.Get(), font);
    std::array<wchar_t, LF_FACESIZE> face{};
    const int faceLength = ::GetTextFaceW(screen.Get(), static_cast<int>(face.size()), face.data());
    if (faceLength > 0) {
        facts.Face = FromW(std::wstring_view(face.data()));
    }
    TEXTMETRICW metrics{};
    if (::GetTextMetricsW(screen.Get(), &metrics) != 0) {
        // The bit's name is misleading: set means variable pitch.
        facts.FixedPitch = (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
        facts.Charset = metrics.tmCharSet;
    }
    SIZE zero{};
    if (::GetTextExtentPoint32W(screen.Get(), L"0", 1, &zero) != 0) {
        facts.ZeroHeight = zero.cy;
    }
    ::SelectObject(screen.Get(), previous);
    return facts;
}

FontHandle CreateUiFont(const TFont& font) {
    if (font.Name.size() >= LF_FACESIZE) {
        throw std::invalid_argument("font name \"" + Utf16ToUtf8(font.Name, OnMalformed::Replace) +
                                    "\" is longer than " + std::to_string(LF_FACESIZE - 1) +
                                    " characters");
    }
    const BYTE charset = static_cast<BYTE>(font.Charset);
    FontHandle asked = Realize(LogFontFor(font, font.Name, charset));
    if (!IsFixedPitchFace(font.Name)) {
        return asked;  // a proportional stand-in for a proportional face is fine
    }
    const FontFacts got = DescribeFont(asked.get());
    // The face itself, or the system's own fixed-pitch choice for the asked script.
    if (SameFace(got.Face, font.Name) ||
        (got.FixedPitch && charset != DEFAULT_CHARSET && got.Charset == charset)) {
        return asked;
    }
    for (const BYTE tryCharset : {charset, static_cast<BYTE>(DEFAULT_CHARSET)}) {
        for (std::u16string_view standIn : kFixedPitchStandIns) {
            FontHandle candidate = Realize(LogFontFor(font, standIn, tryCharset));
            const FontFacts facts = DescribeFont(candidate.get());
            if (facts.FixedPitch && SameFace(facts.Face, standIn)) return candidate;
        }
    }
    LOGFONTW anyFixed = LogFontFor(font, u"", charset);
    anyFixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    FontHandle fallback = Realize(anyFixed);
    if (DescribeFont(fallback.get()).FixedPitch) return fallback;
    return asked;
}

COLORREF ResolveColor(TColor color) noexcept {
    if ((color & kSystemColor) != 0) {
        return ::GetSysColor(static_cast<int>(color & 0xFFu));
    }
    return static_cast<COLORREF>(color & 0x00FFFFFFu);
}

HBRUSH BrushFor(TColor color, BrushHandle& owned) {
    owned.reset();
    if ((color & kSystemColor) != 0) {
        if (HBRUSH shared = ::GetSysColorBrush(static_cast<int>(color & 0xFFu))) return shared;
        return ::GetSysColorBrush(COLOR_BTNFACE);  // not an index of the colour table
    }
    owned.reset(::CreateSolidBrush(ResolveColor(color)));
    if (!owned) throw std::runtime_error("cannot create a brush");
    return owned.get();
}

}  // namespace ui::win32
