// QtWidgets.cpp: the form window, its push buttons and plain-text boxes, the raw events they
// report to the core, and the text primitives of the memo over a QTextDocument.
#include "QtWidgets.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QAbstractUndoItem>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWindow>

#include "QtFonts.h"
#include "QtText.h"
#include "ui/Forms.h"
#include "ui/Layout.h"
#include "ui/backend/Input.h"

namespace ui::qt {
namespace {

// A document ends each paragraph but the last with this character (toRawText); the core reads
// it as the line break (LineBreakStorage::Paragraphs).
constexpr char16_t kParagraphSeparator = u'\u2029';
// Paragraphs read one by one before the rest is read in one copy: a lookup that ends near the
// top touches nothing below, and a whole scan costs one copy instead of a QTextBlock::text()
// for every line (about five times as much).
constexpr int kParagraphsOneByOne = 16;
// Size of the pieces of the bulk read, in code units.
constexpr std::size_t kPieceSize = 32 * 1024;

// The document records no change made while it undoes an item of its own undo stack. So an
// edit that must leave no undo step becomes the undoing of an item pushed for the purpose, and
// the item is then dropped with the redo stack. The user's earlier steps stay and still undo
// exactly (their positions all lie before the end, where the text goes). The alternatives
// measured: setUndoRedoEnabled(false) also drops the user's steps, a recorded insert
// (appendPlainText) is taken back by Ctrl+Z, and joinPreviousEditBlock does not merge an
// insert into the user's typing.
class UnrecordedEdit final : public QAbstractUndoItem {
public:
    explicit UnrecordedEdit(std::function<void()> edit) : m_edit(std::move(edit)) {}
    void undo() override {
        if (!m_edit) return;
        std::exchange(m_edit, nullptr)();  // only Qt's own calls: nothing of ours throws here
        m_done = true;
    }
    void redo() override {}
    /// Makes a later undoing do nothing.
    void Disarm() noexcept { m_edit = nullptr; }

