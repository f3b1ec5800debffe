// PressFuzz.cpp: presses of the button, and single table rows, written into arbitrary text in an
// in-memory line list and compared with a plain model of the table rules; no crash, no undefined
// behaviour.
//
// Input: byte 0 holds the mode. Bit 0: the rest is UTF-16LE units as they are (1), or UTF-8
// with malformed parts as U+FFFD (0). Bit 1: each step writes one row of two texts from the input
// (1), or is a press: the four probe rows (0). Bits 2-3: steps - 1. For rows, bytes 1 and 2 give
// the lengths (mod 32) of the format text and the result text, which lead the decoded text; the
// rest of it is the text box's text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ExpectedTable.h"
#include "FormatDisp.h"
#include "Unit1.h"
#include "ui/Compare.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// ---- The table rules, as the program's user sees them.

constexpr std::u16string_view kBreak = u"\r\n";
const std::u16string kSeparator(expected_table::kSeparator);

// The lines of a text box: split at CR LF only (a lone CR or LF is part of its line), and the
// empty place after a final break is not a line.
std::vector<std::u16string_view> Lines(std::u16string_view text) {
    std::vector<std::u16string_view> lines;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t end = text.find(kBreak, begin);
        if (end == std::u16string_view::npos) {
            lines.push_back(text.substr(begin));
            break;
        }
        lines.push_back(text.substr(begin, end - begin));
        begin = end + kBreak.size();
    }
    return lines;
}

bool IsPrintableAscii(std::u16string_view text) {
    for (const char16_t c : text) {
        if (c < 0x20 || c > 0x7E) return false;
    }
    return true;
}

// A line is the separator when it equals 35 dashes ignoring case; beyond printable ASCII the
// user's locale decides what equal means (ignorable characters, say).
bool IsSeparator(std::u16string_view line) {
    if (IsPrintableAscii(line)) return line == kSeparator;
    return ui::LocaleEqualsIgnoreCase(line, kSeparator);
}

int FindSeparator(std::u16string_view text) {
    const std::vector<std::u16string_view> lines = Lines(text);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (IsSeparator(lines[i])) return static_cast<int>(i);
    }
    return -1;
}

// A new last line: after the text when it is empty or ends with a break, else after a new break.
void Append(std::u16string& text, std::u16string_view line) {
    if (text.empty() || text.ends_with(kBreak)) {
        text.append(line).append(kBreak);
    } else {
        text.append(kBreak).append(line);
    }
}

std::u16string Padded(std::u16string_view text, std::size_t width) {
    std::u16string padded(text);
    if (padded.size() < width) padded.resize(width, u' ');
    return padded;
}

// Two columns of 15 and 20 characters (UTF-16 units), left-aligned, never cut.
std::u16string Row(std::u16string_view first, std::u16string_view second) {
    return Padded(first, 15) + Padded(second, 20);
}

// One row of the table: a new table (heading and separator) first where there is no separator.
void ModelLine(std::u16string& text, std::u16string_view row) {
    if (FindSeparator(text) < 0) {
        text.clear();
        Append(text, expected_table::kHeading);
        Append(text, kSeparator);
    }
    Append(text, row);
}

void ModelRow(std::u16string& text, std::u16string_view first, std::u16string_view second) {
    ModelLine(text, Row(first, second));
}

void ModelPress(std::u16string& text) {
    for (const std::u16string_view row : expected_table::kRows) ModelLine(text, row);
}

// ---- The line list against the model.

void CheckLines(const ui::TextLines& lines, std::u16string_view expected) {
    Check(lines.Text() == expected, "text as the model");
    const std::vector<std::u16string_view> model = Lines(expected);
    Check(lines.Count() == static_cast<int>(model.size()), "line count as the model");
    // The first and last few lines: enough to see a misplaced break, cheap on long texts.
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (i == 3 && model.size() > 6) i = model.size() - 3;
        Check(lines.Get(static_cast<int>(i)) == model[i], "each line as the model");
    }
    Check(lines.IndexOf(kSeparator) == FindSeparator(expected), "separator found as the model");
}

std::u16string Decode(std::string_view bytes, bool utf16) {
    if (!utf16) return ui::Utf8ToUtf16(bytes, ui::OnMalformed::Replace);
    std::u16string text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      static_cast<unsigned char>(bytes[i + 1]) << 8);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.empty()) return 0;
    const auto mode = static_cast<unsigned char>(bytes[0]);
    bytes.remove_prefix(1);
    const bool utf16 = (mode & 1) != 0;
    const bool rows = (mode & 2) != 0;
    const int steps = 1 + ((mode >> 2) & 3);

    std::size_t firstLength = 0;
    std::size_t secondLength = 0;
    if (rows) {
        firstLength = bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % 32;
        secondLength = bytes.size() < 2 ? 0 : static_cast<unsigned char>(bytes[1]) % 32;
        bytes.remove_prefix(std::min<std::size_t>(bytes.size(), 2));
    }
    std::u16string text = Decode(bytes, utf16);
    firstLength = std::min(firstLength, text.size());
    const std::u16string first = text.substr(0, firstLength);
    secondLength = std::min(secondLength, text.size() - firstLength);
    const std::u16string second = text.substr(firstLength, secondLength);
    text.erase(0, firstLength + secondLength);

    ui::TextLines lines(text);
    CheckLines(lines, text);
    for (int step = 0; step < steps; ++step) {
        if (rows) {
            AddFormatResult(lines, first, second);
            ModelRow(text, first, second);
        } else {
            ProbeFormats(lines);
            ModelPress(text);
        }
        CheckLines(lines, text);
    }
    return 0;
}
