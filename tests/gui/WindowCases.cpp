// WindowCases.cpp: the main window at the session's logical resolution: its state and layout at
// start-up, presses by message, resizing, the text box's font, show requests, the scale itself.
// These cases run in every GUI session (96 and 144 dpi).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <utility>

#include "CaseSupport.h"
#include "Checks.h"
#include "Program.h"

namespace gui {
namespace {

// Starts the program, then checks its main window from outside: styles, texts, focus and layout,
// at start-up and after presses and resizing. Each test works on its own Program, so nothing one
// test does to a window reaches the next. Expected sizes are written as unscaled design numbers
// and passed through the measured Scale, and ExpectLayout compares the real windows with them, so
// the same figures serve at each resolution.
DWORD StyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
}
DWORD ExStyleOf(HWND window) {
    return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_EXSTYLE));
}

TEST(MainWindow, OpensInItsDesignedStateAndLayout) {
    Program program(Options().Program);
    const HWND window = program.Window();
    const Scale scale = MeasureScale();

    EXPECT_TEXT_EQ(WindowText(window), L"Form1");
    EXPECT_TEXT_EQ(program.MemoText(), kStartText);
    EXPECT_TEXT_EQ(WindowText(program.Button()), L"Button1");
    EXPECT_EQ(FocusOf(program.ThreadId()), program.Button())
        << "the button should have the keyboard focus at start-up, the focus is on "
        << Describe(FocusOf(program.ThreadId()));
    ExpectLayout(program, scale, scale.Of(314), scale.Of(168));
    EXPECT_FALSE(IsZoomed(window)) << "the window should open in its normal state";
    EXPECT_FALSE(IsIconic(window)) << "the window should open in its normal state";

    const DWORD frame = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // Masked and compared with the whole set, because a test for nonzero would pass with just one
    // of the bits present. WS_CAPTION alone is already made of two bits.
    EXPECT_EQ(StyleOf(window) & frame, frame)
        << "the window should have a caption, a sizeable border, a system menu and minimise and "
           "maximise boxes; style is "
        << std::hex << StyleOf(window);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr) << "the main window should be unowned";
    EXPECT_NE(ExStyleOf(window) & WS_EX_APPWINDOW, 0u)
        << "the main window should carry the taskbar button (WS_EX_APPWINDOW)";
    EXPECT_EQ(program.OtherTopLevelWindows().size(), 0u) << "other visible top-level windows";

    const DWORD memoStyle = StyleOf(program.Memo());
    const std::array<std::pair<DWORD, const char*>, 4> memoBits{{
        {ES_MULTILINE, "ES_MULTILINE"},
        {WS_HSCROLL, "WS_HSCROLL"},
        {WS_VSCROLL, "WS_VSCROLL"},
        {WS_TABSTOP, "WS_TABSTOP"},
    }};
    // Each of these styles is a single bit, so nonzero is enough, and the name tells which one is
    // absent.
    for (const auto& [bit, name] : memoBits)
        EXPECT_NE(memoStyle & bit, 0u) << "the text box should have " << name;
    EXPECT_EQ(memoStyle & ES_READONLY, 0u) << "the text box should be editable";
    EXPECT_NE(ExStyleOf(program.Memo()) & WS_EX_CLIENTEDGE, 0u)
        << "the text box should have a sunken edge";
    // Taken as an unsigned 32-bit number, so that a limit with all bits set counts as the largest
    // value and not as -1.
    const auto limit = static_cast<std::uint32_t>(Send(program.Memo(), EM_GETLIMITTEXT));
    EXPECT_GE(limit, 0x7FFFFFFEu) << "the text box's length should not be limited";
    // The button type is a number in the low style bits, not a set of flags, so it is masked out
    // and compared. Both push button kinds are accepted, as a button may carry the default style
    // or not.
    const DWORD buttonType = StyleOf(program.Button()) & BS_TYPEMASK;
    EXPECT_TRUE(buttonType == BS_PUSHBUTTON || buttonType == BS_DEFPUSHBUTTON)
        << "Button1 should be a push button, style " << std::hex << StyleOf(program.Button());
}

