// Text.cpp: UTF-8 <-> UTF-16 conversion; malformed input is rejected or replaced, never dropped.
#include "ui/Text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace ui {
namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// `offset` must lie inside `utf8`, as the byte there is read for the message.
[[noreturn]] void ThrowMalformedUtf8(std::string_view utf8, std::size_t offset) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X",
                  static_cast<unsigned>(static_cast<unsigned char>(utf8[offset])));
    throw TextError("malformed UTF-8 at byte " + std::to_string(offset) + " (" + hex + ")", offset);
}

[[noreturn]] void ThrowUnpairedSurrogate(char16_t unit, std::size_t offset) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(unit));
    throw TextError(
        "unpaired UTF-16 surrogate " + std::string(hex) + " at unit " + std::to_string(offset),
        offset);
}

// Writes one unit, or two above U+FFFF, and returns the position after them; the caller provides
// the room. For U+1F600 the remainder is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten
// bits 0x200 give 0xDE00.
char16_t* PutUtf16(char16_t* out, std::uint32_t codePoint) noexcept {
    if (codePoint < 0x10000) {
        *out++ = static_cast<char16_t>(codePoint);
    } else {
        codePoint -= 0x10000;
        *out++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
        *out++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
    return out;
}

// Doesn't check for surrogates; Utf16ToUtf8 passes none. U+20AC takes the three-byte branch: 0xE0
// | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t codePoint) {
    const auto byte = [](std::uint32_t value) {
        return static_cast<char>(static_cast<unsigned char>(value));
    };
    if (codePoint < 0x80) {
        out.push_back(byte(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(byte(0xC0 | (codePoint >> 6)));
        out.push_back(byte(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        out.push_back(byte(0xE0 | (codePoint >> 12)));
        out.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(byte(0xF0 | (codePoint >> 18)));
        out.push_back(byte(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(byte(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(byte(0x80 | (codePoint & 0x3F)));
    }
}

}  // namespace

// `out` must have room for utf8.size() units. No terminator is written; the return value is the
// number of units stored.
std::size_t Utf8ToUtf16(std::string_view utf8, char16_t* out, OnMalformed mode) {
    char16_t* const begin = out;
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            // Most text is ASCII: eight bytes at a time while they are (a loop compilers widen
            // with vector instructions where the target has them).
            while (i + 8 <= n) {
                std::uint64_t word = 0;
                // Copied rather than read through a cast pointer, since the position may be
                // unaligned for a 64-bit read.
                std::memcpy(&word, utf8.data() + i, sizeof word);
                // Tests the top bit of all eight bytes at once, so the byte order of the word
                // doesn't matter.
                if ((word & 0x8080808080808080ULL) != 0) break;
                for (std::size_t k = 0; k < 8; ++k) {
                    out[k] = static_cast<unsigned char>(utf8[i + k]);
                }
                out += 8;
                i += 8;
            }
            // Takes one ASCII byte when fewer than eight are left or a non-ASCII byte is among the
            // next eight. This also guarantees progress when the loop above took nothing.
            if (i < n && static_cast<unsigned char>(utf8[i]) < 0x80) {
                *out++ = static_cast<unsigned char>(utf8[i]);
                ++i;
            }
            continue;
        }
        // Well-formed sequences as the Unicode standard tables them: the second byte's range
        // excludes overlong forms, surrogates and code points above U+10FFFF.
        int trail = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        std::uint32_t codePoint = 0;
        // Bytes that can't start a sequence (0x80 to 0xC1, 0xF5 and up) match no branch and leave
        // `trail` at 0, which makes them ill-formed.
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            codePoint = lead & 0x0Fu;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            codePoint = lead & 0x07u;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        // `j` ends at the first byte not accepted, so it marks where decoding resumes for good and
        // bad sequences alike.
        std::size_t j = i + 1;
        bool wellFormed = trail > 0;
        for (int k = 0; k < trail; ++k, ++j) {
            if (j >= n) {
                wellFormed = false;
                break;
            }
            const auto unit = static_cast<unsigned char>(utf8[j]);
            if (unit < low || unit > high) {
                wellFormed = false;
                break;
            }
            // The narrowed range holds for the second byte only; later ones may be anything from
            // 0x80 to 0xBF.
            low = 0x80;
            high = 0xBF;
            codePoint = (codePoint << 6) | (unit & 0x3Fu);
        }
        if (!wellFormed) {
            // Reports the sequence's first byte, even when a later one broke it.
            if (mode == OnMalformed::Throw) ThrowMalformedUtf8(utf8, i);
            // One replacement per maximal ill-formed subpart, as the Unicode standard recommends.
            *out++ = kReplacement;
            // The byte that broke the sequence isn't consumed: E2 82 41 gives one replacement,
            // then "A".
            i = j;
            continue;
        }
        out = PutUtf16(out, codePoint);
        i = j;
    }
    return static_cast<std::size_t>(out - begin);
}

std::u16string Utf8ToUtf16(std::string_view utf8, OnMalformed mode) {
    std::u16string out(utf8.size(), u'\0');  // never more units than bytes
    // Cuts the buffer to the units written: E2 82 AC reserves three and keeps one.
    out.resize(Utf8ToUtf16(utf8, out.data(), mode));
    return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16, OnMalformed mode) {
    std::string out;
    // Exact for ASCII only; other text makes the string grow, as one unit can need three bytes.
    out.reserve(utf16.size());
    const std::size_t n = utf16.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t unit = utf16[i];
        if (unit < 0xD800 || unit > 0xDFFF) {
            AppendUtf8(out, unit);
            continue;
        }
        // The bounds check on i + 1 comes first, so a high surrogate at the very end counts as
        // unpaired.
        if (unit <= 0xDBFF && i + 1 < n && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800u) << 10) + (utf16[i + 1] - 0xDC00u));
            ++i;
            continue;
        }
        // Reached by a low surrogate on its own or a high one without a low one after it. Only
        // this unit is replaced; the next is examined afresh, so D800 0041 gives EF BF BD 41.
        if (mode == OnMalformed::Throw) ThrowUnpairedSurrogate(unit, i);
        AppendUtf8(out, kReplacement);
    }
    return out;
}

}  // namespace ui
