// Colors.h: the named system colours as a platform has them. Which system colour a TColor names
// is the core's (SystemColorOf); a backend lists its own value for each, once.
#pragma once

#include <optional>

#include "ui/Controls.h"

namespace ui {

/// A platform's value for each named system colour.
template <class T>
struct SystemColorTable {
    T Window;      ///< the background of text boxes
    T WindowText;  ///< their text
    T ButtonFace;  ///< buttons and forms
};

/// The platform's value for the system colour `color` names; empty for an RGB colour (RgbOf).
template <class T>
constexpr std::optional<T> SystemValue(TColor color, const SystemColorTable<T>& table) noexcept {
    const std::optional<TSystemColor> system = SystemColorOf(color);
    if (!system) return std::nullopt;
    switch (*system) {
        case TSystemColor::Window:
            return table.Window;
        case TSystemColor::WindowText:
            return table.WindowText;
        case TSystemColor::ButtonFace:
            break;
    }
    return table.ButtonFace;
}

}  // namespace ui