TEST(MainWindow, PressesByMessageWriteTheTable) {
    Program program(Options().Program);
    // The click has been handled when the call returns, so the text can be read at once without a
    // wait.
    program.ClickByMessage();
    EXPECT_TEXT_EQ(program.MemoText(), FirstPress());
    program.ClickByMessage();
    // The second press must keep the first one's text and add only the row lines after it.
    EXPECT_TEXT_EQ(program.MemoText(), FirstPress() + RowLines());
}

TEST(MainWindow, LayoutFollowsResizing) {
    Program program(Options().Program);
    const Scale scale = MeasureScale();
    RECT outer{};
    // The outer rectangle includes the frame, the client rectangle does not. Changing only the
    // outer height by some amount should change the client height by the same amount and leave its
    // width alone.
    GetWindowRect(program.Window(), &outer);
    const RECT client = ClientRectOf(program.Window());
    ASSERT_TRUE(SetWindowPos(program.Window(), nullptr, 0, 0, outer.right - outer.left,
                             outer.bottom - outer.top + 100, SWP_NOMOVE | SWP_NOZORDER));
    // The message itself does nothing, but it is answered by the window's own thread, so the
    // measurements below start only once that thread is handling messages again.
    Send(program.Window(), WM_NULL);
    {
        SCOPED_TRACE("100 pixels higher");
        ExpectLayout(program, scale, client.right, client.bottom + 100);
        // 13 is the unscaled height of "0", so a fixed figure can be checked here besides the
        // computed layout: client height 168 + 100, less the 31 above the text box, is 237.
        if (scale.ZeroHeight == 13) {
            EXPECT_EQ(BoundsOf(BoundsInParent(program.Memo())).Height, 237) << "text box height";
        }
    }

    // Lower than the distance the text box keeps from the top: it keeps no negative height.
    ASSERT_TRUE(SetWindowPos(program.Window(), nullptr, 0, 0, outer.right - outer.left,
                             outer.bottom - outer.top - client.bottom + scale.Of(31) / 2,
                             SWP_NOMOVE | SWP_NOZORDER));
    Send(program.Window(), WM_NULL);
    // The height asked for was the frame alone (outer less client) plus half of the scaled 31, so
    // about 15 client pixels when unscaled. The size reached is read back and not assumed, and the
    // next check makes sure that it really is below the limit this part is about.
    const RECT low = ClientRectOf(program.Window());
    EXPECT_LT(low.bottom, scale.Of(31))
        << "the client area should have become lower than the text box's distance from the top";
    {
        SCOPED_TRACE("lower than the text box's distance from the top");
        ExpectLayout(program, scale, low.right, low.bottom);
    }
    EXPECT_TRUE(program.Running()) << "the program should survive a client area that low";
}

/// The text box uses a fixed-pitch font, scaled with the window.
TEST(MainWindow, TextBoxFontIsFixedPitchAndScaled) {
    Program program(Options().Program);
    const Scale scale = MeasureScale();
    const HWND memo = program.Memo();
    // The first two lines hold ten narrow and ten wide letters before the bar, so the bars line up
    // only in a fixed-pitch font.
    SetWindowTextFromOutside(memo, Lines({L"iiiiiiiiii|", L"WWWWWWWWWW|", L"%d %d  %d|"}));
    // Character 10 of a line is the bar, and its left edge is where the ten letters end. The
    // position comes packed with x in the low word and y in the high word; the cast to short keeps
    // negative coordinates negative.
    auto x = [&](int line) {
        const auto index = Send(memo, EM_LINEINDEX, static_cast<WPARAM>(line));
        return static_cast<short>(
            LOWORD(Send(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index + 10))));
    };
    auto y = [&](int line) {
        const auto index = Send(memo, EM_LINEINDEX, static_cast<WPARAM>(line));
        return static_cast<short>(HIWORD(Send(memo, EM_POSFROMCHAR, static_cast<WPARAM>(index))));
    };
    EXPECT_EQ(x(0), x(1)) << "the text box's font should be fixed-pitch: where 10 \"i\" and 10 "
                             "\"W\" end";
    // A font of character height F lays its lines out at least F and at most 1.5 F apart.
    const int lineHeight = y(1) - y(0);
    // Scaled as a negative number and negated afterwards, which matters wherever rounding treats
    // the two signs differently. For an unscaled height of 15 the accepted line distance is 15 to
    // 22, as 45 / 2 is cut to 22.
    const int fontHeight = -scale.Of(-15);
    EXPECT_GE(lineHeight, fontHeight)
        << "line distance; font height 15 scaled by " << scale.ZeroHeight << "/13";
    EXPECT_LE(lineHeight, fontHeight * 3 / 2)
        << "line distance; font height 15 scaled by " << scale.ZeroHeight << "/13";
}

