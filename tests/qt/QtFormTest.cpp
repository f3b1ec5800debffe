// QtFormTest.cpp: the program's window on the Qt backend where only Qt shows it (what a user
// observes on every backend is a conformance table): the native look, fonts as fontconfig has
// them, the states a window is shown in, scaling by the pixel ratio, the error box's icon and
// button in the running loop, the icon and accessible names.
#include <QAccessible>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "KnownFailure.h"
#include "QtFixture.h"
#include "QtFonts.h"
#include "Unit1.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/QtBackend.h"
#include "ui/Resources.h"
#include "ui/backend/Backend.h"

namespace {

QString ToQ(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QRect RectOf(const ui::TControl& control) {
    return ui::qt::WidgetOf(control).geometry();
}

QPlainTextEdit& EditOf(const ui::TMemo& memo) {
    return *qobject_cast<QPlainTextEdit*>(&ui::qt::WidgetOf(memo));
}

QPushButton& ButtonOf(const ui::TButton& button) {
    return *qobject_cast<QPushButton*>(&ui::qt::WidgetOf(button));
}

ui::TFont Font(std::u16string name, int height, ui::TFontCharset charset) {
    ui::TFont font;
    font.Name = std::move(name);
    font.Height = height;
    font.Charset = charset;
    return font;
}

class QtForm : public qttest::QtFixture {
protected:
    void TearDown() override {
        m_form.reset();
        QtFixture::TearDown();
    }

    TForm1& LoadForm1() {
        m_form = std::make_unique<TForm1>(*ui::Application);
        return *m_form;
    }

    /// Shows the window and waits until Qt has exposed it.
    static void ShowExposed(QWidget& window) {
        window.show();
        ASSERT_TRUE(WaitUntil([&window] { return window.windowHandle()->isExposed(); }));
    }

    // What TApplication::Run does with its main form: shown by the core, then the loop.
    static void RunAsMain(ui::TForm& form) {
        form.ShowAsMain(true, ui::ShowState::Normal);
        ui::CurrentBackend().RunLoop(form);
    }

private:
    std::unique_ptr<TForm1> m_form;
};

// The window's native look: its title, the text box's sunken frame, and the client area painted
// in the button face colour of Qt's palette.
TEST_F(QtForm, OpensWithItsNativeLook) {
    TForm1& form = LoadForm1();
    QWidget& window = ui::qt::WindowOf(form);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(EditOf(*form.Memo1).frameShadow(), QFrame::Sunken);
    ShowExposed(window);
    const QImage shot = window.grab().toImage();
    EXPECT_EQ(shot.pixelColor(200, 15), window.palette().color(QPalette::Button));
}

TEST_F(QtForm, FontsAsFontconfigHasThem) {
    const struct {
        const char* name;
        ui::TFont font;
        const char* family;
        int zeroHeight;
    } kRows[] = {
        {"window font: a proportional stand-in for Tahoma",
         Font(u"Tahoma", -11, ui::TFontCharset::Default), "DejaVu Sans", 13},
        {"text box font: a Japanese gothic for the absent fixed-pitch face",
         Font(u"ＭＳ ゴシック", -15, ui::TFontCharset::ShiftJis), "IPAGothic", 16},
        {"a fixed-pitch face for Latin: fontconfig's own fixed-pitch substitute",
         Font(u"Courier New", -13, ui::TFontCharset::Ansi), "DejaVu Sans Mono", 15},
        {"a face that is present is taken",
         Font(u"DejaVu Sans Mono", -11, ui::TFontCharset::Default), "DejaVu Sans Mono", 13},
    };
    ui::TForm form(*ui::Application);
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(QFontInfo(ui::qt::FontFor(row.font)).family(), QString::fromUtf8(row.family));
        EXPECT_EQ(form.Impl().MeasureZeroHeight(row.font), row.zeroHeight);
    }
}

// Fixed pitch is what the characters of a table measure, not what fontconfig's spacing says:
// IPAGothic is "dual" spaced (QFontInfo::fixedPitch() is false), yet its half-width characters
// all advance alike.
TEST_F(QtForm, MatcherMeasuresFixedPitch) {
    const struct {
        const char* name;
        const char16_t* face;
        bool anyFixed;
        ui::TFontCharset charset;
        const char16_t* got;
        bool fixedPitch;
        bool coversCharset;
    } kRows[] = {
        {"dual-spaced Japanese gothic", u"IPAGothic", false, ui::TFontCharset::ShiftJis,
         u"IPAGothic", true, true},
        {"proportional face", u"DejaVu Sans", false, ui::TFontCharset::Ansi, u"DejaVu Sans", false,
         true},
        {"absent face, proportional substitute", u"ＭＳ ゴシック", false,
         ui::TFontCharset::ShiftJis, u"DejaVu Sans", false, false},
        {"the system's fixed-pitch face", u"", true, ui::TFontCharset::Ansi, u"DejaVu Sans Mono",
         true, true},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        ui::qt::QtFontMatcher matcher;
        const ui::FontMatch match = matcher.Match({row.face, row.charset, row.anyFixed});
        EXPECT_EQ(ToQ(match.Face), ToQ(row.got));
        EXPECT_EQ(ui::IsFixedPitch(match), row.fixedPitch);
        EXPECT_EQ(match.CoversCharset, row.coversCharset);
    }
}

// The states the core shows a window in, as Qt carries them out: only the minimised one leaves
// the keyboard where it was; every state counts as shown. The offscreen platform activates every
// window it shows: there a minimised window is active all the same.
TEST_F(QtForm, ShowsInTheStateAsked) {
    const struct {
        const char* name;
        ui::ShowState state;
        Qt::WindowStates windowState;
        bool active;
    } kRows[] = {
        {"normal, active", ui::ShowState::Normal, Qt::WindowNoState, true},
        {"maximised, active", ui::ShowState::Maximized, Qt::WindowMaximized, true},
        {"minimised without activation", ui::ShowState::MinimizedNoActivate, Qt::WindowMinimized,
         false},
    };
    const bool activatesAll = QGuiApplication::platformName() == QStringLiteral("offscreen");
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.name);
        TForm1& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        form.ShowAsMain(true, row.state);
        EXPECT_EQ(window.windowState(), row.windowState);
        EXPECT_TRUE(form.Impl().Visible());
        if (row.active) {
            ASSERT_TRUE(WaitUntil([&window] { return window.isActiveWindow(); }));
        }
        Settle();
        std::optional<fp::KnownFailure> known;
        if (!row.active && activatesAll) {
            known = fp::KnownFailure{"activated", "offscreen activates every window it shows"};
        }
        fp::ExpectKnownFailure(known, [&] {
            EXPECT_EQ(window.isActiveWindow(), row.active) << "activated";
            // The first in tab order has the focus once the window is active.
            EXPECT_EQ(form.Button1->Focused(), row.active) << "activated: the button focused";
        });
    }
}

