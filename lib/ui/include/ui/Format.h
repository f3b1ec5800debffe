// Format.h: printf-style formatting over typed arguments, and text repetition.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

namespace ui {

/// One typed argument of Format: a 32-bit signed integer or a text. Nothing else converts. A text
/// is viewed, not copied: it must outlive the argument, so a temporary string is refused.
class FormatArg {
public:
    template <std::same_as<std::int32_t> T>
    FormatArg(T value) : m_value(value) {}                  // NOLINT(google-explicit-constructor)
    FormatArg(std::u16string_view text) : m_value(text) {}  // NOLINT
    FormatArg(const std::u16string& text) : m_value(std::u16string_view(text)) {}  // NOLINT
    // The argument keeps a view: a temporary string would be gone before it is read.
    FormatArg(std::u16string&&) = delete;
    FormatArg(const std::u16string&&) = delete;
    FormatArg(const char16_t* text) : m_value(std::u16string_view(text)) {}  // NOLINT

    const std::variant<std::int32_t, std::u16string_view>& Value() const noexcept {
        return m_value;
    }

private:
    std::variant<std::int32_t, std::u16string_view> m_value;
};

/// Raised when a template does not fit its arguments; the message names the template (U+0000 and
/// unpaired surrogates shown as U+FFFD) and the position (0-based, in UTF-16 code units) of the
/// offending directive.
class FormatError : public std::runtime_error {
public:
    FormatError(const std::string& message, std::size_t position)
        : std::runtime_error(message), m_position(position) {}
    std::size_t Position() const noexcept { return m_position; }

private:
    std::size_t m_position;
};

/// Widest field a directive may ask for; a wider one is a malformed template, not an allocation.
inline constexpr std::size_t kMaxFormatWidth = 1'000'000;

/// Formats `templ` with `args`. Directives: %d (int32), %s (text), each with an optional '-'
/// (left-justify) and a decimal width (no leading zero, at most kMaxFormatWidth), and %%. Widths
/// count UTF-16 code units; longer output is never cut. Every argument must be consumed; a
/// template that does not fit its arguments raises FormatError.
///
///     Format(u"%-15s%-20s", {u"format text", u"12345"})
std::u16string Format(std::u16string_view templ, std::span<const FormatArg> args);
inline std::u16string Format(std::u16string_view templ, std::initializer_list<FormatArg> args) {
    return Format(templ, std::span<const FormatArg>(args.begin(), args.size()));
}

/// `text` written `count` times in a row; empty for a count of 0 or less.
std::u16string Repeat(std::u16string_view text, int count);

}  // namespace ui
