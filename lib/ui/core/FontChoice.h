// FontChoice.h: the core's side of the font choice (ui/backend/FontMatch.h): the fixed-pitch
// faces, the judgement of a face's measures and a line's height. A face known to be fixed-pitch
// (a table in a text box needs its columns) where missing is replaced by a fixed-pitch stand-in,
// a Japanese-capable gothic before Latin-only faces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"
#include "ui/backend/FontMatch.h"

namespace ui {

/// The characters' height in pixels whose line of text is `cell` pixels high, where characters
/// `cell` pixels high make a line `measured` pixels high (at least 1; `cell` itself when nothing
/// was measured).
int CharacterHeightForCell(int cell, int measured) noexcept;

}  // namespace ui
