// ExpectedTable.h: the table a press of Button1 writes, as every test expects it: the heading with
// its ruler, the separator and the four rows of one press, each line 35 characters; whole texts
// with CR LF line breaks.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace expected_table {

inline constexpr std::u16string_view kHeading = u"format text    12345678901234567890";
inline constexpr std::u16string_view kSeparator = u"-----------------------------------";
inline constexpr std::array<std::u16string_view, 4> kRows{
    u"%d             12345               ",
    u"%d%d           1234512345          ",
    u"%d%d%d         123451234512345     ",
    u"%d %d  %d      12345 12345  12345  ",
};

/// The line followed by CR LF.
inline std::u16string Line(std::u16string_view line) {
    return std::u16string(line) + u"\r\n";
}

/// Heading and separator, each followed by CR LF: a table before its first row.
inline std::u16string Top() {
    return Line(kHeading) + Line(kSeparator);
}

/// The four rows one press appends, each followed by CR LF.
inline std::u16string Rows() {
    std::u16string rows;
    for (const std::u16string_view row : kRows) rows += Line(row);
    return rows;
}

/// The whole text after `presses` presses (one or more) that started with no separator.
inline std::u16string Presses(int presses) {
    std::u16string text = Top();
    for (int i = 0; i < presses; ++i) text += Rows();
    return text;
}

/// The whole text after the first press: heading, separator, four rows.
inline std::u16string FirstPress() {
    return Presses(1);
}

}  // namespace expected_table
