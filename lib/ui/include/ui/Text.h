// Text.h: the layer's text type is std::u16string; UTF-8 <-> UTF-16 conversion lives here.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace ui {

/// Raised when a conversion meets malformed input and was asked to reject it.
class TextError : public std::runtime_error {
public:
    TextError(const std::string& message, std::size_t offset)
        : std::runtime_error(message), m_offset(offset) {}
    /// Offset of the offending unit in the input (bytes for UTF-8, code units for UTF-16).
    std::size_t Offset() const noexcept { return m_offset; }

private:
    std::size_t m_offset;
};

/// What a conversion does with malformed input: throw TextError, or write U+FFFD in its place.
enum class OnMalformed { Throw, Replace };

/// Decodes UTF-8 (no BOM handling; overlong forms, surrogates and truncated sequences are
/// malformed).
std::u16string Utf8ToUtf16(std::string_view utf8, OnMalformed mode = OnMalformed::Throw);
/// The same into `out`, which has room for utf8.size() units (never more are written); returns
/// the units written.
std::size_t Utf8ToUtf16(std::string_view utf8, char16_t* out, OnMalformed mode);
/// Encodes UTF-16 as UTF-8; an unpaired surrogate is malformed.
std::string Utf16ToUtf8(std::u16string_view utf16, OnMalformed mode = OnMalformed::Throw);

}  // namespace ui
