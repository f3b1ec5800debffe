// QtDriver.cpp: the conformance driver of the Qt backend, on Qt's offscreen platform: keys,
// typing and clicks go in as window-system events (Qt Test, through the window), the focus
// through Qt's own focus request, and results are read from the widgets, the document and the
// real message boxes.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <memory>

#include "../common/QtDrop.h"
#include "Driver.h"
#include "MessageBoxReader.h"
#include "QtFonts.h"
#include "ui/QtBackend.h"

namespace conformance {
namespace {

// The backstops of the waits for a window activated and for a close request to end the event
// loop, in milliseconds: only a platform that never does it reaches them, however busy the
// machine.
constexpr int kActivationTimeout = 60000;
constexpr int kLoopTimeout = 60000;

std::u16string FromQ(const QString& text) {
    return text.toStdU16String();
}

QString ToQ(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

QPlainTextEdit& EditOf(const ui::TMemo& memo) {
    return *qobject_cast<QPlainTextEdit*>(&ui::qt::WidgetOf(memo));
}

class QtDriver final : public Driver {
public:
    QtDriver() {
        ui::CurrentBackend().Initialize();  // the application object, as the program makes it
        m_boxes = std::make_unique<qttest::MessageBoxReader>();
    }

    const char* Name() const override { return "Qt"; }

    void Show(ui::TForm& form) override {
        form.ShowAsMain(true, ui::ShowState::Normal);
        m_form = &form;
        QWidget& window = ui::qt::WindowOf(form);
        static_cast<void>(QTest::qWaitForWindowActive(&window, kActivationTimeout));
        Settle();
    }

    void Settle() override {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    void Focus(ui::TControl& control) override {
        // What an assistive technology's focus action or a click asks of Qt.
        ui::qt::WidgetOf(control).setFocus(Qt::MouseFocusReason);
        Settle();
    }

    void Key(ui::Key key, ui::KeyModifiers modifiers) override {
        const Qt::KeyboardModifiers held = Held(modifiers);
        Qt::Key code = Qt::Key_unknown;
        switch (key) {
            case ui::Key::Enter:
                code = Qt::Key_Return;
                break;
            case ui::Key::Space:
                code = Qt::Key_Space;
                break;
            case ui::Key::Escape:
                code = Qt::Key_Escape;
                break;
            case ui::Key::Tab:
                // X11 delivers Shift+Tab as Backtab, with Shift still held.
                code = (modifiers & ui::kShift) != 0 ? Qt::Key_Backtab : Qt::Key_Tab;
                break;
            case ui::Key::Left:
                code = Qt::Key_Left;
                break;
            case ui::Key::Right:
                code = Qt::Key_Right;
                break;
            case ui::Key::Up:
                code = Qt::Key_Up;
                break;
            case ui::Key::Down:
                code = Qt::Key_Down;
                break;
            case ui::Key::Other:
                return;
        }
        QTest::keyClick(Window(), code, held);
        Settle();
    }

    void CharacterKey(char character, ui::KeyModifiers modifiers) override {
        // Qt's key codes of letters are their capitals; of '[' and ']' the characters.
        const char code = character >= 'a' && character <= 'z' ? character - 'a' + 'A' : character;
        QTest::keyClick(Window(), static_cast<Qt::Key>(code), Held(modifiers));
        Settle();
    }

    void Type(std::u16string_view text) override {
        for (const char16_t c : text) {
            if (c < 0x80) {
                QTest::keyClick(Window(), static_cast<char>(c));  // key code and text, as typed
            } else if (QWidget* focused = QApplication::focusWidget()) {
                QTest::keyClicks(focused, QString(QChar(c)));  // no key of its own to press
            }
        }
        Settle();
    }

    void Undo() override {
        QTest::keySequence(Window(), QKeySequence::Undo);
        Settle();
    }

    void Click(ui::TButton& button) override {
        QWidget& widget = ui::qt::WidgetOf(button);
        QWidget* window = widget.window();
        const QPoint centre = widget.mapTo(window, widget.rect().center());
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
        Settle();
    }

    void ResizeClient(ui::TForm& form, int width, int height) override {
        QWidget& window = ui::qt::WindowOf(form);
        window.resize(width, height);
        Settle();
    }

    void LeaveAndReturn(ui::TForm& form) override {
        QWidget& window = ui::qt::WindowOf(form);
        {
            // Another program's window takes the focus, and goes (a window still shown at exit
            // would outlive Qt's own data).
            QWidget elsewhere;
            elsewhere.setWindowTitle(QStringLiteral("another program"));
            elsewhere.resize(200, 100);
            elsewhere.show();
            elsewhere.activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(&elsewhere, kActivationTimeout));
            window.activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(&window, kActivationTimeout));
        }
        Settle();
    }

    void MoveBy(ui::TForm& form, int dx, int dy) override {
        QWidget& window = ui::qt::WindowOf(form);
        window.move(window.pos() + QPoint(dx, dy));
        Settle();
    }

    void Hide(ui::TForm& form) override {
        ui::qt::WindowOf(form).hide();
        Settle();
    }

    void FrameAfterShowing(ui::TForm& /*form*/, ui::TSize /*frame*/) override {
        // Offscreen has no window manager to add a frame; the real one is checked under
        // openbox (tests/linux, LinuxGuiWm).
        Settle();
    }

    std::optional<std::string> CannotRun(std::string_view behaviour,
                                         std::string_view row) override {
        if (behaviour == "FramedLater" && row == kFramedLaterRow) {
            return "the offscreen platform frames no window after showing it (checked under "
                   "openbox instead)";
        }
        if (behaviour == "AnswerBetweenCrAndLf") {
            return "the document ends a paragraph with one unit: there is no place between a CR "
                   "and its LF";
        }
        if (behaviour == "ResolutionFallback") {
            return "Qt always tells the screen's logical resolution (QScreen); the row runs where "
                   "a backend answers 0 (the headless one told so, the page)";
        }
        return std::nullopt;
    }

    void Paste(std::u16string_view text) override {
        QApplication::clipboard()->setText(ToQ(text));
        QTest::keySequence(Window(), QKeySequence::Paste);
        Settle();
    }

    void CommitInput(std::u16string_view text) override {
        QInputMethodEvent commit;
        commit.setCommitString(ToQ(text));
        if (QWidget* focused = QApplication::focusWidget()) {
            QApplication::sendEvent(focused, &commit);
        }
        Settle();
    }

    void Drop(ui::TMemo& memo, std::u16string_view text) override {
        DropText(EditOf(memo), ToQ(text));
        Settle();
    }

    // The document's places count a paragraph's end as one unit.
    void Select(ui::TMemo& memo, std::size_t anchor, std::size_t caret) override {
        QPlainTextEdit& edit = EditOf(memo);
        const std::u16string text = Text(memo);
        QTextCursor selection = edit.textCursor();
        selection.setPosition(static_cast<int>(OneUnitBreaks(text, anchor)));
        selection.setPosition(static_cast<int>(OneUnitBreaks(text, caret)),
                              QTextCursor::KeepAnchor);
        edit.setTextCursor(selection);
        Settle();
    }
    std::pair<std::size_t, std::size_t> Selection(const ui::TMemo& memo) override {
        const QTextCursor selection = EditOf(memo).textCursor();
        const std::u16string text = Text(memo);
        return {CrLfPlace(text, static_cast<std::size_t>(selection.selectionStart())),
                CrLfPlace(text, static_cast<std::size_t>(selection.selectionEnd()))};
    }
    void ContextMenuPaste(ui::TMemo& memo, std::u16string_view text) override {
        // The menu the text box opens on a right click, its Paste chosen.
        QApplication::clipboard()->setText(ToQ(text));
        const std::unique_ptr<QMenu> menu(EditOf(memo).createStandardContextMenu());
        for (QAction* action : menu->actions()) {
            if (action->objectName() == QStringLiteral("edit-paste")) action->trigger();
        }
        Settle();
    }
    // Through the text box's accessible interface, as an assistive technology's EditableText
    // reaches it.
    void SetFromOutside(ui::TMemo& memo, std::u16string_view text) override {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&EditOf(memo));
        box->editableTextInterface()->replaceText(0, box->textInterface()->characterCount(),
                                                  ToQ(text));
        Settle();
    }
    void InsertFromOutside(ui::TMemo& memo, std::size_t at, std::u16string_view text) override {
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(&EditOf(memo));
        box->editableTextInterface()->insertText(static_cast<int>(OneUnitBreaks(Text(memo), at)),
                                                 ToQ(text));
        Settle();
    }
    void Redo() override {
        QTest::keySequence(Window(), QKeySequence::Redo);
        Settle();
    }