    bool Done() const noexcept { return m_done; }

private:
    std::function<void()> m_edit;
    bool m_done = false;
};

void EditWithoutUndoStep(QTextDocument& document, const std::function<void()>& edit) {
    if (!document.isUndoRedoEnabled()) {
        edit();  // nothing is recorded anyway
        return;
    }
    auto owned = std::make_unique<UnrecordedEdit>(edit);
    UnrecordedEdit& item = *owned;
    document.appendUndoItem(owned.release());  // the document owns its undo items
    document.undo();
    const bool done = item.Done();
    if (!done) item.Disarm();  // still on the stack, where the user may undo it later
    document.clearUndoRedoStacks(QTextDocument::RedoStack);  // deletes the undone item
    if (!done) edit();  // a document that did not undo the item: the right text all the same
}

// The last `count` code units of `block`'s text.
QString TailOf(const QTextBlock& block, int count) {
    const int length = block.length() - 1;  // without the paragraph's end
    if (count >= length) return block.text();
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + length - count);
    cursor.setPosition(block.position() + length, QTextCursor::KeepAnchor);
    return cursor.selectedText();  // within one paragraph: no separator to convert
}

// Qt asks an X window manager to size a window in steps of one device-independent pixel from a
// base of none (-1), each rounded to device pixels: at a pixel ratio of 1.5 steps of 2 from -2,
// so a window manager that keeps to them makes a client area of 471 device pixels 470. A base
// (in device-independent pixels) from which `size` is a whole number of those steps keeps the
// size asked for; an empty one where the steps are single pixels or fit anyway.
QSize SizingBase(QSize size, qreal ratio) {
    const int step = qRound(ratio);
    if (step <= 1) return {};
    const auto baseFor = [&](int length) {
        const int device = qRound(length * ratio);
        for (int base = 0; base <= 4 * step; ++base) {
            if ((device - qRound(base * ratio)) % step == 0) return base;
        }
        return 0;
    };
    const QSize base(baseFor(size.width()), baseFor(size.height()));
    // Qt's own base (-1 steps) fits where 0 does.
    return base.isNull() ? QSize() : base;
}

// The key of `event` as the core knows it, with the modifiers held and the character it types.
struct ReportedKey {
    Key Code = Key::Other;
    KeyModifiers Modifiers = 0;
    char32_t Character = 0;
};

// The character a key types without Shift, as the core looks mnemonics up by it.
char32_t CharacterOf(const QKeyEvent& event) noexcept {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return U'a' + static_cast<char32_t>(key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return U'0' + static_cast<char32_t>(key - Qt::Key_0);
    const auto text = event.text().toUcs4();
    return text.size() == 1 && text.front() >= 0x20 ? static_cast<char32_t>(text.front()) : 0;
}

ReportedKey ReportedKeyOf(const QKeyEvent& event) noexcept {
    ReportedKey reported;
    const Qt::KeyboardModifiers held = event.modifiers();
    if ((held & Qt::ShiftModifier) != 0) reported.Modifiers |= kShift;
    if ((held & Qt::AltModifier) != 0) reported.Modifiers |= kAlt;
#ifdef Q_OS_MACOS
    // Qt swaps them there: its Control is the Command key.
    if ((held & Qt::ControlModifier) != 0) reported.Modifiers |= kMeta;
    if ((held & Qt::MetaModifier) != 0) reported.Modifiers |= kCtrl;
#else
    if ((held & Qt::ControlModifier) != 0) reported.Modifiers |= kCtrl;
    if ((held & Qt::MetaModifier) != 0) reported.Modifiers |= kMeta;
#endif
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:  // the keypad's
            reported.Code = Key::Enter;
            break;
        case Qt::Key_Space:
            reported.Code = Key::Space;
            break;
        case Qt::Key_Escape:
            reported.Code = Key::Escape;
            break;
        case Qt::Key_Tab:
            reported.Code = Key::Tab;
            break;
        case Qt::Key_Backtab:  // Shift+Tab, whether or not Qt still lists Shift
            reported.Code = Key::Tab;
            reported.Modifiers |= kShift;
            break;
        case Qt::Key_Left:
            reported.Code = Key::Left;
            break;
        case Qt::Key_Right:
            reported.Code = Key::Right;
            break;
        case Qt::Key_Up:
            reported.Code = Key::Up;
            break;
        case Qt::Key_Down:
            reported.Code = Key::Down;
            break;
        default:
            reported.Character = CharacterOf(event);
            break;
    }
    return reported;
}

// Reports a key press to the core before Qt sees it (its focus chain would take Tab in
// QWidget::event). Returns the core's answer; Native for events that are no key press.
KeyAnswer ReportKey(TControl& control, QEvent& event) noexcept {
    if (event.type() != QEvent::KeyPress) return KeyAnswer::Native;
    const ReportedKey key = ReportedKeyOf(static_cast<const QKeyEvent&>(event));
    const KeyAnswer answer = KeyPressed(control, key.Code, key.Modifiers, key.Character);
    if (answer != KeyAnswer::Native && answer != KeyAnswer::Press) event.accept();
    return answer;
}

}  // namespace

// ---- FormWindow ----

FormWindow::FormWindow(QtForm& owner) : m_owner(owner) {}

void FormWindow::SetBackground(TColor color) {
    m_background = color;
    update();
}

void FormWindow::MakeNative() {
    if (!testAttribute(Qt::WA_WState_Created)) create();  // as show() makes it
}

bool FormWindow::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Every way back to the window (shown, restored, clicked) activates it.
    if (m_owner.Live() && event->type() == QEvent::WindowActivate) FormActivated(m_owner.Core());
    return handled;
}

void FormWindow::closeEvent(QCloseEvent* event) {
    if (m_owner.Live() && !CloseRequested(m_owner.Core())) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void FormWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorOf(m_background, palette()));
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_owner.Live()) ClientResized(m_owner.Core(), width(), height());
}

// ---- QtForm ----

QtForm::QtForm(TForm& form)
    : m_form(form),
      m_window(std::make_unique<FormWindow>(*this)),
      m_frame(X11Frame::Follow(*m_window, [this] { FrameChanged(); })) {
    // `form` is still being constructed: nothing of it is read here.
    m_live = true;
}

QtForm::~QtForm() {
    m_live = false;  // the window hides as it goes; the core is not told
}

void QtForm::SetFont(const TFont& font) {
    // The form draws no text itself; its controls get their fonts from the core.
    m_window->setFont(FontFor(font));
}

