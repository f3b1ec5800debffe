// FormatFuzz.cpp: Format and Repeat on arbitrary input, each compared with a plain model written
// from Format.h alone: same acceptance, same output, same error position; no crash, no undefined
// behaviour.
//
// Input: byte 0 picks the routine.
// - Below 0x80, Format: byte 0 mod 8 = number of arguments; each argument is a kind byte (even: a
//   32-bit integer in the next 4 bytes; odd: a text of (next byte mod 32) UTF-16 units, 2 bytes
//   each); the remaining bytes are the template in UTF-16 units, at most 256 of them.
// - From 0x80, Repeat: a 32-bit count in bytes 1-4, a length mode in byte 5 (mod 3: 0 the text's
//   own length; 1 a length from the next 8 bytes; 2 just above the longest text the count may
//   give, plus the next byte mod 4), then the text in UTF-16 units, at most 64 of them.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Format.h"
#include "ui/Text.h"

namespace {

constexpr std::size_t kMaxArgs = 7;
constexpr std::size_t kMaxTemplate = 256;
constexpr std::size_t kMaxRepeatText = 64;
// Repeat results up to this many units are built and compared; longer ones only when they must
// fail before allocating.
constexpr std::size_t kMaxRepeatOutput = 1 << 16;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
    char16_t Unit() {
        const auto low = Byte();
        return static_cast<char16_t>(low | (Byte() << 8));
    }
    std::uint64_t Bits(int bytes) {
        std::uint64_t bits = 0;
        for (int b = 0; b < bytes; ++b) bits |= static_cast<std::uint64_t>(Byte()) << (8 * b);
        return bits;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

struct Arg {
    bool isText = false;
    std::int32_t number = 0;
    std::u16string text;
};

// One argument's field in the model's output, for the comparison with snprintf.
struct Field {
    std::size_t arg = 0;
    bool left = false;
    std::size_t width = 0;
    std::size_t offset = 0;  // in the output
    std::size_t length = 0;
};

struct Expected {
    bool accepted = false;
    std::u16string text;
    std::size_t length = 0;  // sum over pieces of max(length, width)
    std::vector<Field> fields;
    std::size_t errorAt = 0;
};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

std::u16string Widen(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// Format as Format.h documents it. A directive is "%%", or '%', an optional '-', an optional
// decimal width (no leading zero, at most kMaxFormatWidth) and 'd' or 's'. The first directive
// that is malformed or does not fit its argument is the error; arguments left over are an error
// at the end of the template.
Expected Model(std::u16string_view templ, const std::vector<Arg>& args) {
    Expected expected;
    const auto reject = [&](std::size_t at) {
        expected.errorAt = at;
        return expected;
    };
    std::size_t used = 0;
    std::size_t i = 0;
    while (i < templ.size()) {
        if (templ[i] != u'%') {
            expected.text += templ[i++];
            ++expected.length;
            continue;
        }
        const std::size_t start = i++;
        if (i < templ.size() && templ[i] == u'%') {
            expected.text += u'%';
            ++expected.length;
            ++i;
            continue;
        }
        const bool left = i < templ.size() && templ[i] == u'-';
        if (left) ++i;
        const std::size_t digitsBegin = i;
        while (i < templ.size() && IsDigit(templ[i])) ++i;
        const std::u16string_view digits = templ.substr(digitsBegin, i - digitsBegin);
        if (digits.size() > 1 && digits[0] == u'0') return reject(start);
        // Held just above the limit, so a run of digits of any length fits.
        std::size_t width = 0;
        for (const char16_t digit : digits) {
            width = std::min(width * 10 + static_cast<std::size_t>(digit - u'0'),
                             ui::kMaxFormatWidth + 1);
        }
        if (width > ui::kMaxFormatWidth) return reject(start);
        if (i == templ.size() || (templ[i] != u'd' && templ[i] != u's')) return reject(start);
        const bool wantsText = templ[i++] == u's';
        if (used == args.size() || args[used].isText != wantsText) return reject(start);

        const Arg& arg = args[used];
        const std::u16string value = arg.isText ? arg.text : Widen(std::to_string(arg.number));
        const std::u16string padding(width > value.size() ? width - value.size() : 0, u' ');
        expected.fields.push_back(
            {used, left, width, expected.text.size(), value.size() + padding.size()});
        expected.text += left ? value + padding : padding + value;
        expected.length += std::max(value.size(), width);
        ++used;
    }
    if (used < args.size()) return reject(templ.size());
    expected.accepted = true;
    return expected;
}

// `text` as a C string when it is ASCII without U+0000.
bool AsAscii(std::u16string_view text, std::string& out) {
    out.clear();
    for (const char16_t unit : text) {
        if (unit == 0 || unit > 0x7F) return false;
        out.push_back(static_cast<char>(unit));
    }
    return true;
}

// Each field as snprintf writes it: padding and justification as C defines them.
void CompareFieldsWithSnprintf(const Expected& expected, const std::vector<Arg>& args) {
    std::string text;
    for (const Field& field : expected.fields) {
        const Arg& arg = args[field.arg];
        if (arg.isText && !AsAscii(arg.text, text)) continue;
        std::string cFormat = "%";
        if (field.left) cFormat += '-';
        if (field.width > 0) cFormat += std::to_string(field.width);  // "%0s" is undefined in C
        cFormat += arg.isText ? 's' : 'd';
        std::vector<char> buffer(field.length + 1);
        const int length =
            arg.isText ? std::snprintf(buffer.data(), buffer.size(), cFormat.c_str(), text.c_str())
                       : std::snprintf(buffer.data(), buffer.size(), cFormat.c_str(), arg.number);
        Check(length >= 0 && static_cast<std::size_t>(length) == field.length,
              "field length as snprintf");
        for (std::size_t k = 0; k < field.length; ++k) {
            Check(expected.text[field.offset + k] == static_cast<unsigned char>(buffer[k]),
                  "field text as snprintf");
        }
    }
}

// The whole template through snprintf, when it is ASCII and every argument an integer: what we
// accept means the same to C (which ignores unused trailing arguments).
void CompareTemplateWithSnprintf(std::u16string_view templ, const std::vector<Arg>& args,
                                 const std::u16string& out) {
    std::string ascii;
    if (!AsAscii(templ, ascii)) return;
    std::int32_t integers[kMaxArgs] = {};
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].isText) return;
        integers[i] = args[i].number;
    }
    std::vector<char> expected(out.size() + 1);
    const int length =
        std::snprintf(expected.data(), expected.size(), ascii.c_str(), integers[0], integers[1],
                      integers[2], integers[3], integers[4], integers[5], integers[6]);
    Check(length >= 0 && static_cast<std::size_t>(length) == out.size(), "length as snprintf");
    for (std::size_t i = 0; i < out.size(); ++i) {
        Check(out[i] == static_cast<unsigned char>(expected[i]), "text as snprintf");
    }
}