TEST_F(QtForm, LayoutFollowsMaximising) {
    TForm1& form = LoadForm1();
    QWidget& window = ui::qt::WindowOf(form);
    window.showMaximized();
    ASSERT_TRUE(WaitUntil([&window] { return window.width() > 314 && window.height() > 168; }));
    EXPECT_TRUE(WaitUntil([&] {
        return RectOf(*form.Memo1) == QRect(0, 31, window.width(), window.height() - 31);
    })) << "the text box is at "
        << RectOf(*form.Memo1).x() << ", " << RectOf(*form.Memo1).y() << ", "
        << RectOf(*form.Memo1).width() << " x " << RectOf(*form.Memo1).height();
}

// At a device pixel ratio above 1 (a 144-dpi screen: 1.5), Qt scales the whole window itself;
// the layer lays out in device-independent pixels at 96 logical dpi. CTest runs this once more
// with QT_FONT_DPI=144, as a screen of that resolution sets it: 471 x 252 device pixels.
TEST_F(QtForm, ScalesByThePixelRatio) {
    TForm1& form = LoadForm1();
    QWidget& window = ui::qt::WindowOf(form);
    ShowExposed(window);
    EXPECT_EQ(ui::CurrentBackend().LogicalDpi(), 96);
    EXPECT_EQ(window.size(), QSize(314, 168));
    EXPECT_EQ(RectOf(*form.Memo1), QRect(0, 31, 314, 137));
    const bool at144 = qEnvironmentVariableIntValue("QT_FONT_DPI") == 144;
    EXPECT_EQ(window.devicePixelRatioF(), at144 ? 1.5 : 1.0);
    EXPECT_EQ(window.grab().toImage().size(), at144 ? QSize(471, 252) : QSize(314, 168));
}

