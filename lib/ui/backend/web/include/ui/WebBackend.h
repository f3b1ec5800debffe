// WebBackend.h: what the browser backend offers beyond the layer's contract, for its tests: the
// browser's answer to a font request, as the core's font choice gets it.
#pragma once

#include "ui/backend/FontMatch.h"

namespace ui::web {

/// What the browser makes of `request`: the face it draws (the face itself when present, else
/// the generic face it falls back to), the advances of kPitchProbe, the script covered.
FontMatch MatchFont(const FontRequest& request);

}  // namespace ui::web
