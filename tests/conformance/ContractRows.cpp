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

// Text the user put in that the box takes otherwise (a line separator, which the line list
// could not see as a break) is replaced in the native text by the core, through ReplaceRange.
TEST(Conformance, TextChanged) {
    Driver& driver = TheDriver();
    Window window;
    ui::TMemo& memo = *window.Form().Memo1;
    auto& box = static_cast<ui::MemoImpl&>(memo.Impl());
    const std::u16string typed = u"a\u2028b\u2029c";
    box.SetText(u"<" + typed + u">");  // as if the user had put `typed` in after "<"
    ui::TextChanged(memo, 1, typed);
    const std::u16string expected = box.Storage() == ui::LineBreakStorage::CrLf
                                        ? u"<a\u2028b\u2029c>"  // shown as no break: kept
                                        : u"<a\r\nb\r\nc>";
    EXPECT_EQ(driver.Text(memo), expected);
    EXPECT_EQ(memo.Lines().Count(), box.Storage() == ui::LineBreakStorage::CrLf ? 1 : 3);
}

}  // namespace
}  // namespace conformance
