// TextBoxKeyRows.cpp: the text box takes a plain multi-line text box's keys and no others: a
// code editor's keys for lines (move, copy, delete, indent) leave the text and the caret as they
// were on every backend. The caret is where the next character typed lands.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "Driver.h"
#include "ui/Text.h"

namespace conformance {
namespace {

struct LineKeyRow {
    const char* name;
    ui::Key key;     ///< Key::Other: the key that types `character`
    char character;  ///< for Key::Other
    ui::KeyModifiers modifiers;
};

constexpr LineKeyRow kLineKeys[] = {
    {"Alt+Up (a code editor moves the line up)", ui::Key::Up, 0, ui::kAlt},
    {"Alt+Down (... moves it down)", ui::Key::Down, 0, ui::kAlt},
    {"Shift+Alt+Up (... copies it above)", ui::Key::Up, 0, ui::kShift | ui::kAlt},
    {"Shift+Alt+Down (... copies it below)", ui::Key::Down, 0, ui::kShift | ui::kAlt},
    {"Ctrl+Shift+K (... deletes it)", ui::Key::Other, 'k', ui::kCtrl | ui::kShift},
    {"Ctrl+] (... indents it)", ui::Key::Other, ']', ui::kCtrl},
    {"Ctrl+[ (... unindents it)", ui::Key::Other, '[', ui::kCtrl},
};

TEST(Conformance, TextBoxKeys) {
    Driver& driver = TheDriver();
    for (const LineKeyRow& row : kLineKeys) {
        Row("TextBoxKeys", row.name, [&] {
            Window window;
            window.Memo().Lines().Clear();
            driver.Focus(window.Memo());
            // Three lines, the middle one indented; Up from the end of the longer last line
            // puts the caret at the end of the middle one.
            driver.TypeLines({u"one", u"  two", u"three3"});
            driver.Key(ui::Key::Up);
            if (row.key == ui::Key::Other) {
                driver.CharacterKey(row.character, row.modifiers);
            } else {
                driver.Key(row.key, row.modifiers);
            }
            driver.Type(u"!");
            driver.Settle();

            EXPECT_EQ(ui::Utf16ToUtf8(driver.Text(window.Memo()), ui::OnMalformed::Replace),
                      "one\r\n  two!\r\nthree3");
            EXPECT_EQ(driver.Focused(window.Form()), &window.Memo());
        });
    }
}

}  // namespace
}  // namespace conformance
