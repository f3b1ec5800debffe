// Checks.h: GoogleTest checks for what the driver sees from outside: texts compared line by
// line, rectangles, a text box's text that arrives asynchronously.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "Program.h"

namespace gui {

/// Formatter for EXPECT_PRED_FORMAT2: equal texts, or a message naming the first line (split at
/// CR LF) that differs, both lengths, and a short text whole.
testing::AssertionResult TextEq(const char* actualExpression, const char* expectedExpression,
                                std::wstring_view actual, std::wstring_view expected);

/// Waits up to 5 s for the text box to hold `expected` (input arrives asynchronously), then
/// compares as TextEq does.
testing::AssertionResult MemoBecomes(const Program& program, std::wstring_view expected);

/// A rectangle as place and size, which is how the layout rules speak.
struct Bounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const Bounds&, const Bounds&) = default;
};
Bounds BoundsOf(const RECT& rect);
std::ostream& operator<<(std::ostream& out, const Bounds& bounds);

}  // namespace gui

#define EXPECT_TEXT_EQ(actual, expected) EXPECT_PRED_FORMAT2(::gui::TextEq, actual, expected)
#define ASSERT_TEXT_EQ(actual, expected) ASSERT_PRED_FORMAT2(::gui::TextEq, actual, expected)