void QtForm::SetNames(const ControlNames& names) {
    m_window->setObjectName(ToQString(names.Id));  // read out by its caption
}

void QtForm::SetCaption(std::u16string_view caption) {
    // Qt reads "[*]" in a title as the place of a modification mark; doubled it is shown as is.
    m_window->setWindowTitle(
        ToQString(caption).replace(QStringLiteral("[*]"), QStringLiteral("[*][*]")));
}

void QtForm::SetColor(TColor color) {
    m_window->SetBackground(color);
}

void QtForm::SetClientSize(int width, int height) {
    // A top-level QWidget's size is its client area; the window reports what it took.
    const QSize size(std::max(width, 0), std::max(height, 0));
    m_window->resize(size);
    KeepSizeInSteps();
}

int QtForm::MeasureZeroHeight(const TFont& font) {
    // The height of the text "0" as laid out (ascent and descent), not the height of its ink.
    return QFontMetrics(FontFor(font)).boundingRect(QStringLiteral("0")).height();
}

int QtForm::MeasureCellHeight(const TFont& font) {
    return QFontMetrics(FontFor(font)).height();
}

void QtForm::SetTabSequence(std::span<ControlImpl* const> sequence) {
    // Tab and Shift+Tab are the core's; Qt's own chain serves what derives from it (the order
    // assistive technology walks the window in).
    QWidget* previous = nullptr;
    for (ControlImpl* control : sequence) {
        auto* native = dynamic_cast<QtControl*>(control);
        if (native == nullptr) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, &native->Widget());
        previous = &native->Widget();
    }
}

void QtForm::SetMain(bool /*onTaskBar*/) {
    // Every top-level window has its own task bar entry here: nothing to ask for.
}

QMargins QtForm::FrameExtents() const {
    // An X window manager frames the window only once it maps it, and tells the frame then
    // (FrameChanged); Qt's own idea of it is not kept up to date there.
    if (m_frame) return m_frame->Extents();
    // Elsewhere the platform knows it as soon as the native window exists (offscreen's frame).
    const QRect frame = m_window->frameGeometry();
    const QRect client = m_window->geometry();
    return {client.left() - frame.left(), client.top() - frame.top(),
            frame.right() - client.right(), frame.bottom() - client.bottom()};
}

TSize QtForm::OuterSize() const {
    m_window->MakeNative();
    const QSize outer = m_window->size().grownBy(FrameExtents());
    return {outer.width(), outer.height()};
}

void QtForm::Move(TPoint position) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QPoint origin = screen != nullptr ? screen->geometry().topLeft() : QPoint();
    // `position` is the frame's top-left corner; the client area lies inside the frame.
    const QMargins frame = FrameExtents();
    const QPoint client = origin + QPoint(position.X + frame.left(), position.Y + frame.top());
    m_window->setGeometry(QRect(client, m_window->size()));
}

void QtForm::KeepSizeInSteps() {
    // On the native window: the widget hands its own base size to it only when made.
    if (QWindow* native = m_window->windowHandle()) {
        native->setBaseSize(SizingBase(m_window->size(), m_window->devicePixelRatioF()));
    }
}

void QtForm::Show(ShowState state) {
    m_window->MakeNative();
    KeepSizeInSteps();
    if (m_frame != nullptr) {
        // Asked before mapping, the window manager tells the frame as soon as it can; it may
        // also come long after (a manager that starts later): the first one counts.
        if (!m_window->isVisible()) m_frame->Ask();
        m_awaitingFrame = true;
    }
    switch (state) {
        case ShowState::Normal:
            // Active, as a newly started program's window is (without a window manager, Qt
            // gives it the keyboard itself).
            m_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
            m_window->show();
            m_window->activateWindow();
            break;
        case ShowState::Maximized:
            m_window->setAttribute(Qt::WA_ShowWithoutActivating, false);
            m_window->showMaximized();
            m_window->activateWindow();
            break;
        case ShowState::MinimizedNoActivate:
            m_window->setAttribute(Qt::WA_ShowWithoutActivating, true);
            m_window->showMinimized();
            break;
    }
}

bool QtForm::Visible() const noexcept {
    return m_window->isVisible();  // a minimised window too
}

void QtForm::Activate() {
    m_window->raise();
    m_window->activateWindow();
}

