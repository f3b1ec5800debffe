// FontChoice.cpp: the fixed-pitch face lists and the choice of a stand-in (see FontChoice.h).
#include "FontChoice.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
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

// Upper case for the letters face names use: ASCII and full-width Latin.
char16_t FoldCase(char16_t c) noexcept {
    if ((c >= u'a' && c <= u'z') || (c >= u'ａ' && c <= u'ｚ'))
        return static_cast<char16_t>(c - 0x20);
    return c;
}

}  // namespace

bool IsFixedPitch(const FontMatch& match) noexcept {
    constexpr double kTolerance = 0.01;
    if (match.Advances.size() != kPitchProbe.size() || match.Advances.front() <= 0) return false;
    const double first = match.Advances.front();
    return std::all_of(match.Advances.begin(), match.Advances.end(),
                       [first](double advance) { return std::abs(advance - first) <= kTolerance; });
}

bool SameFace(std::u16string_view a, std::u16string_view b) noexcept {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

bool IsFixedPitchFace(std::u16string_view face) noexcept {
    return std::any_of(kFixedPitchFaces.begin(), kFixedPitchFaces.end(),
                       [face](std::u16string_view known) { return SameFace(face, known); });
}

int CharacterHeightForCell(int cell, int measured) noexcept {
    if (measured <= 0 || measured == cell) return cell;
    const double height = static_cast<double>(cell) * cell / measured;
    return std::max(1, static_cast<int>(std::lround(height)));
}

FontRequest ChooseFont(const TFont& font, FontMatcher& matcher) {
    const FontRequest asked{font.Name, font.Charset, false};
    if (!IsFixedPitchFace(font.Name)) {
        return asked;  // a proportional stand-in for a proportional face is fine
    }
    const FontMatch got = matcher.Match(asked);
    // The face itself, or the system's own fixed-pitch choice for the asked script.
    if (SameFace(got.Face, font.Name) ||
        (IsFixedPitch(got) && font.Charset != TFontCharset::Default && got.CoversCharset)) {
        return asked;
    }
    for (const TFontCharset charset : {font.Charset, TFontCharset::Default}) {
        for (const std::u16string_view standIn : kFixedPitchStandIns) {
            const FontRequest candidate{std::u16string(standIn), charset, false};
            const FontMatch facts = matcher.Match(candidate);
            if (IsFixedPitch(facts) && SameFace(facts.Face, standIn)) return candidate;
        }
    }
    const FontRequest anyFixed{std::u16string(), font.Charset, true};
    if (IsFixedPitch(matcher.Match(anyFixed))) return anyFixed;
    return asked;
}

}  // namespace ui
