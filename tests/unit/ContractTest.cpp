// ContractTest.cpp: what the core decides for a backend and hands it ready: the characters'
// height for a line height, the names a control is read out by, the texts of platform errors.
#include <gtest/gtest.h>

#include <string>

#include "FontChoice.h"
#include "Unit1.h"
#include "ui/NullBackend.h"
#include "ui/backend/Backend.h"
#include "ui/backend/Errors.h"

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

}  // namespace