void QtForm::FrameChanged() {
    // The first frame set while the window is shown is reported, once, whenever it comes; a
    // manager that draws none sets an empty one, and the window is in its place already.
    if (!m_awaitingFrame || !m_window->isVisible() || FrameExtents().isNull()) return;
    m_awaitingFrame = false;
    FrameKnown(m_form);
}

// ---- QtChild ----

template <class Interface, class W>
QtChild<Interface, W>::~QtChild() = default;

template <class Interface, class W>
void QtChild<Interface, W>::SetBounds(const TRect& bounds) {
    m_widget->setGeometry(bounds.Left, bounds.Top, std::max(bounds.Width, 0),
                          std::max(bounds.Height, 0));
}

template <class Interface, class W>
void QtChild<Interface, W>::SetFont(const TFont& font) {
    m_widget->setFont(FontFor(font));
}

template <class Interface, class W>
void QtChild<Interface, W>::SetFocus() {
    // On a hidden window this names the control that gets the focus when it is shown.
    m_widget->setFocus(Qt::OtherFocusReason);
}

template <class Interface, class W>
bool QtChild<Interface, W>::Focused() const {
    return m_widget->hasFocus();
}

template <class Interface, class W>
void QtChild<Interface, W>::SetNames(const ControlNames& names) {
    m_widget->setObjectName(ToQString(names.Id));
    m_widget->setAccessibleName(ToQString(names.Accessible));  // empty: Qt's own (the caption)
}

template class QtChild<ButtonImpl, PushButton>;
template class QtChild<MemoImpl, TextBox>;

// ---- QtButton ----

PushButton::PushButton(TButton& button, QWidget* parent) : QPushButton(parent), m_button(button) {
    // The handler may change the form: nothing of this object is read after it.
    QObject::connect(this, &QPushButton::clicked, this, [&button] { ButtonActivated(button); });
}

bool PushButton::event(QEvent* event) {
    // The core has pressed the button or moved the focus when it answers Consumed, and the
    // handler may have changed the form: nothing of this object is read then.
    switch (ReportKey(m_button, *event)) {
        case KeyAnswer::Native:
            return QPushButton::event(event);
        case KeyAnswer::Press:
            // Shown down; pressed when this key is released (keyReleaseEvent).
            m_pressedBy = static_cast<QKeyEvent*>(event)->key();
            setDown(true);
            event->accept();
            return true;
        case KeyAnswer::LineBreak:
        case KeyAnswer::Consumed:
            break;
    }
    return true;
}

void PushButton::keyPressEvent(QKeyEvent* event) {
    // Not QAbstractButton's: it would press on Space itself and move between buttons on arrows,
    // which are the core's. Handed on to the parent as any widget's unused key.
    QWidget::keyPressEvent(event);
}

void PushButton::keyReleaseEvent(QKeyEvent* event) {
    if (m_pressedBy == 0 || event->key() != m_pressedBy || event->isAutoRepeat()) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    m_pressedBy = 0;
    setDown(false);
    // The handler may change the form: nothing of this object is read after it.
    ButtonActivated(m_button);
}

void PushButton::focusInEvent(QFocusEvent* event) {
    QPushButton::focusInEvent(event);
    FocusEntered(m_button);
}

void PushButton::focusOutEvent(QFocusEvent* event) {
    // A key holding the button down presses nothing once the focus has gone.
    if (std::exchange(m_pressedBy, 0) != 0) setDown(false);
    QPushButton::focusOutEvent(event);
}

QtButton::QtButton(TButton& button, QtForm& parent) : QtChild(parent, button) {}

void QtButton::SetCaption(const ShownCaption& caption) {
    // In Qt's own markup: each '&' shown doubled, one '&' before the character the core
    // underlines.
    QString text;
    for (std::size_t i = 0; i < caption.Text.size(); ++i) {
        if (i == caption.Underlined) text += QLatin1Char('&');
        const char16_t unit = caption.Text[i];
        if (unit == u'&') text += QLatin1Char('&');
        text += QChar(unit);
    }
    m_widget->setText(text);
    // Qt would make Alt with the underlined letter a shortcut of its own: that key is the
    // core's (KeyPressed).
    m_widget->setShortcut(QKeySequence());
}

// ---- QtMemo ----