void CheckError(const ui::FormatError& error, std::u16string_view templ, const Expected& expected) {
    Check(error.Position() == expected.errorAt,
          "error at the '%' of the first bad directive, or at the end for arguments left over");
    const std::string message = error.what();
    // As Format.h says: U+0000 and unpaired surrogates shown as U+FFFD.
    std::u16string shown(templ);
    std::replace(shown.begin(), shown.end(), u'\0', u'\uFFFD');
    const std::string head = "format \"" + ui::Utf16ToUtf8(shown, ui::OnMalformed::Replace) + "\"";
    Check(message.rfind(head, 0) == 0, "message names the template");
    const std::string place = "position " + std::to_string(error.Position());
    bool named = false;
    for (std::size_t at = message.find(place, head.size()); at != std::string::npos && !named;
         at = message.find(place, at + 1)) {
        const std::size_t after = at + place.size();
        named =
            after == message.size() || !std::isdigit(static_cast<unsigned char>(message[after]));
    }
    Check(named, "message names the position");
    try {
        ui::Utf8ToUtf16(message);
    } catch (const ui::TextError&) {
        Check(false, "message is valid UTF-8");
    }
}

void FuzzFormat(Reader& reader, std::size_t argCount) {
    std::vector<Arg> args(argCount);
    for (Arg& arg : args) {
        arg.isText = reader.Byte() % 2 != 0;
        if (arg.isText) {
            const std::size_t length = reader.Byte() % 32;
            for (std::size_t k = 0; k < length; ++k) arg.text.push_back(reader.Unit());
        } else {
            const auto bits = static_cast<std::uint32_t>(reader.Bits(4));
            std::memcpy(&arg.number, &bits, sizeof arg.number);
        }
    }
    std::vector<ui::FormatArg> formatArgs;
    for (const Arg& arg : args) {
        if (arg.isText) {
            formatArgs.emplace_back(arg.text);
        } else {
            formatArgs.emplace_back(arg.number);
        }
    }
    std::u16string templ;
    while (!reader.Empty() && templ.size() < kMaxTemplate) templ.push_back(reader.Unit());

    const Expected expected = Model(templ, args);
    std::u16string out;
    try {
        out = ui::Format(templ, formatArgs);
    } catch (const ui::FormatError& error) {
        Check(!expected.accepted, "rejects only what the grammar and the arguments refuse");
        CheckError(error, templ, expected);
        return;
    }
    Check(expected.accepted, "accepts only what the grammar and the arguments allow");
    Check(out.size() == expected.length, "output length is the sum of max(length, width)");
    Check(out == expected.text, "output as the model");
    CompareFieldsWithSnprintf(expected, args);
    CompareTemplateWithSnprintf(templ, args, out);
}

