// ExpectedTable.h: the table a press of Button1 writes, as every test expects it: the heading with
// its ruler, the separator and the four rows of one press, each line 35 characters; whole texts
// with CR LF line breaks. The lines are expected-table.txt's, the copy every language reads (made
// a header by cmake/ExpectedTable.cmake).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "ExpectedTableText.h"

namespace expected_table {

inline constexpr std::u16string_view kHeading = text::kFirstPress[0];
inline constexpr std::u16string_view kSeparator = text::kFirstPress[1];
inline constexpr std::array<std::u16string_view, 4> kRows{
    text::kFirstPress[2], text::kFirstPress[3], text::kFirstPress[4], text::kFirstPress[5]};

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
