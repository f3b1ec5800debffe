// QtFonts.cpp: font requests realised through fontconfig, the advances the core judges fixed
// pitch by, and the colour roles.
#include "QtFonts.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>

#include "QtText.h"
#include "ui/backend/Colors.h"

namespace ui::qt {
namespace {

QFont RequestedFont(const FontRequest& request) {
    if (request.AnyFixedPitch) return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    QFont font;
    font.setFamily(ToQString(request.Face));
    return font;
}

// The advance of each character of the pitch probe, in order, as the face lays it out.
std::vector<double> ProbeAdvances(const QFont& font) {
    const QFontMetricsF metrics(font);
    std::vector<double> advances;
    advances.reserve(kPitchProbe.size());
    for (const char16_t c : kPitchProbe) advances.push_back(metrics.horizontalAdvance(QChar(c)));
    return advances;
}

std::optional<QFontDatabase::WritingSystem> ScriptOf(TFontCharset charset) noexcept {
    switch (charset) {
        case TFontCharset::Ansi:
            return QFontDatabase::Latin;
        case TFontCharset::ShiftJis:
            return QFontDatabase::Japanese;
        case TFontCharset::Default:
            break;
    }
    return std::nullopt;  // no script asked for: nothing to cover
}

}  // namespace

FontMatch QtFontMatcher::Match(const FontRequest& request) {
    QFont font = RequestedFont(request);
    font.setPixelSize(kPitchProbePixels);
    // The face's own advances, not the hinter's: the same on every machine whatever its hinting
    // settings, and loading a glyph's metrics unhinted costs a fraction of hinting it.
    font.setHintingPreference(QFont::PreferNoHinting);
    const QString family = QFontInfo(font).family();
    FontMatch match;
    match.Face = FromQString(family);
    match.Advances = ProbeAdvances(font);
    const std::optional<QFontDatabase::WritingSystem> script = ScriptOf(request.Charset);
    match.CoversCharset = script && QFontDatabase::writingSystems(family).contains(*script);
    return match;
}

QFont FontFor(const TFont& font) {
    QtFontMatcher matcher;
    QFont result = RequestedFont(ChooseFont(font, matcher));
    if (font.Height != 0) result.setPixelSize(std::abs(font.Height));  // pixels, by the core
    result.setBold((font.Style & fsBold) != 0);
    result.setItalic((font.Style & fsItalic) != 0);
    result.setUnderline((font.Style & fsUnderline) != 0);
    result.setStrikeOut((font.Style & fsStrikeOut) != 0);
    return result;
}

QColor ColorOf(TColor color, const QPalette& palette) {
    constexpr SystemColorTable<QPalette::ColorRole> kRoles{QPalette::Base, QPalette::Text,
                                                           QPalette::Button};
    if (const std::optional<QPalette::ColorRole> role = SystemValue(color, kRoles)) {
        return palette.color(*role);
    }
    const TRgb rgb = RgbOf(color);
    return QColor(rgb.Red, rgb.Green, rgb.Blue);
}

}  // namespace ui::qt
