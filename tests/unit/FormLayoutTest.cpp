// FormLayoutTest.cpp: scaling at load (screen resolution, measured height of "0"), Align and
// Anchors when the client area changes, and the centring arithmetic of the first showing.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "Unit1.h"
#include "ui/Layout.h"
#include "ui/NullBackend.h"

namespace {

using ui::TRect;

// The product is divided and rounded to the nearest integer, with halves moving away from zero:
// -11 * 144 / 96 is -16.5 and must give -17, while 6 * 16 / 13 is about 7.38 and gives 7. Failing
// input is handled differently from the Win32 MulDiv, which returns -1: a zero denominator hands
// the value back, and a result outside int is clamped, so INT_MIN times -1 gives INT_MAX.
TEST(ScaleValue, RoundsHalvesAwayFromZeroAsMulDiv) {
    struct Case {
        const char* what;
        int value, numerator, denominator, expected;
    };
    const Case cases[] = {
        {"negative half", -11, 144, 96, -17},
        {"positive half", 11, 144, 96, 17},
        {"just below a half", 6, 16, 13, 7},
        {"just above a half", 4, 16, 13, 5},
        {"rounds down", 31, 16, 13, 38},
        {"rounds up", 137, 16, 13, 169},
        {"negative font height", -15, 16, 13, -18},
        {"one half", 1, 1, 2, 1},
        {"minus one half", -1, 1, 2, -1},
        {"negative denominator", 5, 1, -2, -3},
        {"zero", 0, 144, 96, 0},
        {"no change", 314, 13, 13, 314},
        {"zero denominator leaves the value", 5, 3, 0, 5},
        {"clamped above", INT_MAX, 2, 1, INT_MAX},
        {"clamped below", INT_MIN, 2, 1, INT_MIN},
        {"most negative negated", INT_MIN, -1, 1, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::ScaleValue(c.value, c.numerator, c.denominator), c.expected);
    }
}

// Each coordinate is half of the screen size minus the outer size, truncated toward zero, then
// raised to the desktop edge if it lies below it. In the first row (1024 - 330) / 2 is 347 and
// (768 - 207) / 2 is 280.5, cut to 280. A width of 901 on a screen of 800 gives -50.5, which must
// become -50; an arithmetic right shift would give -51.
TEST(CenteredPosition, HalvesTheFreeSpaceAndStaysOnTheDesktop) {
    struct Case {
        const char* what;
        // The desktop edges are lower bounds, not offsets: a computed -100 stands when the edge is
        // -1920 but is raised to -40 when the edge is -40. In the last row INT_MAX - INT_MIN is
        // 4294967295, so the subtraction needs more than 32 signed bits even though its half,
        // 2147483647, fits in an int again.
        int screenW, screenH, outerW, outerH, desktopLeft, desktopTop;
        ui::TPoint expected;
    };
    const Case cases[] = {
        {"fits", 1024, 768, 330, 207, 0, 0, {347, 280}},
        {"odd free space drops the remainder", 1025, 769, 330, 208, 0, 0, {347, 280}},
        {"exactly the screen", 800, 600, 800, 600, 0, 0, {0, 0}},
        {"bigger than the screen is raised to the desktop edge", 800, 600, 1000, 700, 0, 0, {0, 0}},
        {"bigger, with a desktop reaching further left and up",
         800,
         600,
         1000,
         700,
         -1920,
         -100,
         {-100, -50}},
        {"negative odd free space truncates toward zero",
         800,
         600,
         901,
         701,
         -1920,
         -1080,
         {-50, -50}},
        {"desktop edge between the two", 800, 600, 1000, 700, -40, -30, {-40, -30}},
        {"desktop starting right of the screen origin", 800, 600, 200, 100, 500, 400, {500, 400}},
        {"extreme sizes do not overflow",
         INT_MAX,
         INT_MAX,
         INT_MIN,
         INT_MIN,
         0,
         0,
         {INT_MAX, INT_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::CenteredPosition(c.screenW, c.screenH, c.outerW, c.outerH, c.desktopLeft,
                                       c.desktopTop),
                  c.expected);
    }
}

// The new bounds are worked out from a reference rectangle and the client size it belongs to, so
// the distances to the far edges can be kept. With all anchors the box, 50 wide in a client of
// 100, grows to 150 in a client of 200; with only akRight and akBottom it moves from 10 to 110 and
// keeps its size. Sizes stop at 0 instead of turning negative.
TEST(AlignedBounds, FollowsAlignAndAnchors) {
    constexpr ui::TAnchors kAll = ui::akLeft | ui::akTop | ui::akRight | ui::akBottom;
    constexpr ui::TAnchors kLeftTop = ui::akLeft | ui::akTop;
    // The rectangles list left, top, width and height. The memo's bottom edge is therefore 31 +
    // 137 = 168, exactly the height of its reference client area, which is why the designed size
    // must give the memo back unchanged.
    const TRect memo{0, 31, 314, 137};
    const TRect box{10, 20, 50, 30};
    struct Case {
        const char* what;
        TRect reference;
        ui::TAlign align;
        // Anchors change what an alignment keeps. A bottom-aligned memo with akTop holds its top
        // at 31 and takes the height 268 - 31 = 237; without akTop it holds its height and moves
        // its top to 268 - 137 = 131.
        ui::TAnchors anchors;
        int width, height;
        TRect expected;
    };
    const Case cases[] = {
        {"bottom, all anchors, designed size", memo, ui::TAlign::alBottom, kAll, 314, 168, memo},
        {"bottom, all anchors, taller",
         memo,
         ui::TAlign::alBottom,
         kAll,
         314,
         268,
         {0, 31, 314, 237}},
        {"bottom, all anchors, wider",
         memo,
         ui::TAlign::alBottom,
         kAll,
         400,
         168,
         {0, 31, 400, 137}},
        {"bottom, all anchors, shorter than the top",
         memo,
         ui::TAlign::alBottom,
         kAll,
         314,
         20,
         {0, 31, 314, 0}},
        {"bottom, keeps its height without akTop",
         memo,
         ui::TAlign::alBottom,
         ui::akLeft,
         314,
         268,
         {0, 131, 314, 137}},
        {"top keeps its height", box, ui::TAlign::alTop, kLeftTop, 200, 100, {0, 0, 200, 30}},
        {"top with akBottom keeps the bottom distance",
         box,
         ui::TAlign::alTop,
         kAll,
         200,
         150,
         {0, 0, 200, 100}},
        {"client fills", box, ui::TAlign::alClient, kLeftTop, 200, 150, {0, 0, 200, 150}},
        {"none, left and top stay", box, ui::TAlign::alNone, kLeftTop, 200, 150, box},
        {"none, right and bottom follow",
         box,
         ui::TAlign::alNone,
         ui::akRight | ui::akBottom,
         200,
         150,
         {110, 70, 50, 30}},
        {"none, all anchors stretch", box, ui::TAlign::alNone, kAll, 200, 150, {10, 20, 150, 80}},
        {"none, stretched below nothing", box, ui::TAlign::alNone, kAll, 20, 20, {10, 20, 0, 0}},
        {"none, no anchors stay", box, ui::TAlign::alNone, 0, 200, 150, box},
        {"huge client does not overflow",
         box,
         ui::TAlign::alNone,
         kAll,
         INT_MAX,
         INT_MAX,
         {10, 20, INT_MAX - 50, INT_MAX - 70}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The reference was set against a 100 x 100 client area, except the memo's (314 x 168).
        const bool isMemo = c.reference == memo;
        // The client size passed here decides the far-edge distances, so a new row with a third
        // rectangle has to suit the 100 x 100 area or extend this choice.
        EXPECT_EQ(ui::AlignedBounds(c.reference, isMemo ? 314 : 100, isMemo ? 168 : 100, c.align,
                                    c.anchors, c.width, c.height),
                  c.expected);
    }
}

class FormLayoutTest : public ::testing::Test {
protected:
    // The backend settings are reached through free functions and not through the fixture, so a
    // resolution or measuring function set by one test would carry over to the next. The reset on
    // both sides keeps the tests independent of their order.
    void SetUp() override { ui::null::Reset(); }
    void TearDown() override { ui::null::Reset(); }

    // The main window's layout and fonts, from the core and from what the backend was told.
    static void ExpectLayout(const TForm1& form, const TRect& button, const TRect& memo,
                             int formFontHeight, int memoFontHeight, int clientWidth,
                             int clientHeight) {
        // The core objects are compared first and the backend's records after them. A layout that
        // is computed correctly but never passed on would satisfy this half and fail the other.
        EXPECT_EQ(form.Button1->Bounds(), button);
        EXPECT_EQ(form.Memo1->Bounds(), memo);
        EXPECT_EQ(form.Font().Height, formFontHeight);
        EXPECT_EQ(form.Button1->Font().Height, formFontHeight)
            << "the button shares the form's font";
        // The memo's font is expected separately because it scales by another ratio than the
        // form's: the form follows the resolution, the memo follows the measured height of \"0\".
        EXPECT_EQ(form.Memo1->Font().Height, memoFontHeight);
        EXPECT_EQ(form.ClientWidth(), clientWidth);
        EXPECT_EQ(form.ClientHeight(), clientHeight);

        EXPECT_EQ(ui::null::Native(*form.Button1).Bounds, button);
        EXPECT_EQ(ui::null::Native(*form.Button1).Font.Height, formFontHeight);
        EXPECT_EQ(ui::null::Native(*form.Memo1).Bounds, memo);
        EXPECT_EQ(ui::null::Native(*form.Memo1).Font.Height, memoFontHeight);
        EXPECT_EQ(ui::null::Native(form).Font.Height, formFontHeight);
        EXPECT_EQ(ui::null::Native(form).ClientWidth, clientWidth);
        EXPECT_EQ(ui::null::Native(form).ClientHeight, clientHeight);
    }

    // As a fixture member the application outlives the forms that the test bodies create on the
    // stack with a reference to it.
    ui::TApplication m_app;
};

// Two ratios are at work. The form's font follows the resolution: -11 * 144 / 96 rounds to -17.
// Positions, sizes and the memo's font follow the measured \"0\" against 13: with 20 the client
// becomes 483 x 258 and the memo's top 31 becomes 48. The memo's height is then 258 - 48 = 210,
// what the alignment leaves, and not 137 * 20 / 13, which would round to 211.
TEST_F(FormLayoutTest, ScalesToTheScreenAtLoad) {
    struct Case {
        const char* what;
        int dpi;
        int zeroAtFont;  // font height the form's "0" is measured at
        int zero;        // what it measures
        TRect button, memo;
        int formFont, memoFont, clientWidth, clientHeight;
    };
    // One row per case reads as a table.
    // clang-format off
    const Case cases[] = {
        {"96 dpi, '0' of 13: as designed", 96, -11, 13, {6, 4, 75, 25}, {0, 31, 314, 137}, -11, -15, 314, 168},
        {"144 dpi, '0' of 20", 144, -17, 20, {9, 6, 115, 38}, {0, 48, 483, 210}, -17, -23, 483, 258},
        {"96 dpi, '0' of 16", 96, -11, 16, {7, 5, 92, 31}, {0, 38, 386, 169}, -11, -18, 386, 207},
        {"144 dpi, '0' still 13: only the font grows", 144, -17, 13, {6, 4, 75, 25}, {0, 31, 314, 137}, -17, -15, 314, 168},
        {"120 dpi, '0' of 11: smaller", 120, -14, 11, {5, 3, 63, 21}, {0, 26, 266, 116}, -14, -13, 266, 142},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::null::SetLogicalDpi(c.dpi);
        std::u16string measuredFont;
        // The answer depends on the font height, which checks the order of steps: measuring before
        // the font has been scaled to the resolution would get 13 and leave the layout unscaled.
        // The function refers to locals of this pass, so the next pass must install its own before
        // it creates a form.
        ui::null::SetZeroHeight([&c, &measuredFont](const ui::TFont& font) {
            measuredFont = font.Name;
            return font.Height == c.zeroAtFont ? c.zero : 13;
        });
        // Scaling happens while the form is constructed, so the resolution and the measuring
        // function have to be set before this line.
        TForm1 form(m_app);
        EXPECT_EQ(measuredFont, u"Tahoma") << "measured in the window's font";
        ExpectLayout(form, c.button, c.memo, c.formFont, c.memoFont, c.clientWidth, c.clientHeight);
    }
}

TEST_F(FormLayoutTest, TextBoxFollowsTheClientAreaAndTheButtonStays) {
    struct Case {
        const char* what;
        int width, height;
        TRect memo;
    };
    // The small sizes come before the return to 168 on purpose of order: at height 0 the memo is
    // clamped to 0, and growing that clamped value by 168 would give 168. Only a calculation from
    // the stored reference gives 168 - 31 = 137 again.
    const Case cases[] = {
        {"100 pixels taller", 314, 268, {0, 31, 314, 237}},
        {"wider", 500, 168, {0, 31, 500, 137}},
        {"maximised", 1024, 700, {0, 31, 1024, 669}},
        {"exactly 31 high", 314, 31, {0, 31, 314, 0}},
        {"less than 31 high", 314, 20, {0, 31, 314, 0}},
        {"no client area", 0, 0, {0, 31, 0, 0}},
        {"back to the designed size", 314, 168, {0, 31, 314, 137}},
    };
    TForm1 form(m_app);
    // One form through all sizes in turn: a size must not depend on the ones before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::null::Resize(form, c.width, c.height);
        EXPECT_EQ(form.Memo1->Bounds(), c.memo);
        EXPECT_EQ(ui::null::Native(*form.Memo1).Bounds, c.memo);
        // The button keeps its designed place at each of these sizes, even when the client area is
        // too small to show it.
        EXPECT_EQ(form.Button1->Bounds(), (TRect{6, 4, 75, 25}));
    }
}

// Resizing must start from the scaled reference. The top is 31 * 20 / 13, rounded to 48, so a
// client height of 358 leaves 310; the unscaled top would leave 327.
TEST_F(FormLayoutTest, ScaledFormKeepsTheScaledTopDistance) {
    ui::null::SetLogicalDpi(144);
    ui::null::SetZeroHeight([](const ui::TFont& font) { return font.Height == -17 ? 20 : 13; });
    TForm1 form(m_app);
    ui::null::Resize(form, 483, 358);
    EXPECT_EQ(form.Memo1->Bounds(), (TRect{0, 48, 483, 310}));
}

TEST_F(FormLayoutTest, SettingTheClientSizeInCodeLaysOutAsResizingDoes) {
    TForm1 form(m_app);
    // Here the change starts in the core instead of the backend. It has to reach both sides: the
    // memo grows by the same 100 to 237, and the backend is told the new height of 268.
    form.SetClientHeight(form.ClientHeight() + 100);
    EXPECT_EQ(form.Memo1->Bounds(), (TRect{0, 31, 314, 237}));
    EXPECT_EQ(ui::null::Native(form).ClientHeight, 268);
}

}  // namespace

namespace {

TEST(FirstShowPosition, CentresTheCentredKindsAndLeavesTheDefaultsToTheSystem) {
    ui::TApplication app;
    ui::TForm form(app);
    form.SetLeft(510);
    form.SetTop(215);
    // The last two numbers are the desktop's left and top. A desktop that begins at -200 must not
    // shift the result: centring uses the 1024 x 768 screen, and 347 is already above that lower
    // bound.
    const ui::ScreenArea screen{1024, 768, -200, 0};
    struct Case {
        ui::TPosition position;
        // An empty optional means that no position is imposed, which a point such as {0, 0} could
        // not express. poDefaultSizeOnly belongs to that group too, so the stored 510 and 215 are
        // not used for it.
        std::optional<ui::TPoint> expected;
    };
    const Case cases[] = {
        {ui::TPosition::poDesigned, ui::TPoint{510, 215}},
        {ui::TPosition::poDefault, std::nullopt},
        {ui::TPosition::poDefaultPosOnly, std::nullopt},
        {ui::TPosition::poDefaultSizeOnly, std::nullopt},
        {ui::TPosition::poScreenCenter, ui::TPoint{347, 280}},
        {ui::TPosition::poDesktopCenter, ui::TPoint{347, 280}},
        {ui::TPosition::poMainFormCenter, ui::TPoint{347, 280}},
        {ui::TPosition::poOwnerFormCenter, ui::TPoint{347, 280}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.position));
        form.SetPosition(c.position);
        EXPECT_EQ(ui::FirstShowPosition(form, screen, 330, 207), c.expected);
    }
}

// The controls are created in an order that differs from the expected one, so returning them as
// created would fail. The explicit orders 0 and 1 come first, and the two buttons without one
// follow in the order they were added.
TEST(TabSequence, OrdersByTabOrderWithUnsetOnesLastInTheirOrderOfCreation) {
    ui::TApplication app;
    ui::TForm form(app);
    ui::TButton& unsetFirst = form.AddControl<ui::TButton>();
    ui::TMemo& second = form.AddControl<ui::TMemo>();
    ui::TButton& unsetSecond = form.AddControl<ui::TButton>();
    ui::TButton& first = form.AddControl<ui::TButton>();
    second.SetTabOrder(1);
    first.SetTabOrder(0);
    // Pointers are compared, so identity counts and not equal properties. This relies on the
    // references from AddControl staying valid while further controls are added.
    const std::vector<ui::TControl*> expected{&first, &second, &unsetFirst, &unsetSecond};
    EXPECT_EQ(form.TabSequence(), expected);
    EXPECT_EQ(form.FirstInTabOrder(), &first);
}

}  // namespace
