// ContractTest.cpp: what the core decides for a backend and hands it ready: the characters'
// height for a line height, the names a control is read out by, the texts of platform errors,
// what a key does (mnemonics, the command key) and what a backend is left to carry out.
#include <gtest/gtest.h>

#include <string>

#include "FontChoice.h"
#include "Unit1.h"
#include "ui/NullBackend.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Errors.h"
#include "ui/backend/Input.h"

namespace {

TEST(CellHeight, TheCharactersHeightScalesByWhatALineMeasured) {
    const struct {
        int cell;
        int measured;
        int expect;
    } kRows[] = {
        {20, 20, 20},  // lines as high as the characters
        {20, 23, 17},  // 400 / 23 = 17.4
        {13, 15, 11},  // 169 / 15 = 11.27
        {16, 18, 14},  // 256 / 18 = 14.2
        {15, 17, 13},  // 225 / 17 = 13.24
        {11, 13, 9},   // 121 / 13 = 9.3
        {3, 7, 1},     // 9 / 7 = 1.29
        {1, 40, 1},    // never below one pixel
        {20, 0, 20},   // nothing measured: the height as it is
        {20, -1, 20},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(ui::CharacterHeightForCell(row.cell, row.measured), row.expect)
            << row.cell << " measured " << row.measured;
    }
}

TEST(CellHeight, ABackendIsHandedPixels) {
    ui::null::Reset();
    TForm1 form(*ui::Application);
    ui::TFont font = form.Memo1->Font();
    font.Height = 18;  // a line's height
    form.Memo1->SetFont(font);
    EXPECT_EQ(form.Memo1->Font().Height, 18) << "the control keeps what it was given";
    EXPECT_EQ(ui::null::Native(*form.Memo1).Font.Height, -18) << "lines as high as characters";
    font.Height = 0;  // the platform's default size stays the platform's
    form.Memo1->SetFont(font);
    EXPECT_EQ(ui::null::Native(*form.Memo1).Font.Height, 0);
}

// A text box has no caption: it is read out by its name; a button by its caption.
TEST(AccessibleNames, TheCoreNamesEachControl) {
    ui::null::Reset();
    TForm1 form(*ui::Application);
    EXPECT_EQ(ui::null::Native(*form.Memo1).Names, (ui::ControlNames{u"Memo1", u"Memo1"}));
    EXPECT_EQ(ui::null::Native(*form.Button1).Names, (ui::ControlNames{u"Button1", u""}));
    form.Memo1->SetName(u"Renamed");
    EXPECT_EQ(ui::null::Native(*form.Memo1).Names, (ui::ControlNames{u"Renamed", u"Renamed"}));
}

TEST(PlatformErrors, AreWordedByTheCore) {
    using ui::PlatformFailure;
    EXPECT_STREQ(ui::PlatformError(PlatformFailure::Button, 1400UL).what(),
                 "cannot create a button (error 1400)");
    EXPECT_STREQ(ui::PlatformError(PlatformFailure::ExecutableName, "No such file").what(),
                 "cannot read the executable's file name: No such file");
    EXPECT_STREQ(ui::PlatformError(PlatformFailure::Brush).what(), "cannot create a brush");
    EXPECT_STREQ(ui::FaceNameTooLong(u"Very long face", 31).what(),
                 "font name \"Very long face\" is longer than 31 characters");
}

// Mnemonics: Alt with the letter a caption marks presses that button from any control, as a
// click would (the focus goes to it first).
TEST(Mnemonics, AltWithTheMarkedLetterPressesItsButton) {
    ui::null::Reset();
    TForm1 form(*ui::Application);
    EXPECT_EQ(ui::MnemonicOf(form, U'b'), nullptr);  // "Button1" marks nothing
    const struct {
        const char16_t* caption;
        char32_t key;
        bool found;
    } kRows[] = {
        {u"&Go", U'g', true},           {u"&Go", U'G', true},
        {u"Fo&rmat", U'r', true},       {u"Save && &quit", U'q', true},
        {u"Save && quit", U's', false}, {u"a&&b", U'b', false},
        {u"trailing&", U'g', false},    {u"\u00dcber &\u00c4nderung", U'\u00e4', true},
        {u"&\u0416", U'\u0436', true},  {u"&Go", 0, false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(static_cast<unsigned>(row.key));
        form.Button1->SetCaption(row.caption);
        EXPECT_EQ(ui::MnemonicOf(form, row.key), row.found ? form.Button1 : nullptr);
    }

    form.Button1->SetCaption(u"&Go");
    int presses = 0;
    form.Button1->OnClick = [&presses](ui::TObject*) { ++presses; };
    EXPECT_EQ(ui::KeyActionFor(*form.Memo1, ui::Key::Other, ui::kAlt, U'g'),
              ui::KeyAction::Mnemonic);
    // Ctrl+Alt is AltGr on many layouts: it types.
    EXPECT_EQ(ui::KeyActionFor(*form.Memo1, ui::Key::Other, ui::kAlt | ui::kCtrl, U'g'),
              ui::KeyAction::Native);
    EXPECT_EQ(ui::KeyActionFor(*form.Memo1, ui::Key::Other, 0, U'g'), ui::KeyAction::Native);

    form.Memo1->SetFocus();
    ASSERT_TRUE(form.Memo1->Focused());
    EXPECT_EQ(ui::KeyPressed(*form.Memo1, ui::Key::Other, ui::kAlt | ui::kShift, U'G'),
              ui::KeyAnswer::Consumed);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(form.Button1->Focused());
}

// The command key plays Ctrl's role only where the platform says so; elsewhere Meta with a key
// of the table does nothing.
TEST(CommandKey, PlaysCtrlsRoleWhereThePlatformSaysSo) {
    ui::null::Reset();
    TForm1 form(*ui::Application);
    form.Memo1->SetFocus();
    EXPECT_EQ(ui::KeyPressed(*form.Memo1, ui::Key::Enter, ui::kMeta), ui::KeyAnswer::Consumed);
    ui::null::SetCommandKeyPlaysCtrl(true);
    EXPECT_EQ(ui::KeyPressed(*form.Memo1, ui::Key::Enter, ui::kMeta), ui::KeyAnswer::LineBreak);
    EXPECT_EQ(ui::KeyPressed(*form.Memo1, ui::Key::Tab, ui::kMeta), ui::KeyAnswer::Consumed);
    EXPECT_TRUE(form.Button1->Focused());  // Command+Tab left the text box as Ctrl+Tab does
    ui::null::Reset();
}

// A backend only carries out the answer: Space on a button is pressed the native way (the
// headless button at once), a key left to a text box types its character, and nothing else
// of the native controls' is done for them.
TEST(KeyAnswers, TheHeadlessBackendCarriesOutOnlyTheAnswer) {
    ui::null::Reset();
    TForm1 form(*ui::Application);
    int presses = 0;
    form.Button1->OnClick = [&presses](ui::TObject*) { ++presses; };
    form.Memo1->Lines().Clear();
    form.Button1->SetFocus();
    EXPECT_EQ(ui::KeyPressed(*form.Button1, ui::Key::Space, 0), ui::KeyAnswer::Press);
    EXPECT_EQ(presses, 0);  // the backend presses it, on the key's release
    ui::null::SendKey(form, ui::Key::Space);
    EXPECT_EQ(presses, 1);
    ui::null::SendKey(form, ui::Key::Right);
    ASSERT_TRUE(form.Memo1->Focused());
    ui::null::SendKey(form, ui::Key::Other, 0, U'x');
    ui::null::SendKey(form, ui::Key::Other, ui::kCtrl, U'v');  // a shortcut, not typing
    ui::null::SendKey(form, ui::Key::Space);
    ui::null::SendKey(form, ui::Key::Tab, ui::kCtrl);  // no tab character: the focus leaves
    EXPECT_EQ(ui::null::NativeTextBox(*form.Memo1).NativeText(), u"x ");
    EXPECT_TRUE(form.Button1->Focused());
    EXPECT_EQ(presses, 1);
}

}  // namespace
