// Layout.cpp: scaling, Align/Anchors and centring arithmetic (see ui/Layout.h).
#include "ui/Layout.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "ui/Forms.h"

namespace ui {

namespace {

// Every intermediate is 64-bit: form values are any int, so sums and products may overflow int.
int Clamp(std::int64_t value) noexcept {
    constexpr std::int64_t kMin = std::numeric_limits<int>::min();
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(value, kMin, kMax));
}

struct Span {
    std::int64_t Start;
    std::int64_t Size;
};

// One axis of alNone: a set anchor keeps the distance to its edge of the client area.
Span Anchored(std::int64_t start, std::int64_t size, std::int64_t referenceClient,
              std::int64_t client, bool leading, bool trailing) {
    const std::int64_t trailingDistance = referenceClient - (start + size);
    if (leading && trailing) {
        return {start, std::max<std::int64_t>(0, client - start - trailingDistance)};
    }
    if (trailing) {
        return {client - trailingDistance - size, size};
    }
    return {start, size};
}

}  // namespace

int ScaleValue(int value, int numerator, int denominator) noexcept {
    if (denominator == 0) {
        return value;
    }
    const std::int64_t product = std::int64_t{value} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    // Magnitudes fit: |product| <= 2^62, |denominator| <= 2^31.
    const std::uint64_t magnitude =
        product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    const std::uint64_t divisor = denominator < 0 ? 0 - static_cast<std::uint64_t>(denominator)
                                                  : static_cast<std::uint64_t>(denominator);
    std::uint64_t quotient = magnitude / divisor;
    if (2 * (magnitude % divisor) >= divisor) {
        ++quotient;  // halves away from zero
    }
    const auto result = static_cast<std::int64_t>(quotient);
    return Clamp(negative ? -result : result);
}

TRect AlignedBounds(const TRect& reference, int referenceClientWidth, int referenceClientHeight,
                    TAlign align, TAnchors anchors, int clientWidth, int clientHeight) noexcept {
    Span horizontal{reference.Left, reference.Width};
    Span vertical{reference.Top, reference.Height};
    const std::int64_t width = clientWidth;
    const std::int64_t height = clientHeight;
    switch (align) {
        case TAlign::alClient:
            horizontal = {0, width};
            vertical = {0, height};
            break;
        case TAlign::alTop:
            horizontal = {0, width};
            if ((anchors & akBottom) != 0) {
                // Docked at the top: the bottom keeps its distance, the height follows.
                const std::int64_t bottomDistance =
                    std::int64_t{referenceClientHeight} -
                    (std::int64_t{reference.Top} + reference.Height);
                vertical = {0, height - bottomDistance};
            } else {
                vertical = {0, reference.Height};
            }
            break;
        case TAlign::alBottom:
            horizontal = {0, width};
            if ((anchors & akTop) != 0) {
                // Docked at the bottom: the top keeps its distance, the height follows.
                vertical = {reference.Top, height - reference.Top};
            } else {
                vertical = {height - reference.Height, reference.Height};
            }
            break;
        case TAlign::alNone:
        case TAlign::alLeft:
        case TAlign::alRight:
            horizontal = Anchored(reference.Left, reference.Width, referenceClientWidth, width,
                                  (anchors & akLeft) != 0, (anchors & akRight) != 0);
            vertical = Anchored(reference.Top, reference.Height, referenceClientHeight, height,
                                (anchors & akTop) != 0, (anchors & akBottom) != 0);
            break;
    }
    return TRect{Clamp(horizontal.Start), Clamp(vertical.Start),
                 Clamp(std::max<std::int64_t>(0, horizontal.Size)),
                 Clamp(std::max<std::int64_t>(0, vertical.Size))};
}

TPoint CenteredPosition(int screenWidth, int screenHeight, int outerWidth, int outerHeight,
                        int desktopLeft, int desktopTop) noexcept {
    // Integer division truncates toward zero: (-101) / 2 == -50, the remainder dropped.
    const std::int64_t left = (std::int64_t{screenWidth} - outerWidth) / 2;
    const std::int64_t top = (std::int64_t{screenHeight} - outerHeight) / 2;
    return TPoint{Clamp(std::max<std::int64_t>(left, desktopLeft)),
                  Clamp(std::max<std::int64_t>(top, desktopTop))};
}

std::optional<TPoint> FirstShowPosition(const TForm& form, const ScreenArea& screen, int outerWidth,
                                        int outerHeight) noexcept {
    switch (form.Position()) {
        case TPosition::poDesigned:
            return TPoint{form.Left(), form.Top()};
        case TPosition::poDefault:
        case TPosition::poDefaultPosOnly:
        case TPosition::poDefaultSizeOnly:
            return std::nullopt;  // where the system puts it
        default:
            // Every centred kind: on the whole primary screen, not its work area (with one
            // window there is no other form to centre on).
            return CenteredPosition(screen.Width, screen.Height, outerWidth, outerHeight,
                                    screen.DesktopLeft, screen.DesktopTop);
    }
}

}  // namespace ui
