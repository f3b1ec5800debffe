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

// `format "<templ>"` for a message. U+0000 is replaced as an unpaired surrogate is: what()
// ends at the first zero byte, and would lose the rest of the message.
std::string Named(std::u16string_view templ) {
    std::u16string shown(templ);
    std::replace(shown.begin(), shown.end(), u'\0', u'\uFFFD');
    return "format \"" + Utf16ToUtf8(shown, OnMalformed::Replace) + "\"";
}

[[noreturn, gnu::cold]] void Fail(std::u16string_view templ, std::size_t position,
                                  const std::string& problem) {
    throw FormatError(Named(templ) + ": " + problem, position);
}

[[noreturn, gnu::cold]] void FailAt(std::u16string_view templ, std::size_t position,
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
inline Directive ParseDirective(std::u16string_view templ, std::size_t start) {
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
    if (templ[i] != u'd' && templ[i] != u's') {
        FailAt(templ, start, "has unknown type " + Describe(templ[i]));
    }
    d.type = templ[i];
    d.end = i + 1;
    return d;
}

// One piece of output: a run of literal text, or an argument in its field.
struct Piece {
    std::u16string_view text;  // literal text or text argument; unused for a number
    std::int32_t number;
    bool isNumber;
    bool left;
    std::size_t width;  // 0 for literal text
};

std::uint32_t Magnitude(std::int32_t value) noexcept {
    // Negated in unsigned arithmetic: INT32_MIN has no positive int32 counterpart.
    return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

std::size_t DecimalLength(std::int32_t value) noexcept {
    const std::uint32_t magnitude = Magnitude(value);
    std::size_t length = value < 0 ? 2 : 1;
    for (std::uint32_t limit = 10; magnitude >= limit; limit *= 10) {
        ++length;
        if (limit == 1'000'000'000) break;  // the next power of ten does not fit
    }
    return length;
}

// Writes the decimal digits of `value` so that they end just before `end`; returns the start.
char16_t* WriteDecimal(std::int32_t value, char16_t* end) noexcept {
    // Two digits per division.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    std::uint32_t magnitude = Magnitude(value);
    char16_t* p = end;
    while (magnitude >= 100) {
        const std::uint32_t pair = (magnitude % 100) * 2;
        magnitude /= 100;
        *--p = static_cast<char16_t>(kPairs[pair + 1]);
        *--p = static_cast<char16_t>(kPairs[pair]);
    }
    if (magnitude >= 10) {
        *--p = static_cast<char16_t>(kPairs[magnitude * 2 + 1]);
        *--p = static_cast<char16_t>(kPairs[magnitude * 2]);
    } else {
        *--p = static_cast<char16_t>(u'0' + magnitude);
    }
    if (value < 0) *--p = u'-';
    return p;
}

std::size_t PieceLength(const Piece& piece) noexcept {
    const std::size_t size = piece.isNumber ? DecimalLength(piece.number) : piece.text.size();
    return std::max(size, piece.width);
}

char16_t* WritePiece(const Piece& piece, char16_t* out) noexcept {
    char16_t digits[11];  // "-2147483648"
    std::u16string_view field = piece.text;
    if (piece.isNumber) {
        char16_t* end = digits + std::size(digits);
        const char16_t* begin = WriteDecimal(piece.number, end);
        field = {begin, static_cast<std::size_t>(end - begin)};
    }
    const std::size_t filler = piece.width > field.size() ? piece.width - field.size() : 0;
    if (!piece.left) out = std::fill_n(out, filler, u' ');
    out = std::copy(field.begin(), field.end(), out);
    if (piece.left) out = std::fill_n(out, filler, u' ');
    return out;
}

const char* KindName(std::size_t index) {
    return index == 0 ? "an integer" : "a text";
}

// Parses the whole template, checks every directive against its argument and hands the pieces
// of output to `emit` in order. Throws FormatError at the first fault.
template <class Emit>
void Walk(std::u16string_view templ, std::span<const FormatArg> args, Emit&& emit) {
    std::size_t used = 0;
    std::size_t pos = 0;
    while (pos < templ.size()) {
        const std::size_t percent = templ.find(u'%', pos);
        const std::size_t literalEnd =
            percent == std::u16string_view::npos ? templ.size() : percent;
        if (literalEnd > pos) emit(Piece{templ.substr(pos, literalEnd - pos), 0, false, false, 0});
        if (percent == std::u16string_view::npos) break;

        const Directive d = ParseDirective(templ, percent);
        pos = d.end;
        if (d.type == u'%') {
            emit(Piece{u"%", 0, false, false, 0});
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
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            emit(Piece{{}, *number, true, d.left, d.width});
        } else {
            emit(Piece{*std::get_if<std::u16string_view>(&value), 0, false, d.left, d.width});
        }
    }
    if (used < args.size()) {
        Fail(templ, templ.size(),
             "template ends at position " + std::to_string(templ.size()) + " with " +
                 std::to_string(used) + " of " + std::to_string(args.size()) + " arguments used");
    }
}

}  // namespace

std::u16string Format(std::u16string_view templ, std::span<const FormatArg> args) {
    // The pieces of a usual template are kept from the checking walk, so the template is parsed
    // once and the output allocated once at its exact length.
    constexpr std::size_t kKept = 16;
    Piece kept[kKept];
    std::size_t pieces = 0;
    std::size_t length = 0;
    Walk(templ, args, [&](const Piece& piece) {
        const std::size_t size = PieceLength(piece);
        // A 32-bit size_t overflows long before memory runs out.
        if (size > std::u16string().max_size() - length) {
            throw std::length_error(Named(templ) + ": output too long");
        }
        length += size;
        if (pieces < kKept) kept[pieces] = piece;
        ++pieces;
    });
    std::u16string out;
    out.resize(length);
    char16_t* cursor = out.data();
    if (pieces <= kKept) {
        for (std::size_t i = 0; i < pieces; ++i) cursor = WritePiece(kept[i], cursor);
    } else {
        Walk(templ, args, [&](const Piece& piece) { cursor = WritePiece(piece, cursor); });
    }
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
    for (auto at = out.begin(); at != out.end(); at += static_cast<std::ptrdiff_t>(text.size())) {
        std::copy(text.begin(), text.end(), at);
    }
    return out;
}

}  // namespace ui