    ui::TControl* Focused(ui::TForm& form) override {
        const QWidget* focused = QApplication::focusWidget();
        for (const auto& control : form.Controls()) {
            if (&ui::qt::WidgetOf(*control) == focused) return control.get();
        }
        return nullptr;
    }

    std::u16string Text(const ui::TMemo& memo) override {
        // The paragraphs as the document holds them, CR LF between them.
        std::u16string text;
        const QTextDocument& document = *EditOf(memo).document();
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            if (block != document.begin()) text += u"\r\n";
            text += FromQ(block.text());
        }
        return text;
    }

    bool CaretAtEnd(const ui::TMemo& memo) override {
        const QPlainTextEdit& edit = EditOf(memo);
        const QTextCursor caret = edit.textCursor();
        return !caret.hasSelection() && caret.position() == edit.document()->characterCount() - 1;
    }

    ui::MemoStyle Style(const ui::TMemo& memo) override {
        const QPlainTextEdit& edit = EditOf(memo);
        return {edit.lineWrapMode() != QPlainTextEdit::NoWrap,
                edit.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn,
                edit.verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn};
    }

    ui::TRect Bounds(const ui::TControl& control) override {
        const QRect rect = ui::qt::WidgetOf(control).geometry();
        return {rect.x(), rect.y(), rect.width(), rect.height()};
    }

