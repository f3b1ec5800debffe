// Checks.cpp: GoogleTest checks for what the driver sees from outside.
#include "Checks.h"

#include "WideText.h"

namespace gui {

testing::AssertionResult TextEq(const char* actualExpression, const char* expectedExpression,
                                std::wstring_view actual, std::wstring_view expected) {
    if (actual == expected) return testing::AssertionSuccess();
    const auto got = SplitAtCrLf(actual);
    const auto want = SplitAtCrLf(expected);
    // Counts the leading lines that match, stopping at the end of the shorter text; if one list of
    // lines runs out there, the message says "no line" for it.
    std::size_t line = 0;
    while (line < got.size() && line < want.size() && got[line] == want[line]) ++line;
    auto failure = testing::AssertionFailure();
    failure << actualExpression << " differs from " << expectedExpression << " at line " << line + 1
            << ": expected " << (line < want.size() ? Quoted(want[line]) : "no line") << ", got "
            << (line < got.size() ? Quoted(got[line]) : "no line") << " (" << actual.size()
            << " characters, expected " << expected.size() << ")";
    if (actual.size() < 2000) failure << "\n  whole text: " << Quoted(actual);
    return failure;
}

testing::AssertionResult MemoBecomes(const Program& program, std::wstring_view expected) {
    // The wait's outcome is not checked here: the text is read again afterwards, so a timeout
    // shows up as a TextEq failure that names the differing line.
    WaitUntil([&] { return program.MemoText() == expected; });
    return TextEq("the text box", "the expected text", program.MemoText(), expected);
}

// A RECT's right and bottom lie just outside it, so plain differences give the size: {6, 4, 81,
// 29} becomes (6,4) size 75x25.
Bounds BoundsOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// GoogleTest finds this operator through the namespace of Bounds and uses it to print both values
// when an EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& out, const Bounds& bounds) {
    return out << "(" << bounds.Left << "," << bounds.Top << ") size " << bounds.Width << "x"
               << bounds.Height;
}

}  // namespace gui