TextBox::TextBox(TMemo& memo, QWidget* parent) : QPlainTextEdit(parent), m_memo(memo) {
    QTextDocument& text = *document();
    QObject::connect(
        &text, &QTextDocument::contentsChange, this,
        [this](int position, int /*removed*/, int added) { Changed(position, added); });
    // A change that records a step says so before it reports its contents.
    QObject::connect(&text, &QTextDocument::undoCommandAdded, this, [this] {
        if (!m_writing) m_stepAdded = true;
    });
    // Connected after the box's own handlers: the box has seen the change when it is taken.
    QObject::connect(&text, &QTextDocument::contentsChanged, this, [this] { TakeChanged(); });
}

void TextBox::Changed(int position, int added) {
    if (m_writing || added <= 0) return;
    m_changedBegin = position;
    m_changedEnd = position + added;
}

void TextBox::TakeChanged() {
    const bool stepAdded = std::exchange(m_stepAdded, false);
    if (m_changedBegin < 0) return;
    QTextDocument& text = *document();
    const int begin = m_changedBegin;
    // The document's last position is the end of its last paragraph, not a character.
    const int end = std::min(m_changedEnd, text.characterCount() - 1);
    m_changedBegin = m_changedEnd = -1;
    if (end <= begin) return;
    // The document has finished the change (its layout too): it may be changed again here.
    QTextCursor range(&text);
    range.setPosition(begin);
    range.setPosition(end, QTextCursor::KeepAnchor);
    const QString entered = range.selectedText();  // each paragraph end as U+2029
    m_answerJoins = stepAdded && m_editBlock;
    TextChanged(m_memo, static_cast<std::size_t>(begin), ViewOf(entered));
    m_answerJoins = false;
}

bool TextBox::event(QEvent* event) {
    switch (ReportKey(m_memo, *event)) {
        case KeyAnswer::Native:
        case KeyAnswer::Press:  // never for a text box
            return QPlainTextEdit::event(event);
        case KeyAnswer::LineBreak: {
            // Enter without modifiers makes a paragraph; with Shift it would put a line
            // separator (U+2028) inside the paragraph.
            QKeyEvent plain(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QPlainTextEdit::keyPressEvent(&plain);
            return true;
        }
        case KeyAnswer::Consumed:
            break;
    }
    return true;
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    FocusEntered(m_memo);
}

void TextBox::insertFromMimeData(const QMimeData* source) {
    // Plain text goes in as the box takes it, in the one edit the paste or drop makes (an answer
    // afterwards would be a second edit, laid out again).
    if (source != nullptr && source->hasText()) {
        QMimeData taken;
        taken.setText(ToQString(TextToPutIn(m_memo, ViewOf(source->text()))));
        AsEditBlock([&] { QPlainTextEdit::insertFromMimeData(&taken); });
        return;
    }
    AsEditBlock([&] { QPlainTextEdit::insertFromMimeData(source); });
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    AsEditBlock([&] { QPlainTextEdit::inputMethodEvent(event); });
}

QtMemo::QtMemo(TMemo& memo, QtForm& parent) : QtChild(parent, memo) {
    m_widget->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Narrow margins, as a Windows text box has: the six lines of a table and the caret's line
    // below them fit the designed height without scrolling the heading away.
    m_widget->document()->setDocumentMargin(2);
    // No limit on the text's length: the default. (Setting a block limit, even 0, also turns
    // the document's undo off.)
}

void QtMemo::SetFont(const TFont& font) {
    QtChild::SetFont(font);
    QPalette palette;  // nothing set: the system's colours, following its changes
    if (SystemColorOf(font.Color) != TSystemColor::WindowText) {
        palette.setColor(QPalette::Text, ColorOf(font.Color, QApplication::palette()));
    }
    m_widget->setPalette(palette);
}

std::size_t QtMemo::TextLength() const {
    // characterCount() counts one end per paragraph, the last one's too; each end but the last
    // is one U+2029 in the raw text.
    return static_cast<std::size_t>(m_widget->document()->characterCount() - 1);
}

std::size_t QtMemo::BreakCount() const {
    return static_cast<std::size_t>(m_widget->document()->blockCount() - 1);
}

void QtMemo::ReadText(const TextReader& read) const {
    const QTextDocument& document = *m_widget->document();
    std::u16string piece;
    QTextBlock block = document.begin();
    for (int walked = 0; block.isValid() && walked < kParagraphsOneByOne; ++walked) {
        piece.assign(ViewOf(block.text()));
        block = block.next();
        if (block.isValid()) piece += kParagraphSeparator;
        if (!piece.empty() && !read(piece)) return;
    }
    if (!block.isValid()) return;

    // The rest as the document holds it: paragraphs with U+2029 between them.
    const QString raw = document.toRawText();
    std::u16string_view rest = ViewOf(raw).substr(static_cast<std::size_t>(block.position()));
    while (!rest.empty()) {
        const std::u16string_view part = rest.substr(0, kPieceSize);
        rest.remove_prefix(part.size());
        if (!read(part)) return;
    }
}

std::u16string QtMemo::TextEnd(std::size_t count) const {
    // Gathered from the end backwards, then put in order.
    std::vector<QString> parts;
    std::size_t missing = count;
    for (QTextBlock block = m_widget->document()->lastBlock(); block.isValid() && missing > 0;) {
        const auto wanted = static_cast<int>(std::min<std::size_t>(missing, INT_MAX));
        QString tail = TailOf(block, wanted);
        missing -= static_cast<std::size_t>(tail.size());
        parts.push_back(std::move(tail));
        block = block.previous();
        if (!block.isValid() || missing == 0) break;
        parts.emplace_back(QChar(kParagraphSeparator));
        --missing;
    }
    std::u16string end;
    end.reserve(count - missing);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) end += ViewOf(*part);
    return end;
}

