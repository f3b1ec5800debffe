// FontMatch.h: the font half of the backend contract. The core chooses a control's face
// (ChooseFont): a face known to be fixed-pitch is checked on the platform and, where it is
// missing, replaced by a fixed-pitch stand-in. A backend realises the requests and measures
// them (FontMatcher); whether a face is fixed-pitch is the core's judgement of the measures.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"

namespace ui {

/// One face to try.
struct FontRequest {
    std::u16string Face;  ///< empty with AnyFixedPitch: whatever fixed-pitch face the system has
    TFontCharset Charset = TFontCharset::Default;
    bool AnyFixedPitch = false;
    bool operator==(const FontRequest&) const = default;
};

/// The characters whose advances decide whether a face is fixed-pitch: printable ASCII. A
/// face's own pitch flag is not asked: faces of "dual" spacing (Japanese gothics) say
/// proportional although every half-width character advances alike.
inline constexpr std::u16string_view kPitchProbe =
    u" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
    u"abcdefghijklmnopqrstuvwxyz{|}~";
/// The pixel height a backend realises a face at to measure kPitchProbe: large enough that
/// advances differing by a fraction of a pixel at the sizes used still differ.
inline constexpr int kPitchProbePixels = 64;

/// What the platform made of a request.
struct FontMatch {
    std::u16string Face;
    /// The advance of each character of kPitchProbe, in order, at kPitchProbePixels.
    std::vector<double> Advances;
    /// The face covers the requested character set's script.
    bool CoversCharset = false;
};

/// True when every character of kPitchProbe advances by the same width (within a hundredth of
/// a pixel at kPitchProbePixels).
bool IsFixedPitch(const FontMatch& match) noexcept;

/// True for the well-known fixed-pitch faces (ASCII and full-width letters compared without
/// case): those a text box's columns depend on. A platform that draws every other face with one
/// face of its own asks this.
bool IsFixedPitchFace(std::u16string_view face) noexcept;

/// Face names compared as the system compares them: without case (ASCII and full-width letters).
bool SameFace(std::u16string_view a, std::u16string_view b) noexcept;

/// The platform side: realises a request and describes the result.
class FontMatcher {
public:
    virtual ~FontMatcher() = default;
    virtual FontMatch Match(const FontRequest& request) = 0;
};

/// The request that gives `font` its face: the face itself when it is proportional, present, or
/// the system's own fixed-pitch choice for the asked script; else the first fixed-pitch
/// stand-in that is present; else any fixed-pitch face; else the face as asked.
FontRequest ChooseFont(const TFont& font, FontMatcher& matcher);

}  // namespace ui
