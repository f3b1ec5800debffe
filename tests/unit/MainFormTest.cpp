// MainFormTest.cpp: the real form description res/Unit1.form loaded into TForm1 on the headless
// backend, start-up through the application object, and how escaped exceptions are shown.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ExpectedTable.h"
#include "TitleCases.h"
#include "Unit1.h"
#include "ui/FormReader.h"
#include "ui/Forms.h"
#include "ui/NullBackend.h"
#include "ui/Text.h"
#include "ui/backend/Input.h"

namespace {

// Each form test builds a TForm1, directly or through TApplication::CreateForm, and compares what
// the core objects report with what the headless backend recorded. The backend's settings and
// records are global, as are Form1 and ui::Application, so the fixture resets the backend before
// and after each test and clears Form1. Settings that affect building or showing a form, such as a
// replaced description or a font that cannot be measured, have to be made before that step. The
// tests of titles, box texts and file names need no form.
const std::u16string kFirstPress = expected_table::FirstPress();

// Binary mode keeps the line ends as stored. A file that cannot be opened gives an empty string
// rather than an error here.
std::string ReadFormFile() {
    std::ifstream file(FP_SOURCE_DIR "/res/Unit1.form", std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class MainFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::null::Reset();
        // The error box title is derived from this name, so tests that check a title rely on it:
        // FormatProbe.exe gives "Formatprobe".
        ui::null::SetExecutableName(u"FormatProbe.exe");
    }
    void TearDown() override {
        // Tests may replace the embedded description; put the real one back.
        ui::null::RegisterResource(u"TFORM1", ReadFormFile());
        ui::null::Reset();
        // Clears the pointer without deleting anything. A value left from an earlier test could
        // otherwise satisfy or spoil the null checks on Form1 in the next one.
        Form1 = nullptr;
    }
};

TEST_F(MainFormTest, EveryStoredPropertyArrives) {
    ui::TApplication app;
    // The form takes a reference to the application, so the application is declared first and is
    // destroyed last.
    TForm1 form(app);

    EXPECT_EQ(form.Name(), u"Form1");
    EXPECT_EQ(form.Left(), 510);
    EXPECT_EQ(form.Top(), 215);
    EXPECT_EQ(form.Caption(), u"Form1");
    EXPECT_EQ(form.ClientWidth(), 314);
    EXPECT_EQ(form.ClientHeight(), 168);
    EXPECT_EQ(form.Color(), ui::clBtnFace);
    // One expected font serves both the form and the button, whose ParentFont is true; the memo
    // has a font of its own.
    const ui::TFont formFont{u"Tahoma", -11, ui::TFontCharset::Default, ui::clWindowText, 0};
    EXPECT_EQ(form.Font(), formFont);
    EXPECT_FALSE(form.OldCreateOrder());
    EXPECT_EQ(form.Position(), ui::TPosition::poMainFormCenter);
    EXPECT_EQ(form.PixelsPerInch(), 96);
    EXPECT_EQ(form.TextHeight(), 13);
    ASSERT_EQ(form.Controls().size(), 2u);

    ASSERT_NE(form.Button1, nullptr);
    EXPECT_EQ(form.Button1->Name(), u"Button1");
    EXPECT_EQ(form.Button1->Bounds(), (ui::TRect{6, 4, 75, 25}));
    EXPECT_EQ(form.Button1->Caption(), u"Button1");
    EXPECT_EQ(form.Button1->TabOrder(), 0);
    EXPECT_TRUE(form.Button1->ParentFont());
    EXPECT_EQ(form.Button1->Font(), formFont);
    EXPECT_TRUE(static_cast<bool>(form.Button1->OnClick));

    ASSERT_NE(form.Memo1, nullptr);
    EXPECT_EQ(form.Memo1->Name(), u"Memo1");
    // The rectangle is left, top, width, height: 31 + 137 gives the client height of 168, and 314
    // is the full client width. The button ends at 4 + 25 = 29, just above the memo.
    EXPECT_EQ(form.Memo1->Bounds(), (ui::TRect{0, 31, 314, 137}));
    EXPECT_EQ(form.Memo1->Align(), ui::TAlign::alBottom);
    EXPECT_EQ(form.Memo1->Anchors(), ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
    const ui::TFont memoFont{u"ＭＳ ゴシック", -15, ui::TFontCharset::ShiftJis, ui::clWindowText,
                             0};
    EXPECT_EQ(form.Memo1->Font(), memoFont);
    // The line break at the end closes the only line and does not open a second, empty one, hence
    // a count of 1.
    EXPECT_EQ(form.Memo1->Lines().Text(), u"Memo1\r\n");
    EXPECT_EQ(form.Memo1->Lines().Count(), 1);
    EXPECT_FALSE(form.Memo1->ParentFont());
    EXPECT_EQ(form.Memo1->ScrollBars(), ui::TScrollStyle::ssBoth);
    EXPECT_EQ(form.Memo1->TabOrder(), 1);
    EXPECT_FALSE(form.Memo1->WordWrap());

    EXPECT_EQ(form.FirstInTabOrder(), form.Button1);
}

TEST_F(MainFormTest, BackendHoldsWhatTheFormSays) {
    ui::TApplication app;
    TForm1 form(app);

    const ui::null::NativeForm window = ui::null::Native(form);
    EXPECT_EQ(window.Caption, u"Form1");
    EXPECT_EQ(window.Color, ui::clBtnFace);
    EXPECT_EQ(window.Font, form.Font());
    EXPECT_EQ(window.ClientWidth, 314);
    EXPECT_EQ(window.ClientHeight, 168);

    const ui::null::NativeControl button = ui::null::Native(*form.Button1);
    EXPECT_EQ(button.Bounds, form.Button1->Bounds());
    EXPECT_EQ(button.Caption.Text, u"Button1");
    EXPECT_EQ(button.Font, form.Font());

    const ui::null::NativeControl memo = ui::null::Native(*form.Memo1);
    EXPECT_EQ(memo.Bounds, form.Memo1->Bounds());
    EXPECT_EQ(memo.Font, form.Memo1->Font());
    EXPECT_EQ(memo.Style, (ui::MemoStyle{false, true, true}));
    EXPECT_EQ(form.TabSequence(), (std::vector<ui::TControl*>{form.Button1, form.Memo1}));
}

TEST_F(MainFormTest, EachNativeControlIsMadeOnceWithEveryStoredProperty) {
    ui::TApplication app;
    TForm1 form(app);

    // The casts give both pointers one type, without which the braced list has no deducible
    // element type.
    for (const ui::TControl* control :
         {static_cast<ui::TControl*>(form.Button1), static_cast<ui::TControl*>(form.Memo1)}) {
        SCOPED_TRACE(ui::Utf16ToUtf8(control->Name()));
        const ui::null::NativeControl native = ui::null::Native(*control);
        EXPECT_EQ(native.Realizations, 1);
        // Zero changes means that the stored properties were all known before the native control
        // was made, not sent to it one by one afterwards.
        EXPECT_EQ(native.ChangesAfterMade, 0);
        // The text box's font is read a property at a time (name, height, ...): the platform
        // realises only the one it ends up with.
        EXPECT_EQ(native.FontsSet, 1);
        EXPECT_EQ(native.Font, control->Font());
    }
    // A control made in code is made at once, and takes each font as it is set.
    ui::TMemo& later = form.AddControl<ui::TMemo>();
    EXPECT_EQ(ui::null::Native(later).Realizations, 1);
    EXPECT_EQ(ui::null::Native(later).Font, form.Font());
    ui::TFont bigger = form.Font();
    // Only the height differs from the font the memo already has, so the check below fails if
    // SetFont has no effect on the native control.
    bigger.Height = -20;
    later.SetFont(bigger);
    EXPECT_EQ(ui::null::Native(later).Font, bigger);
}

TEST_F(MainFormTest, PressesFillTheTextBox) {
    ui::TApplication app;
    TForm1 form(app);

    ui::null::Press(*form.Button1);
    EXPECT_EQ(form.Memo1->Lines().Text(), kFirstPress);
    // The second press calls the button itself instead of going through the backend; both routes
    // have to run the handler.
    form.Button1->Click();
    EXPECT_EQ(form.Memo1->Lines().Count(), 10);
    // An exception that escapes a handler run by Press becomes an error box and does not reach the
    // test, so the list of shown errors has to be checked.
    EXPECT_TRUE(ui::null::ShownErrors().empty());
}

TEST_F(MainFormTest, StartUpShowsTheMainFormWithTheButtonFocused) {
    ui::TApplication app;
    app.Initialize();
    app.MainFormOnTaskBar = true;
    app.CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(app.MainForm(), Form1);

    std::u16string textDuringLoop;
    // The hook runs in place of the event loop and gets the main form. It is the point where the
    // test can press the button while the forms exist, since Run destroys them before it returns.
    ui::null::SetRunHook([&](ui::TForm& mainForm) {
        // A cast to a reference throws std::bad_cast if the main form is of another type, so no
        // null check is needed.
        auto& form = dynamic_cast<TForm1&>(mainForm);
        ui::null::Press(*form.Button1);
        // The text is copied out here because the memo is gone once Run returns.
        textDuringLoop = form.Memo1->Lines().Text();
    });
    app.Run();

    const ui::null::RunRecord& run = ui::null::LastRun();
    EXPECT_EQ(run.Count, 1);
    EXPECT_TRUE(run.MainFormOnTaskBar);
    EXPECT_EQ(run.MainFormName, u"Form1");
    EXPECT_EQ(run.FocusedControl, u"Button1");
    EXPECT_EQ(textDuringLoop, kFirstPress);
    EXPECT_EQ(app.MainForm(), nullptr) << "the forms are destroyed once the loop ends";
    EXPECT_TRUE(ui::null::ShownErrors().empty());
}

// A quit signal is a close request, which a program may turn down; told again while its loop
// still runs, it ends whatever it answers.
TEST_F(MainFormTest, AQuitSignalAsksToCloseAndOneMoreEndsTheProgram) {
    ui::TApplication app;
    app.CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    std::vector<ui::QuitAnswer> answers;
    ui::null::SetRunHook([&](ui::TForm& mainForm) {
        // Three signals within one run show that the first is answered with Close and that later
        // ones keep giving End.
        for (int signal = 0; signal < 3; ++signal) answers.push_back(ui::QuitSignalled(mainForm));
    });
    app.Run();
    EXPECT_EQ(answers, (std::vector<ui::QuitAnswer>{ui::QuitAnswer::Close, ui::QuitAnswer::End,
                                                    ui::QuitAnswer::End}));

    // Each run of the loop starts afresh: its first quit signal is a close request again.
    app.CreateForm(Form1);
    ASSERT_NE(Form1, nullptr);
    // The hook is still set and refers to this vector, so the second run fills it again; without
    // clearing, six answers would be compared with three.
    answers.clear();
    app.Run();
    EXPECT_EQ(answers, (std::vector<ui::QuitAnswer>{ui::QuitAnswer::Close, ui::QuitAnswer::End,
                                                    ui::QuitAnswer::End}));
}

TEST(ApplicationTitle, IsTheFileNameUpToItsFirstDotLowerCasedAfterTheFirstCharacter) {
    for (const title_cases::Row& row : title_cases::kRows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(ui::TitleFromFileName(row.fileName), row.title);
    }
}

// The rule compares character codes with '.', 0x2E: '!' (0x21), ',' (0x2C) and '-' (0x2D) lie
// below it and get nothing, while '/' (0x2F), '7' (0x37) and '?' (0x3F) lie above it and get a
// period. A space or a line feed is also below and is left as it is.
TEST(ExceptionBox, AddsAPeriodWhenTheLastCharacterIsAboveOne) {
    struct Case {
        const char* what;
        std::u16string_view message;
        std::u16string_view text;
    };
    const Case cases[] = {
        {"plain sentence", u"Probe failure", u"Probe failure."},
        {"already a period", u"Done.", u"Done."},
        {"exclamation mark is below '.'", u"Stop!", u"Stop!"},
        {"comma is below '.'", u"a,", u"a,"},
        {"hyphen is below '.'", u"a-", u"a-"},
        {"slash is above '.'", u"a/", u"a/."},
        {"question mark is above '.'", u"Why?", u"Why?."},
        {"digit", u"Code 7", u"Code 7."},
        {"trailing space kept", u"text ", u"text "},
        {"trailing line break kept", u"text\n", u"text\n"},
        {"non-ASCII last character", u"失敗", u"失敗."},
        {"empty message stays empty", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::ExceptionBoxText(c.message), c.text);
    }
}

TEST_F(MainFormTest, ExceptionsEscapingAHandlerReachTheErrorBox) {
    struct Case {
        const char* what;
        // A callable rather than an exception object, so that each case can throw its own type,
        // even an int.
        std::function<void()> raise;
        std::u16string_view shown;
    };
    const Case cases[] = {
        {"standard exception", [] { throw std::runtime_error("Probe failure"); },
         u"Probe failure."},
        {"message ending in a period", [] { throw std::logic_error("Bad state."); }, u"Bad state."},
        {"malformed UTF-8 in the message", [] { throw std::runtime_error("bad \xFF byte"); },
         u"bad \uFFFD byte."},
        {"UTF-8 message", [] { throw std::runtime_error("\xE5\xA4\xB1\xE6\x95\x97"); }, u"失敗."},
        {"not a std::exception", [] { throw 42; }, u"An unknown error occurred."},
    };
    ui::TApplication app;
    TForm1 form(app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty error list, so that the one box expected below is its
        // own. The executable name is set again after it because the title depends on it.
        ui::null::Reset();
        ui::null::SetExecutableName(u"C:\\Tools\\FormatProbe.exe");
        // Capturing the case by reference is enough, as the press happens within the same turn of
        // the loop.
        form.Button1->OnClick = [&c](ui::TObject*) { c.raise(); };
        ui::null::Press(*form.Button1);
        ASSERT_EQ(ui::null::ShownErrors().size(), 1u);
        EXPECT_EQ(ui::null::ShownErrors()[0],
                  (ui::null::ShownError{u"Formatprobe", std::u16string(c.shown)}));
    }
}

TEST_F(MainFormTest, HandleExceptionIgnoresAnEmptyPointer) {
    ui::TApplication app;
    // Rethrowing a null exception_ptr is undefined, so HandleException has to return before it
    // tries.
    app.HandleException(std::exception_ptr());
    EXPECT_TRUE(ui::null::ShownErrors().empty());
}

// A main form that cannot be built shows why and ends the process with a failure exit code
// instead of running a loop without a window.
using StartUpDeathTest = MainFormTest;

// GoogleTest runs suites whose names end in DeathTest before the others; the alias gives these
// tests such a name while they keep the same fixture.
TEST_F(StartUpDeathTest, MalformedDescriptionIsShownAndRunExitsWithFailure) {
    ui::null::RegisterResource(u"TFORM1", "object Form1: TForm1\n  Caption = 5\nend\n");
    ui::TApplication app;
    app.Initialize();
    // A failed build does not throw out of CreateForm: it is shown in the error box and the form
    // pointer stays null.
    app.CreateForm(Form1);

    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(app.MainForm(), nullptr);
    ASSERT_EQ(ui::null::ShownErrors().size(), 1u);
    EXPECT_EQ(ui::null::ShownErrors()[0].Title, u"Formatprobe");
    EXPECT_EQ(ui::null::ShownErrors()[0].Message,
              u"TFORM1:2:13: 'Caption' expects a string, found number 5.");
    // EXPECT_EXIT runs the statement in a child process, so the exit does not end the test
    // program.
    EXPECT_EXIT(app.Run(), ::testing::ExitedWithCode(1), "");
}

TEST_F(StartUpDeathTest, MissingDescriptionIsShownAndRunExitsWithFailure) {
    ui::null::RegisterResource(u"TFORM1", "");
    ui::TApplication app;
    app.CreateForm(Form1);

    EXPECT_EQ(Form1, nullptr);
    ASSERT_EQ(ui::null::ShownErrors().size(), 1u);
    EXPECT_EQ(ui::null::ShownErrors()[0].Message,
              u"TFORM1:1:1: expected 'object' to start the form, found end of file.");
    EXPECT_EXIT(app.Run(), ::testing::ExitedWithCode(1), "");
}

// What the core decides where the platform cannot do its part: a window it cannot show fails the
// start; "0" it cannot measure fails the form; a resolution it cannot tell is the reference one;
// a box it cannot show is the error sound.
TEST_F(StartUpDeathTest, AWindowThePlatformCannotShowFailsTheStart) {
    ui::null::SetNoNativeWindow(true);
    ui::TApplication app;
    app.CreateForm(Form1);
    // The form itself is built without a native window; only showing it in Run fails.
    ASSERT_NE(Form1, nullptr);
    EXPECT_EXIT(app.Run(), ::testing::ExitedWithCode(1), "");
}

TEST_F(MainFormTest, WhatThePlatformCannotDoIsDecidedByTheCore) {
    {
        SCOPED_TRACE("\"0\" cannot be measured");
        // A height of 0 is how the backend says that it cannot measure, and the core has to make
        // an error of it.
        ui::null::SetZeroHeight([](const ui::TFont&) { return 0; });
        ui::TApplication app;
        TForm1* form = nullptr;
        app.CreateForm(form);
        EXPECT_EQ(form, nullptr);
        ASSERT_EQ(ui::null::ShownErrors().size(), 1u);
        EXPECT_EQ(ui::null::ShownErrors()[0].Message,
                  u"cannot measure the height of \"0\" in a font.");
        EXPECT_EQ(ui::null::LastErrorOwner(), nullptr) << "no window is shown yet";
    }
    // Drops the zero height and the recorded error, so that the next form can be built.
    ui::null::Reset();
    {
        SCOPED_TRACE("no resolution");
        ui::null::SetLogicalDpi(0);
        TForm1 form(*ui::Application);
        // A stored height of -11 at 96 pixels per inch stays -11 when the screen counts as 96 dpi;
        // scaling by the reported 0 would have lost it.
        EXPECT_EQ(form.Font().Height, -11) << "taken as 96 dpi";
        EXPECT_EQ(form.ClientWidth(), 314);
    }
    {
        SCOPED_TRACE("no message box");
        ui::null::SetMessageBoxFails(true);
        ui::Application->HandleException(std::make_exception_ptr(std::runtime_error("lost")));
        EXPECT_EQ(ui::null::Beeps(), 1);
    }
}

// The core takes the file name from the path the platform gives, whichever separators it uses;
// a path that names no file is the core's error, as a platform's failure to tell one is.
TEST(ExecutableFileName, IsThePathsLastPart) {
    struct Row {
        const char* what;
        std::u16string_view path;
        std::u16string_view name;  // empty: cannot be told
    };
    const Row rows[] = {
        {"Linux path", u"/usr/lib/formatprobe/FormatProbe", u"FormatProbe"},
        {"Windows path", u"C:\\Program Files\\Tools\\FormatProbe.exe", u"FormatProbe.exe"},
        {"both separators", u"Z:\\home/user\\bin/Tool.exe", u"Tool.exe"},
        {"no folder", u"FormatProbe.exe", u"FormatProbe.exe"},
        {"a page's path", u"/app/FormatProbe.html", u"FormatProbe.html"},
        {"root only", u"/Tool", u"Tool"},
        {"trailing slash", u"/usr/bin/", u""},
        {"trailing backslash", u"C:\\Tools\\", u""},
        {"a separator alone", u"\\", u""},
        {"empty", u"", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // FileNameOf reports a path without a file name by an empty result, while
        // ExecutableFileName throws for the same path. The last separator of either kind decides,
        // so "Z:\home/user\bin/Tool.exe" gives "Tool.exe".
        EXPECT_EQ(ui::FileNameOf(row.path), row.name);
        ui::null::SetExecutableName(row.path);
        if (!row.name.empty()) {
            EXPECT_EQ(ui::ExecutableFileName(), row.name);
            continue;
        }
        try {
            static_cast<void>(ui::ExecutableFileName());
            // Reached only if nothing was thrown; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << "a path without a file name was taken";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "cannot read the executable's file name: no file name in \"" +
                          ui::Utf16ToUtf8(row.path, ui::OnMalformed::Replace) + "\"");
        }
    }
    // This test does not use the fixture, so it has to clear the executable name itself.
    ui::null::Reset();
}

// The error box is modal to the main window while it is shown, else to the whole program; once
// it has closed (the last one, where boxes stacked up) the window is active again, the focus on
// the control that had it. A box the platform leaves open is reported closed later.
TEST_F(MainFormTest, TheErrorBoxGivesItsOwnerBackWhenItCloses) {
    ui::TApplication app;
    TForm1 form(app);
    // The form exists but has not been shown, so the box has no owner and is modal to the whole
    // program.
    ui::Application->HandleException(std::make_exception_ptr(std::runtime_error("early")));
    EXPECT_EQ(ui::null::LastErrorOwner(), nullptr);
    EXPECT_EQ(ui::null::LastErrorModality(), ui::BoxModality::Program);

    form.ShowAsMain(true, ui::ShowState::Normal);
    // The memo is not first in tab order, so finding the focus there later shows that it was
    // restored, not merely set to the first control.
    form.FocusControl(*form.Memo1);
    const auto fail = [&app] {
        app.HandleException(std::make_exception_ptr(std::runtime_error("failed")));
    };
    {
        SCOPED_TRACE("a box that returns once closed");
        fail();
        EXPECT_EQ(ui::null::LastErrorOwner(), &form.Impl());
        EXPECT_EQ(ui::null::LastErrorModality(), ui::BoxModality::Owner);
        EXPECT_TRUE(ui::null::Native(form).Active);
        EXPECT_EQ(ui::null::FocusedControl(form), form.Memo1);
    }
    {
        SCOPED_TRACE("boxes left open, one over the other");
        ui::null::SetBoxEnd(ui::BoxEnd::Open);
        fail();
        fail();
        EXPECT_FALSE(ui::null::Native(form).Active);
        EXPECT_EQ(ui::null::FocusedControl(form), nullptr);
        // Two boxes are open, so closing one must not activate the window yet; only the last one
        // gives it back.
        ui::null::CloseBox();
        EXPECT_FALSE(ui::null::Native(form).Active) << "the other box still holds it";
        ui::null::CloseBox();
        EXPECT_TRUE(ui::null::Native(form).Active);
        EXPECT_EQ(ui::null::FocusedControl(form), form.Memo1);
        ui::null::CloseBox();  // a report of no open box changes nothing
        EXPECT_EQ(ui::null::FocusedControl(form), form.Memo1);
    }
    {
        SCOPED_TRACE("the owner gone before its box closed");
        auto gone = std::make_unique<TForm1>(app);
        gone->ShowAsMain(true, ui::ShowState::Normal);
        // Boxes are still set to stay open, so this one outlives its owner, which is destroyed on
        // the next line. Closing it afterwards must not touch the destroyed form.
        fail();
        gone.reset();
        ui::null::CloseBox();
        // One early box, one that returned, two stacked and one whose owner went away make 5; a
        // failure while closing would have added a sixth.
        EXPECT_EQ(ui::null::ShownErrors().size(), 5u) << "and nothing failed";
    }
}

}  // namespace
