// QtFonts.h: fonts and colours of the Qt backend: the face the core chooses, realised as a
// QFont, and the layer's colours as palette colours.
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

#include "ui/Controls.h"
#include "ui/backend/FontMatch.h"

namespace ui::qt {

/// Realises font requests and describes what fontconfig made of them: the face, the advances of
/// the pitch probe (the core judges fixed pitch by them; QFontInfo::fixedPitch() is false for
/// faces of "dual" spacing such as IPAGothic) and the script it covers.
class QtFontMatcher final : public FontMatcher {
public:
    FontMatch Match(const FontRequest& request) override;
};

/// The font a control gets for `font`: the face ChooseFont decides, at the height in pixels
/// (device-independent: Qt scales by the screen's pixel ratio itself), with the style.
QFont FontFor(const TFont& font);

/// `color` as a colour of `palette` (system colours) or as it is (RGB).
QColor ColorOf(TColor color, const QPalette& palette);

}  // namespace ui::qt
