// Format.cpp: Format (printf-style templates over typed arguments) and Repeat.
#include "ui/Format.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "ui/Text.h"

namespace ui {
namespace {

struct Directive {
    std::size_t end = 0;  // one past the type character
    std::size_t width = 0;
    bool left = false;
    char16_t type = 0;  // 'd', 's' or '%'
};

[[noreturn]] void Fail(std::u16string_view templ, std::size_t position,
                       const std::string& problem) {
    throw FormatError("format \"" + Utf16ToUtf8(templ, OnMalformed::Replace) + "\": " + problem,
                      position);
}

[[noreturn]] void FailAt(std::u16string_view templ, std::size_t position,
                         const std::string& problem) {
    Fail(templ, position, "directive at position " + std::to_string(position) + " " + problem);
}

std::string Describe(char16_t unit) {
    if (unit >= 0x20 && unit < 0x7F) return std::string("'") + static_cast<char>(unit) + "'";
    char code[8];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unit));
    return code;
}

// Reads the directive whose '%' is at `start`: '%%', or an optional '-', a decimal width and
// 'd' or 's'.
Directive ParseDirective(std::u16string_view templ, std::size_t start) {
    Directive d;
    std::size_t i = start + 1;
    const std::size_t n = templ.size();
    if (i < n && templ[i] == u'%') {
        d.type = u'%';
        d.end = i + 1;
        return d;
    }
    if (i < n && templ[i] == u'-') {
        d.left = true;
        ++i;
    }
    const std::size_t digits = i;
    while (i < n && templ[i] >= u'0' && templ[i] <= u'9') {
        d.width = d.width * 10 + (templ[i] - u'0');
        // Checked per digit, so the accumulator never overflows however long the run is.
        if (d.width > kMaxFormatWidth) {
            FailAt(templ, start, "has a width above " + std::to_string(kMaxFormatWidth));
        }
        ++i;
    }
    if (i - digits > 1 && templ[digits] == u'0') {
        FailAt(templ, start, "has a width with a leading zero (zero padding is not supported)");
    }
    if (i >= n) FailAt(templ, start, "is incomplete");
    if (templ[i] != u'd' && templ[i] != u's')
        FailAt(templ, start, "has unknown type " + Describe(templ[i]));
    d.type = templ[i];
    d.end = i + 1;
    return d;
}

// Writes the decimal digits of `value` so that they end just before `end`; returns the start.
char16_t* WriteDecimal(std::int32_t value, char16_t* end) noexcept {
    // Negate in unsigned arithmetic: INT32_MIN has no positive int32 counterpart.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    char16_t* p = end;
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = u'-';
    return p;
}

const char* KindName(std::size_t index) {
    return index == 0 ? "an integer" : "a text";
}

// One walk over the template. Measuring (out == nullptr) checks every directive against its
// argument and returns the exact output length; writing then cannot fail.
std::size_t Walk(std::u16string_view templ, std::span<const FormatArg> args, char16_t* out) {
    std::size_t length = 0;
    std::size_t used = 0;
    std::size_t pos = 0;
    const auto grow = [&](std::size_t count) {
        // Only measuring can meet this: a 32-bit size_t overflows long before memory runs out.
        if (out == nullptr && count > std::u16string().max_size() - length) {
            throw std::length_error("format \"" + Utf16ToUtf8(templ, OnMalformed::Replace) +
                                    "\": output too long");
        }
        length += count;
    };
    const auto put = [&](const char16_t* units, std::size_t count) {
        if (out != nullptr) std::copy_n(units, count, out + length);
        grow(count);
    };
    const auto pad = [&](std::size_t count) {
        if (out != nullptr) std::fill_n(out + length, count, u' ');
        grow(count);
    };
    while (pos < templ.size()) {
        const std::size_t percent = templ.find(u'%', pos);
        const std::size_t literalEnd =
            percent == std::u16string_view::npos ? templ.size() : percent;
        put(templ.data() + pos, literalEnd - pos);
        if (percent == std::u16string_view::npos) break;

        const Directive d = ParseDirective(templ, percent);
        pos = d.end;
        if (d.type == u'%') {
            put(u"%", 1);
            continue;
        }
        if (used == args.size()) {
            FailAt(templ, percent, "has no argument (" + std::to_string(args.size()) + " given)");
        }
        const auto& value = args[used].Value();
        const std::size_t wanted = d.type == u'd' ? 0 : 1;
        if (value.index() != wanted) {
            FailAt(templ, percent,
                   std::string("expects ") + KindName(wanted) + ", got " + KindName(value.index()) +
                       " (argument " + std::to_string(used + 1) + " of " +
                       std::to_string(args.size()) + ")");
        }
        ++used;

        char16_t digits[11];  // "-2147483648"
        std::u16string_view field;
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            char16_t* end = digits + std::size(digits);
            const char16_t* begin = WriteDecimal(*number, end);
            field = {begin, static_cast<std::size_t>(end - begin)};
        } else {
            field = *std::get_if<std::u16string_view>(&value);
        }
        const std::size_t filler = d.width > field.size() ? d.width - field.size() : 0;
        if (!d.left) pad(filler);
        put(field.data(), field.size());
        if (d.left) pad(filler);
    }
    if (used < args.size()) {
        Fail(templ, templ.size(),
             "template ends at position " + std::to_string(templ.size()) + " with " +
                 std::to_string(used) + " of " + std::to_string(args.size()) + " arguments used");
    }
    return length;
}

}  // namespace

std::u16string Format(std::u16string_view templ, std::span<const FormatArg> args) {
    std::u16string out;
    out.resize(Walk(templ, args, nullptr));
    Walk(templ, args, out.data());
    return out;
}

std::u16string Repeat(std::u16string_view text, int count) {
    if (count <= 0 || text.empty()) return {};
    const auto times = static_cast<std::size_t>(count);
    std::u16string out;
    if (text.size() > out.max_size() / times) {
        throw std::length_error("Repeat: " + std::to_string(text.size()) + " characters " +
                                std::to_string(count) + " times is too long a text");
    }
    out.resize(text.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        std::copy(text.begin(), text.end(),
                  out.begin() + static_cast<std::ptrdiff_t>(i * text.size()));
    return out;
}

}  // namespace ui