void QtMemo::SetText(std::u16string_view text) {
    // Every LF starts a paragraph.
    m_widget->WriteOwn([&] { m_widget->setPlainText(ToQString(text)); });
}

AnswerStep QtMemo::ReplaceRange(std::size_t begin, std::size_t length, std::u16string_view text) {
    QTextDocument& document = *m_widget->document();
    const QString insert = ToQString(text);
    QTextCursor range(&document);
    const auto replace = [&] {
        range.setPosition(static_cast<int>(begin));
        range.setPosition(static_cast<int>(begin + length), QTextCursor::KeepAnchor);
        range.insertText(insert);  // one edit, laid out once, however many breaks it holds
    };
    const bool joins = m_widget->AnswerJoins() && document.isUndoRedoEnabled();
    m_widget->WriteOwn([&] {
        if (joins) {
            // Part of the user's step: one undo takes both back, one redo puts both back (the
            // redone text is then the box's own, and nothing is answered again).
            range.joinPreviousEditBlock();
            replace();
            range.endEditBlock();
        } else {
            // No step to join (an undo, a redo, typing, an assistive technology's insert): in
            // without one. Qt makes every break but U+2028 a paragraph itself, so an answer here
            // keeps the length, and the user's step still takes the text it put in out again.
            EditWithoutUndoStep(document, replace);
        }
    });
    return joins ? AnswerStep::Joined : AnswerStep::Separate;
}

void QtMemo::SetCaret(std::size_t position) {
    QTextCursor caret = m_widget->textCursor();
    caret.setPosition(static_cast<int>(std::min(position, TextLength())));
    m_widget->setTextCursor(caret);  // and scrolled into view
}

void QtMemo::AppendText(std::u16string_view text) {
    QTextDocument& document = *m_widget->document();
    const QString insert = ToQString(text);
    m_widget->WriteOwn([&] {
        EditWithoutUndoStep(document, [&] {
            QTextCursor end(&document);
            end.movePosition(QTextCursor::End);
            end.insertText(insert);
        });
    });
    QTextCursor caret = m_widget->textCursor();
    caret.movePosition(QTextCursor::End);
    m_widget->setTextCursor(caret);  // and scrolled into view
}

void QtMemo::SetStyle(const MemoStyle& style) {
    m_widget->setLineWrapMode(style.WordWrap ? QPlainTextEdit::WidgetWidth
                                             : QPlainTextEdit::NoWrap);
    m_widget->setVerticalScrollBarPolicy(style.VerticalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                 : Qt::ScrollBarAlwaysOff);
    m_widget->setHorizontalScrollBarPolicy(style.HorizontalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                     : Qt::ScrollBarAlwaysOff);
}

}  // namespace ui::qt