TEST(MainWindow, FollowsTheShowRequestItIsStartedWith) {
    // One start-up request and the window state it must lead to; an empty `show` starts the
    // program without any request.
    struct Row {
        const char* name;
        std::optional<WORD> show;
        bool zoomed;
        bool iconic;
    };
    // Only requests 3 and 7 are expected to change the state. Requests 2 and 6 also ask for a
    // minimised window, yet the window must open in its normal state.
    const Row rows[] = {
        {"no show request", std::nullopt, false, false},
        {"SW_SHOWNORMAL (1)", SW_SHOWNORMAL, false, false},
        {"SW_SHOWMINIMIZED (2)", SW_SHOWMINIMIZED, false, false},
        {"SW_SHOWMAXIMIZED (3)", SW_SHOWMAXIMIZED, true, false},
        {"SW_MINIMIZE (6)", SW_MINIMIZE, false, false},
        {"SW_SHOWMINNOACTIVE (7)", SW_SHOWMINNOACTIVE, false, true},
        {"SW_SHOWDEFAULT (10)", SW_SHOWDEFAULT, false, false},
    };
    // Measured once, because it depends on no particular run of the program.
    const Scale scale = MeasureScale();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Declared inside the loop so that one run is closed by its destructor before the next row
        // starts another.
        Program program(Options().Program, row.show);
        const HWND window = program.Window();
        // A minimised window still counts as visible, so this holds for every row.
        EXPECT_TRUE(IsWindowVisible(window)) << "window visible";
        // The API returns a BOOL in which any nonzero value means true; comparing with 0 first
        // makes it a proper bool.
        EXPECT_EQ(IsZoomed(window) != 0, row.zoomed) << "maximised";
        EXPECT_EQ(IsIconic(window) != 0, row.iconic) << "minimised";
        // The maximised size depends on the screen, so it is only required to exceed the design
        // size, and the layout is checked against the client area actually found.
        if (row.zoomed) {
            const RECT client = ClientRectOf(window);
            EXPECT_GT(client.right, scale.Of(314)) << "a maximised client area's width";
            EXPECT_GT(client.bottom, scale.Of(168)) << "a maximised client area's height";
            ExpectLayout(program, scale, client.right, client.bottom);
        }
        // A minimised window is left out, as it has no normal client area to lay out; its text is
        // still checked below.
        if (!row.zoomed && !row.iconic) ExpectLayout(program, scale, scale.Of(314), scale.Of(168));
        EXPECT_TEXT_EQ(program.MemoText(), kStartText);
    }
}

/// The logical resolution is the session's, and the window font and layout follow it.
TEST(MainWindow, LayoutFollowsTheLogicalResolution) {
    const Scale scale = MeasureScale();
    // Fatal, since in a session with another resolution than the one asked for the remaining
    // checks would prove nothing about it.
    ASSERT_EQ(scale.Dpi, Options().Dpi) << "the screen's logical resolution";
    std::printf("logical dpi %d, window font height %d, \"0\" %d pixels high\n", scale.Dpi,
                scale.WindowFontHeight, scale.ZeroHeight);
    // Sizes scale with the height of "0" over 13. If the font stayed at 13 at a higher resolution,
    // an unscaled window would match an unscaled expectation and the layout check alone would not
    // notice.
    if (scale.Dpi != 96) {
        EXPECT_GT(scale.ZeroHeight, 13) << "the window font's \"0\" at " << scale.Dpi << " dpi";
    }
    Program program(Options().Program);
    ExpectLayout(program, scale, scale.Of(314), scale.Of(168));
}

}  // namespace
}  // namespace gui
