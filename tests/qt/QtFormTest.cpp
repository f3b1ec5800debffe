// QtFormTest.cpp: the program's window on the Qt backend: as its description says, laid out on
// every resize, with the fonts the core chooses and fontconfig has (what each key does is a
// conformance table), the exception barrier around handlers and the real error box, the first
// placement, the states a window is shown in, the icon and accessible names.
#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ExpectedTable.h"
#include "MessageBoxReader.h"
#include "QtFonts.h"
#include "Unit1.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/QtBackend.h"
#include "ui/Resources.h"
#include "ui/backend/Backend.h"

Q_DECLARE_METATYPE(ui::TFont)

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

ui::TFont Font(std::u16string name, int height, ui::TFontCharset charset) {
    ui::TFont font;
    font.Name = std::move(name);
    font.Height = height;
    font.Charset = charset;
    return font;
}

}  // namespace

class QtFormTest : public QObject {
    Q_OBJECT

private slots:
    void init() { m_boxes = std::make_unique<qttest::MessageBoxReader>(); }
    void cleanup() {
        m_form.reset();
        m_boxes.reset();
    }

    void opensAsDescribed() {
        auto& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        QCOMPARE(window.windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(window.size(), QSize(314, 168));
        QCOMPARE(RectOf(*form.Button1), QRect(6, 4, 75, 25));
        QCOMPARE(RectOf(*form.Memo1), QRect(0, 31, 314, 137));
        QCOMPARE(ToQ(form.Memo1->Lines().Text()), QStringLiteral("Memo1\r\n"));

        const QPlainTextEdit& edit = EditOf(*form.Memo1);
        QCOMPARE(edit.lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(edit.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(edit.frameShadow(), QFrame::Sunken);
        QCOMPARE(QFontInfo(edit.font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(edit.font().pixelSize(), 15);

        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage shot = window.grab().toImage();
        QCOMPARE(shot.pixelColor(200, 15), window.palette().color(QPalette::Button));
    }

    void fontsAsFontconfigHasThem_data() {
        QTest::addColumn<ui::TFont>("font");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("zeroHeight");
        QTest::newRow("window font: a proportional stand-in for Tahoma")
            << Font(u"Tahoma", -11, ui::TFontCharset::Default) << "DejaVu Sans" << 13;
        QTest::newRow("text box font: a Japanese gothic for the absent fixed-pitch face")
            << Font(u"ＭＳ ゴシック", -15, ui::TFontCharset::ShiftJis) << "IPAGothic" << 16;
        QTest::newRow("a fixed-pitch face for Latin: fontconfig's own fixed-pitch substitute")
            << Font(u"Courier New", -13, ui::TFontCharset::Ansi) << "DejaVu Sans Mono" << 15;
        QTest::newRow("a face that is present is taken")
            << Font(u"DejaVu Sans Mono", -11, ui::TFontCharset::Default) << "DejaVu Sans Mono"
            << 13;
    }

    void fontsAsFontconfigHasThem() {
        QFETCH(ui::TFont, font);
        QFETCH(QString, family);
        QFETCH(int, zeroHeight);
        QCOMPARE(QFontInfo(ui::qt::FontFor(font)).family(), family);
        ui::TForm form(*ui::Application);
        QCOMPARE(form.Impl().MeasureZeroHeight(font), zeroHeight);
    }

    // Fixed pitch is what the characters of a table measure, not what fontconfig's spacing
    // says: IPAGothic is "dual" spaced (QFontInfo::fixedPitch() is false), yet its half-width
    // characters all advance alike.
    void matcherMeasuresFixedPitch_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<bool>("anyFixed");
        QTest::addColumn<int>("charset");
        QTest::addColumn<QString>("got");
        QTest::addColumn<bool>("fixedPitch");
        QTest::addColumn<bool>("coversCharset");
        const int shiftJis = static_cast<int>(ui::TFontCharset::ShiftJis);
        const int ansi = static_cast<int>(ui::TFontCharset::Ansi);
        QTest::newRow("dual-spaced Japanese gothic")
            << "IPAGothic" << false << shiftJis << "IPAGothic" << true << true;
        QTest::newRow("proportional face")
            << "DejaVu Sans" << false << ansi << "DejaVu Sans" << false << true;
        QTest::newRow("absent face, proportional substitute")
            << "ＭＳ ゴシック" << false << shiftJis << "DejaVu Sans" << false << false;
        QTest::newRow("the system's fixed-pitch face")
            << "" << true << ansi << "DejaVu Sans Mono" << true << true;
    }

    void matcherMeasuresFixedPitch() {
        QFETCH(QString, face);
        QFETCH(bool, anyFixed);
        QFETCH(int, charset);
        QFETCH(QString, got);
        QFETCH(bool, fixedPitch);
        QFETCH(bool, coversCharset);
        ui::qt::QtFontMatcher matcher;
        const ui::FontMatch match = matcher.Match(
            {face.toStdU16String(), static_cast<ui::TFontCharset>(charset), anyFixed});
        QCOMPARE(ToQ(match.Face), got);
        QCOMPARE(ui::IsFixedPitch(match), fixedPitch);
        QCOMPARE(match.CoversCharset, coversCharset);
    }

    void layoutFollowsTheClientArea_data() {
        QTest::addColumn<QSize>("client");
        QTest::addColumn<QRect>("memo");
        QTest::newRow("as designed") << QSize(314, 168) << QRect(0, 31, 314, 137);
        QTest::newRow("100 taller") << QSize(314, 268) << QRect(0, 31, 314, 237);
        QTest::newRow("wider") << QSize(500, 168) << QRect(0, 31, 500, 137);
        QTest::newRow("32 high: one pixel left") << QSize(314, 32) << QRect(0, 31, 314, 1);
        QTest::newRow("31 high: nothing left") << QSize(314, 31) << QRect(0, 31, 314, 0);
        QTest::newRow("20 high: still nothing") << QSize(314, 20) << QRect(0, 31, 314, 0);
    }

    void layoutFollowsTheClientArea() {
        QFETCH(QSize, client);
        QFETCH(QRect, memo);
        auto& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(client);
        QTRY_COMPARE(RectOf(*form.Memo1), memo);
        QCOMPARE(QSize(form.ClientWidth(), form.ClientHeight()), client);
        QCOMPARE(RectOf(*form.Button1), QRect(6, 4, 75, 25));
    }

    // The states the core shows a window in, as Qt carries them out: only the minimised one
    // leaves the keyboard where it was; every state counts as shown.
    void showsInTheStateAsked_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("windowState");
        QTest::addColumn<bool>("active");
        QTest::newRow("normal, active")
            << int(ui::ShowState::Normal) << int(Qt::WindowNoState) << true;
        QTest::newRow("maximised, active")
            << int(ui::ShowState::Maximized) << int(Qt::WindowMaximized) << true;
        QTest::newRow("minimised without activation")
            << int(ui::ShowState::MinimizedNoActivate) << int(Qt::WindowMinimized) << false;
    }

    void showsInTheStateAsked() {
        QFETCH(int, state);
        QFETCH(int, windowState);
        QFETCH(bool, active);
        auto& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        form.ShowAsMain(true, static_cast<ui::ShowState>(state));
        QCOMPARE(int(window.windowState()), windowState);
        QVERIFY(form.Impl().Visible());
        // X honours a show without activation; the offscreen platform activates every window
        // it shows.
        const bool activatesAll = QGuiApplication::platformName() == QStringLiteral("offscreen");
        if (!active && activatesAll) QEXPECT_FAIL("", "offscreen activates every window", Continue);
        QCOMPARE(QTest::qWaitForWindowActive(&window, active ? 5000 : 200), active);
        if (!active && activatesAll) QEXPECT_FAIL("", "offscreen activates every window", Continue);
        QCOMPARE(form.Button1->Focused(), active);  // the first in tab order, once active
    }

    void layoutFollowsMaximising() {
        auto& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        window.showMaximized();
        QTRY_VERIFY(window.width() > 314 && window.height() > 168);
        QTRY_COMPARE(RectOf(*form.Memo1), QRect(0, 31, window.width(), window.height() - 31));
    }

    // At a device pixel ratio above 1 (a 144-dpi screen: 1.5), Qt scales the whole window
    // itself; the layer lays out in device-independent pixels at 96 logical dpi. CTest runs this
    // once more with QT_FONT_DPI=144, as a screen of that resolution sets it.
    void scalesByThePixelRatio() {
        auto& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(ui::CurrentBackend().LogicalDpi(), 96);
        QCOMPARE(window.size(), QSize(314, 168));
        QCOMPARE(RectOf(*form.Memo1), QRect(0, 31, 314, 137));
        const int fontDpi = qEnvironmentVariableIntValue("QT_FONT_DPI");
        const qreal ratio = window.devicePixelRatioF();
        QCOMPARE(ratio, fontDpi > 0 ? fontDpi / 96.0 : 1.0);
        QCOMPARE(window.grab().toImage().size(), (QSizeF(314, 168) * ratio).toSize());
    }

    void pressesWriteTheTable() {
        auto& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPushButton& button = *qobject_cast<QPushButton*>(&ui::qt::WidgetOf(*form.Button1));
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(form.Memo1->Lines().Text() == expected_table::Presses(1));
        // The caret goes behind the table, and the whole table stays in view.
        QCOMPARE(EditOf(*form.Memo1).verticalScrollBar()->value(), 0);
        QTest::mouseClick(&button, Qt::LeftButton);
        QVERIFY(form.Memo1->Lines().Text() == expected_table::Presses(2));
    }

    // A handler's exception is shown as the error box (title and "." by the rules) where the
    // layer calls the handler; the event loop goes on and ends normally when the window closes.
    // The window is centred on the whole primary screen with the first control focused, and a
    // second showing keeps the place the window was moved to.
    void runShowsHandlerErrorsAndGoesOn() {
        auto& form = LoadForm1();
        form.Button1->OnClick = [](ui::TObject*) { throw std::runtime_error("Probe failure"); };
        QWidget& window = ui::qt::WindowOf(form);
        QPushButton& button = *qobject_cast<QPushButton*>(&ui::qt::WidgetOf(*form.Button1));
        QPoint shownAt;
        bool buttonFocused = false;
        QTimer::singleShot(0, &window, [&] {
            shownAt = window.pos();
            buttonFocused = QTest::qWaitForWindowActive(&window) && form.Button1->Focused();
            QTest::mouseClick(&button, Qt::LeftButton);
            QTimer::singleShot(0, &window, [&] {
                QTest::mouseClick(&button, Qt::LeftButton);
                QTimer::singleShot(0, &window, [&] { window.close(); });
            });
        });
        RunAsMain(form);

        QCOMPARE(int(m_boxes->Boxes().size()), 2);
        for (const qttest::ShownBox& box : m_boxes->Boxes()) {
            QCOMPARE(box.Title, QStringLiteral("Qtformtest"));
            QCOMPARE(box.Text, QStringLiteral("Probe failure."));
            QCOMPARE(box.Icon, QMessageBox::Critical);
            QCOMPARE(box.Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.Modality, Qt::WindowModal);  // modal to its owner, as the core says
            QCOMPARE(box.Owner.data(), &window);      // the window shown as the main one
        }
        // Centred with its frame (offscreen's is known before the window is shown).
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QSize outer = window.frameGeometry().size();
        QCOMPARE(outer.width() >= 314 && outer.height() >= 168, true);
        const QPoint centred((screen.width() - outer.width()) / 2,
                             (screen.height() - outer.height()) / 2);
        QCOMPARE(shownAt, screen.topLeft() + centred);
        QVERIFY(buttonFocused);

        window.move(shownAt + QPoint(40, 30));
        QTimer::singleShot(0, &window, [&] {
            shownAt = window.pos();
            window.close();
        });
        RunAsMain(form);
        QCOMPARE(shownAt, screen.topLeft() + centred + QPoint(40, 30));
    }

    // A description that fails to load is shown in the same box before any window is; the
    // half-built window goes away with its form.
    void aFormThatFailsToLoadIsShown() {
        const std::string original(ui::FindResource(u"TFORM1").value());
        ui::RegisterResource(u"TFORM1", "object Form1: TForm1\n  Caption = 5\nend\n");
        ui::TApplication application;
        TForm1* form = nullptr;
        application.CreateForm(form);
        ui::RegisterResource(u"TFORM1", original);
        QCOMPARE(form, nullptr);
        QCOMPARE(int(m_boxes->Boxes().size()), 1);
        QCOMPARE(m_boxes->Boxes()[0].Title, QStringLiteral("Qtformtest"));
        QCOMPARE(m_boxes->Boxes()[0].Text,
                 QStringLiteral("TFORM1:2:13: 'Caption' expects a string, found number 5."));
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void iconHasEveryImageOfTheProgramIcon() {
        auto& form = LoadForm1();
        QList<QSize> sizes = ui::qt::WindowOf(form).windowIcon().availableSizes();
        std::sort(sizes.begin(), sizes.end(),
                  [](const QSize& a, const QSize& b) { return a.width() < b.width(); });
        QCOMPARE(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
    }

    void assistiveTechnologyFindsNamesAndRoles() {
        auto& form = LoadForm1();
        QWidget& window = ui::qt::WindowOf(form);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A window (AT-SPI "frame"), not the client area Qt makes of a plain top-level widget:
        // screen readers announce a top level only by the former.
        QAccessibleInterface* top = QAccessible::queryAccessibleInterface(&window);
        QVERIFY(top != nullptr);
        QCOMPARE(top->role(), QAccessible::Window);
        QCOMPARE(top->text(QAccessible::Name), QStringLiteral("Form1"));
        QCOMPARE(top->childCount(), 2);
        QAccessibleInterface* button =
            QAccessible::queryAccessibleInterface(&ui::qt::WidgetOf(*form.Button1));
        QAccessibleInterface* memo =
            QAccessible::queryAccessibleInterface(&ui::qt::WidgetOf(*form.Memo1));
        QVERIFY(button != nullptr && memo != nullptr);
        QCOMPARE(button->role(), QAccessible::Button);
        QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Button1"));
        QCOMPARE(memo->role(), QAccessible::EditableText);
        QCOMPARE(memo->text(QAccessible::Name), QStringLiteral("Memo1"));
    }

private:
    // What TApplication::Run does with its main form: shown by the core, then the loop.
    static void RunAsMain(ui::TForm& form) {
        form.ShowAsMain(true, ui::ShowState::Normal);
        ui::CurrentBackend().RunLoop(form);
    }

    TForm1& LoadForm1() {
        auto form = std::make_unique<TForm1>(*ui::Application);
        TForm1& loaded = *form;
        m_form = std::move(form);
        return loaded;
    }

    std::unique_ptr<ui::TForm> m_form;
    std::unique_ptr<qttest::MessageBoxReader> m_boxes;
};

QTEST_MAIN(QtFormTest)
#include "QtFormTest.moc"