    ui::TSize ClientSize(const ui::TForm& form) override {
        const QSize size = ui::qt::WindowOf(form).size();
        return {size.width(), size.height()};
    }

    ui::TPoint OuterPosition(const ui::TForm& form) override {
        const QPoint outer = ui::qt::WindowOf(form).frameGeometry().topLeft();
        const QPoint screen = QGuiApplication::primaryScreen()->geometry().topLeft();
        return {outer.x() - screen.x(), outer.y() - screen.y()};
    }

    std::vector<Box> TakeBoxes() override {
        Settle();
        std::vector<Box> boxes;
        for (const qttest::ShownBox& shown : m_boxes->Boxes()) {
            boxes.push_back({FromQ(shown.Title), FromQ(shown.Text), !shown.Owner.isNull(),
                             shown.Modality == Qt::ApplicationModal});
        }
        m_boxes->Clear();
        return boxes;
    }

    ui::FontMatch MatchFont(const ui::FontRequest& request) override {
        ui::qt::QtFontMatcher matcher;
        return matcher.Match(request);
    }

    std::u16string FaceOf(const ui::TControl& control) override {
        return FromQ(QFontInfo(ui::qt::WidgetOf(control).font()).family());
    }

    int CharacterHeightOf(const ui::TControl& control) override {
        return QFontInfo(ui::qt::WidgetOf(control).font()).pixelSize();
    }

    ui::ShownCaption CaptionOf(const ui::TButton& button) override {
        return DrawnFromMarkup(
            FromQ(qobject_cast<QPushButton*>(&ui::qt::WidgetOf(button))->text()));
    }

    std::optional<ui::LoopEnd> RunLoopUntilClosed(ui::TForm& form, CloseWay way) override {
        QWidget& window = ui::qt::WindowOf(form);
        // Asked once the loop runs: the window's close() (its close box's QCloseEvent), or the
        // session's SIGTERM, which the backend's signal handling takes while the loop runs.
        QTimer close;
        close.setSingleShot(true);
        QObject::connect(&close, &QTimer::timeout, &window, [&window, way] {
            if (way == CloseWay::Window) {
                window.close();
            } else {
                ::kill(::getpid(), SIGTERM);
            }
        });
        close.start(0);
        bool timedOut = false;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        guard.start(kLoopTimeout);
        const ui::LoopEnd end = ui::CurrentBackend().RunLoop(form);
        if (timedOut) return std::nullopt;
        return end;
    }

    bool QuitLeftBehind() override {
        // A loop run now must last until it is ended: one ended by a request left over returns
        // before the timer's code.
        constexpr int kEndedHere = 7;
        QTimer::singleShot(0, [] { QCoreApplication::exit(kEndedHere); });
        return QCoreApplication::exec() != kEndedHere;
    }

    WindowState StateOf(const ui::TForm& form) override {
        const QWidget& window = ui::qt::WindowOf(form);
        if (!window.isVisible()) return WindowState::Hidden;
        if (window.windowState().testFlag(Qt::WindowMinimized)) return WindowState::Minimized;
        if (window.windowState().testFlag(Qt::WindowMaximized)) return WindowState::Maximized;
        return WindowState::Normal;
    }

    void ShowIn(ui::TForm& form, ui::ShowState state) override {
        form.ShowAsMain(true, state);
        m_form = &form;
        Settle();
    }

    bool Active(const ui::TForm& form) override {
        return QApplication::activeModalWidget() == nullptr &&
               QApplication::activeWindow() == &ui::qt::WindowOf(form);
    }

private:
    static Qt::KeyboardModifiers Held(ui::KeyModifiers modifiers) {
        Qt::KeyboardModifiers held;
        if ((modifiers & ui::kShift) != 0) held |= Qt::ShiftModifier;
        if ((modifiers & ui::kCtrl) != 0) held |= Qt::ControlModifier;
        if ((modifiers & ui::kAlt) != 0) held |= Qt::AltModifier;
        if ((modifiers & ui::kMeta) != 0) held |= Qt::MetaModifier;
        return held;
    }

    // The shown window, where keys and typing go to the widget holding the focus.
    QWindow* Window() const {
        return m_form != nullptr ? ui::qt::WindowOf(*m_form).windowHandle() : nullptr;
    }

    ui::TForm* m_form = nullptr;
    std::unique_ptr<qttest::MessageBoxReader> m_boxes;
};

}  // namespace

Driver& TheDriver() {
    static QtDriver driver;
    return driver;
}

}  // namespace conformance