void FuzzRepeat(Reader& reader) {
    const auto count = static_cast<int>(static_cast<std::int32_t>(reader.Bits(4)));
    const int lengthMode = reader.Byte() % 3;
    const std::uint64_t lengthBits = lengthMode == 0 ? 0 : reader.Bits(lengthMode == 1 ? 8 : 1);
    std::u16string text;
    while (!reader.Empty() && text.size() < kMaxRepeatText) text.push_back(reader.Unit());

    const std::size_t longest = std::u16string().max_size();
    std::size_t length = text.size();
    if (lengthMode == 1) {
        length = static_cast<std::size_t>(lengthBits);
    } else if (lengthMode == 2 && count > 0) {
        length = longest / static_cast<std::size_t>(count) + 1 + lengthBits % 4;
    }
    std::size_t total = 0;
    const bool tooLong =
        count > 0 && __builtin_mul_overflow(length, static_cast<std::size_t>(count), &total);
    const bool empty = count <= 0 || length == 0;
    const bool fails = !empty && (tooLong || total > longest);
    // A claimed length beyond the real text is only safe where Repeat must answer without reading
    // it: for an empty result or one longer than any string.
    if (length > text.size() && !empty && !fails) return;
    if (!empty && !fails && total > kMaxRepeatOutput) return;

    const std::u16string_view view(text.data(), length);
    std::u16string out;
    try {
        out = ui::Repeat(view, count);
    } catch (const std::length_error&) {
        Check(fails, "length_error only for a result longer than any string");
        return;
    }
    Check(!fails, "a result longer than any string is a length_error, never a wrapped size");
    if (empty) {
        Check(out.empty(), "a count of 0 or less, or an empty text, gives an empty text");
        return;
    }
    Check(out.size() == total, "length is the text's length times the count");
    for (std::size_t at = 0; at < out.size(); at += length) {
        Check(std::u16string_view(out).substr(at, length) == view, "the text again and again");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    const std::uint8_t mode = reader.Byte();
    if (mode >= 0x80) {
        FuzzRepeat(reader);
    } else {
        FuzzFormat(reader, mode % (kMaxArgs + 1));
    }
    return 0;
}
