// ContractRows.cpp: rows for what the core now decides for every backend: the height a positive
// font height gives, and the core's answer to a change of the user's, put in by the one replace
// primitive.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>

#include "Driver.h"
#include "ui/Text.h"

namespace conformance {
namespace {

// A positive height is the height of a line of text: the backend is handed the characters'
// height whose line the platform measures nearest to it (the line's height squared over the line
// measured at that many pixels, rounded), and lays lines out that high within the pixel a size
// step can move it. The characters' heights each platform's faces give, for lines of 13, 16, 20
// and 27 pixels:
struct FontHeightRow {
    const char* backend;
    int window[4];  ///< Tahoma, or its stand-in
    int memo[4];    ///< the Japanese fixed-pitch face's stand-in
};

constexpr int kLines[] = {13, 16, 20, 27};

constexpr FontHeightRow kFontHeights[] = {
    {"Null", {13, 16, 20, 27}, {13, 16, 20, 27}},   // a line as high as its characters
    {"Qt", {11, 13, 17, 24}, {12, 15, 18, 25}},     // DejaVu Sans, IPAGothic
    {"Win32", {11, 13, 17, 22}, {12, 15, 18, 25}},  // Tahoma, IPAGothic
    {"Web", {11, 13, 17, 24}, {13, 16, 20, 27}},    // the page's own face, IPAGothic
};

TEST(Conformance, FontHeights) {
    Driver& driver = TheDriver();
    Window window;
    const FontHeightRow& expected = ForThisBackend(kFontHeights);
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        for (const bool memo : {false, true}) {
            const int line = kLines[i];
            ui::TControl& control = memo ? static_cast<ui::TControl&>(window.Memo())
                                         : static_cast<ui::TControl&>(window.Button());
            SCOPED_TRACE(std::string(memo ? "the text box's face" : "the window's face") +
                         " in lines of " + std::to_string(line));
            ui::TFont font = control.Font();
            font.Height = line;
            control.SetParentFont(false);
            control.SetFont(font);
            driver.Settle();
            const int characters = driver.CharacterHeightOf(control);
            EXPECT_EQ(characters, memo ? expected.memo[i] : expected.window[i]);
            font.Height = -characters;
            EXPECT_NEAR(window.Form().Impl().MeasureCellHeight(font), line, 1);
        }
    }
}

// Text the user put in with breaks the box takes otherwise (a line separator, a paragraph
// separator, a lone LF or CR) is replaced in the native text by the core, through ReplaceRange,
// on every storage: what the user sees as a line is one. Reported as the change alone, or as the
// whole text by a backend that cannot bound it.
TEST(Conformance, TextChanged) {
    Driver& driver = TheDriver();
    Window window;
    ui::TMemo& memo = *window.Form().Memo1;
    auto& box = static_cast<ui::MemoImpl&>(memo.Impl());
    const std::u16string typed = u"a\u2028b\u2029c\nd\re";
    const std::u16string native = u"<" + typed + u">";
    for (const bool whole : {false, true}) {
        SCOPED_TRACE(whole ? "reported whole" : "reported alone");
        box.SetText(native);  // as if the user had put `typed` in after "<"
        if (whole) {
            ui::TextChanged(memo, 0, native);
        } else {
            ui::TextChanged(memo, 1, typed);
        }
        EXPECT_EQ(driver.Text(memo), u"<a\r\nb\r\nc\r\nd\r\ne>");
        EXPECT_EQ(memo.Lines().Count(), 5);
    }
}

}  // namespace
}  // namespace conformance
