// TextBoxCases.cpp: the text box's text as the user may leave it: a line wider than the box. (A
// table edited before a press is the conformance tables' EditedTable.)
#include <gtest/gtest.h>

#include <string>

#include "CaseSupport.h"
#include "Checks.h"
#include "Program.h"

namespace gui {
namespace {

/// A line wider than the text box stays one line and can be scrolled to sideways. (Wine answers
/// no GetScrollInfo for another process's window, so the range shows through scrolling.)
TEST(TextBox, LongLineStaysOneLineAndScrollsSideways) {
    Program program(Options().Program);
    const HWND memo = program.Memo();
    const int width = ClientRectOf(memo).right;
    auto position = [&](int line, int column) {
        const auto index = Send(memo, EM_LINEINDEX, static_cast<WPARAM>(line)) + column;
        const auto packed = Send(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index));
        return POINT{static_cast<short>(LOWORD(packed)), static_cast<short>(HIWORD(packed))};
    };
    auto scrollRight = [&] {
        Send(memo, WM_HSCROLL, SB_RIGHT);
        Send(memo, WM_NULL);
    };

    SetWindowTextFromOutside(memo, Lines({L"short", L"short"}));
    const auto lineCount = Send(memo, EM_GETLINECOUNT);
    const POINT start = position(0, 0);
    scrollRight();
    EXPECT_EQ(position(0, 0).x, start.x) << "short lines: scrolling right should not move the text";

    // Far wider than the text box: 600 characters of any font.
    std::wstring longLine;
    for (int i = 0; i < 60; ++i) longLine += L"0123456789";
    const int last = static_cast<int>(longLine.size()) - 1;
    SetWindowTextFromOutside(memo, Lines({L"short", longLine}));
    EXPECT_EQ(Send(memo, EM_GETLINECOUNT), lineCount) << "line count with a long line (no wrap)";
    EXPECT_EQ(Send(memo, EM_LINELENGTH, static_cast<WPARAM>(Send(memo, EM_LINEINDEX, 1))),
              static_cast<LRESULT>(longLine.size()))
        << "length of the long line";
    const POINT end = position(1, last);
    EXPECT_GT(end.x, width) << "the long line's last character should lie beyond the text box";
    EXPECT_EQ(end.y, position(1, 0).y) << "the long line's last character should be on its line";
    scrollRight();
    EXPECT_LT(position(0, 0).x, start.x) << "scrolling right should move the text left";
    const POINT scrolledEnd = position(1, last);
    EXPECT_GE(scrolledEnd.x, 0) << "scrolled fully right, the long line's end should be in view";
    EXPECT_LT(scrolledEnd.x, width)
        << "scrolled fully right, the long line's end should be in view";
}

}  // namespace
}  // namespace gui
