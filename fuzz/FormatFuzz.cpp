// FormatFuzz.cpp: Format on arbitrary templates and argument lists: no crash, no undefined
// behaviour, errors that name a position inside the template, and snprintf's output for every
// accepted template whose arguments are all integers.
//
// Input: byte 0 = number of arguments (mod 8); each argument is a kind byte (even: a 32-bit
// integer in the next 4 bytes; odd: a text of (next byte mod 32) UTF-16 units, 2 bytes each);
// the remaining bytes are the template in UTF-16 units, at most 256 of them.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/Format.h"
#include "ui/Text.h"

namespace {

constexpr std::size_t kMaxArgs = 7;
constexpr std::size_t kMaxTemplate = 256;

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Empty() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return Empty() ? 0 : m_data[m_pos++]; }
    char16_t Unit() {
        const auto low = Byte();
        return static_cast<char16_t>(low | (Byte() << 8));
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

// The template as a C format string, when it is plain ASCII without U+0000.
bool AsciiTemplate(std::u16string_view templ, std::string& out) {
    out.clear();
    for (const char16_t unit : templ) {
        if (unit == 0 || unit > 0x7F) return false;
        out.push_back(static_cast<char>(unit));
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader reader(data, size);
    const std::size_t argCount = reader.Byte() % (kMaxArgs + 1);
    std::vector<std::u16string> texts;
    texts.reserve(argCount);  // views into it must stay valid
    std::vector<ui::FormatArg> args;
    bool allIntegers = true;
    std::int32_t integers[kMaxArgs] = {};
    for (std::size_t i = 0; i < argCount; ++i) {
        if (reader.Byte() % 2 == 0) {
            std::uint32_t bits = 0;
            for (int b = 0; b < 4; ++b)
                bits |= static_cast<std::uint32_t>(reader.Byte()) << (8 * b);
            std::int32_t value;
            std::memcpy(&value, &bits, sizeof value);
            integers[i] = value;
            args.emplace_back(value);
        } else {
            allIntegers = false;
            std::u16string& text = texts.emplace_back();
            const std::size_t length = reader.Byte() % 32;
            for (std::size_t k = 0; k < length; ++k) text.push_back(reader.Unit());
            args.emplace_back(std::u16string_view(text));
        }
    }
    std::u16string templ;
    while (!reader.Empty() && templ.size() < kMaxTemplate) templ.push_back(reader.Unit());

    std::u16string out;
    try {
        out = ui::Format(templ, args);
    } catch (const ui::FormatError& e) {
        Check(e.Position() <= templ.size(), "error position inside the template");
        const std::string message = e.what();
        Check(message.rfind("format \"", 0) == 0, "message names the template");
        try {
            ui::Utf8ToUtf16(message);
        } catch (const ui::TextError&) {
            Check(false, "message is valid UTF-8");
        }
        return 0;
    }

    if (templ.find(u'%') == std::u16string::npos) Check(out == templ, "plain text copied as it is");

    std::string ascii;
    if (allIntegers && AsciiTemplate(templ, ascii)) {
        // Accepted directives mean the same to snprintf; it ignores the unused trailing arguments.
        std::vector<char> expected(out.size() + 1);
        const int length =
            std::snprintf(expected.data(), expected.size(), ascii.c_str(), integers[0], integers[1],
                          integers[2], integers[3], integers[4], integers[5], integers[6]);
        Check(length >= 0 && static_cast<std::size_t>(length) == out.size(), "length as snprintf");
        for (std::size_t i = 0; i < out.size(); ++i) {
            Check(out[i] == static_cast<unsigned char>(expected[i]), "text as snprintf");
        }
    }
    return 0;
}
