// ContractRows.cpp: rows for what the core now decides for every backend: the height a positive
// font height gives, and the core's answer to a change of the user's, put in by the one replace
// primitive.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Driver.h"
#include "ui/Text.h"

namespace conformance {
namespace {

// A positive height is the height of a line of text: the backend, handed the characters' height
// the core resolved, lays lines out that high (within the pixel a size step can move it).
TEST(Conformance, FontHeights) {
    Window window;
    ui::TForm& form = window.Form();
    for (const int line : {13, 16, 20, 27}) {
        for (const char16_t* face : {u"Tahoma", u"ＭＳ ゴシック"}) {
            SCOPED_TRACE(ui::Utf16ToUtf8(face) + " in lines of " + std::to_string(line));
            ui::TFont font = form.Font();
            font.Name = face;
            font.Height = line;
            const ui::TFont pixels = form.PixelFont(font);
            EXPECT_LT(pixels.Height, 0) << "handed the characters' height";
            EXPECT_NEAR(form.Impl().MeasureCellHeight(pixels), line, 1);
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