// A press leaves the caret behind the table, and the whole table in view: the text box is not
// scrolled down to the caret.
TEST_F(QtForm, APressKeepsTheTableInView) {
    TForm1& form = LoadForm1();
    QWidget& window = ui::qt::WindowOf(form);
    ShowExposed(window);
    QTest::mouseClick(&ButtonOf(*form.Button1), Qt::LeftButton);
    Settle();
    EXPECT_EQ(EditOf(*form.Memo1).verticalScrollBar()->value(), 0);
}

// A handler's exception inside the running loop is shown as Qt's critical box with OK alone;
// the loop goes on (a second press shows a second box) and ends when the window closes.
TEST_F(QtForm, TheRunningLoopShowsHandlerErrorsAndGoesOn) {
    TForm1& form = LoadForm1();
    form.Button1->OnClick = [](ui::TObject*) { throw std::runtime_error("Probe failure"); };
    QWidget& window = ui::qt::WindowOf(form);
    QPushButton& button = ButtonOf(*form.Button1);
    QTimer::singleShot(0, &window, [&] {
        QTest::mouseClick(&button, Qt::LeftButton);
        QTimer::singleShot(0, &window, [&] {
            QTest::mouseClick(&button, Qt::LeftButton);
            QTimer::singleShot(0, &window, [&] { window.close(); });
        });
    });
    RunAsMain(form);
    ASSERT_EQ(Boxes().size(), 2u);
    for (const qttest::ShownBox& box : Boxes()) {
        EXPECT_EQ(box.Icon, QMessageBox::Critical);
        EXPECT_EQ(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    EXPECT_FALSE(window.isVisible());
}

// A description that fails to load is shown in a box before any window is; the half-built
// window goes away with its form.
TEST_F(QtForm, AFormThatFailsToLoadLeavesNoWindow) {
    const std::string original(ui::FindResource(u"TFORM1").value());
    ui::RegisterResource(u"TFORM1", "object Form1: TForm1\n  Caption = 5\nend\n");
    ui::TApplication application;
    TForm1* form = nullptr;
    application.CreateForm(form);
    ui::RegisterResource(u"TFORM1", original);
    EXPECT_EQ(form, nullptr);
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_F(QtForm, IconHasEveryImageOfTheProgramIcon) {
    TForm1& form = LoadForm1();
    QList<QSize> sizes = ui::qt::WindowOf(form).windowIcon().availableSizes();
    std::sort(sizes.begin(), sizes.end(),
              [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
}

TEST_F(QtForm, AssistiveTechnologyFindsNamesAndRoles) {
    TForm1& form = LoadForm1();
    QWidget& window = ui::qt::WindowOf(form);
    ShowExposed(window);
    // A window (AT-SPI "frame"), not the client area Qt makes of a plain top-level widget:
    // screen readers announce a top level only by the former.
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->role(), QAccessible::Window);
    EXPECT_EQ(top->text(QAccessible::Name), QStringLiteral("Form1"));
    EXPECT_EQ(top->childCount(), 2);
    QAccessibleInterface* button =
        QAccessible::queryAccessibleInterface(&ui::qt::WidgetOf(*form.Button1));
    QAccessibleInterface* memo =
        QAccessible::queryAccessibleInterface(&ui::qt::WidgetOf(*form.Memo1));
    ASSERT_TRUE(button != nullptr && memo != nullptr);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), QStringLiteral("Button1"));
    EXPECT_EQ(memo->role(), QAccessible::EditableText);
    EXPECT_EQ(memo->text(QAccessible::Name), QStringLiteral("Memo1"));
}

}  // namespace
