// Layout.h: the arithmetic of scaling a form to the screen, of Align and Anchors, and of centring
// a window; shared by the core and the backends so they all round the same way.
#pragma once

#include <optional>

#include "ui/Controls.h"

namespace ui {

/// `value` * `numerator` / `denominator`, rounded to the nearest whole number with halves away
/// from zero (as the system's MulDiv), and clamped to the range of int. A zero denominator gives
/// `value` unchanged.
///
///     ScaleValue(-11, 144, 96) == -17   // -16.5 rounds away from zero
int ScaleValue(int value, int numerator, int denominator) noexcept;

/// Where a control goes when its parent's client area is `clientWidth` x `clientHeight`, given
/// the bounds it was set to (`reference`) against a client area of `referenceClientWidth` x
/// `referenceClientHeight`.
///
/// alTop, alBottom and alClient dock the control to that edge (or fill the client area) across
/// the whole client width; an anchor on the opposite side keeps that side's distance, so alBottom
/// with akTop keeps the top and stretches the height. With alNone, a side whose anchor is set
/// keeps its distance from that edge of the client area; with both sides of an axis anchored the
/// control stretches. A control anchored on neither side of an axis stays where it is. alLeft and
/// alRight are not supported and act as alNone. Sizes never go below 0.
TRect AlignedBounds(const TRect& reference, int referenceClientWidth, int referenceClientHeight,
                    TAlign align, TAnchors anchors, int clientWidth, int clientHeight) noexcept;

struct TPoint {
    int X = 0;
    int Y = 0;
    bool operator==(const TPoint&) const = default;
};

/// Top-left corner that centres a window of `outerWidth` x `outerHeight` on a screen of
/// `screenWidth` x `screenHeight`: each free distance halved with the remainder dropped
/// (truncated toward zero), then raised to the desktop's left or top edge where it lies beyond.
///
///     CenteredPosition(1024, 768, 330, 207, 0, 0) == TPoint{347, 280}
TPoint CenteredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight,
                        int desktopLeft, int desktopTop) noexcept;

/// The primary screen as a whole (not its work area) and the desktop's top-left corner, which
/// lies left of or above the primary screen when other screens do.
struct ScreenArea {
    int Width = 0;
    int Height = 0;
    int DesktopLeft = 0;
    int DesktopTop = 0;
};

class TForm;

/// Where `form`, whose outer size is `outerWidth` x `outerHeight`, goes when it is first shown:
/// its stored Left/Top for poDesigned, centred on the primary screen for every centred kind,
/// nothing (where the system puts it) for the poDefault kinds. Later showings keep their place.
std::optional<TPoint> FirstShowPosition(const TForm& form, const ScreenArea& screen, int outerWidth,
                                        int outerHeight) noexcept;

}  // namespace ui
