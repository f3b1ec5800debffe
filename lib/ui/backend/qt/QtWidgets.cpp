// QtWidgets.cpp: the form window, its push buttons and plain-text boxes, and the text
// primitives of the memo over a QTextDocument.
#include "QtWidgets.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <QAbstractUndoItem>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "Events.h"
#include "QtFonts.h"
#include "QtText.h"
#include "ui/Forms.h"
#include "ui/Layout.h"

namespace ui::qt {
namespace {

// A document ends each paragraph but the last with this character (toRawText).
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
        const std::function<void()> edit = std::exchange(m_edit, nullptr);
        try {
            edit();
        } catch (...) {
            m_error = std::current_exception();  // never through Qt's own code
        }
        m_done = true;
    }
    void redo() override {}
    /// Makes a later undoing do nothing.
    void Disarm() noexcept { m_edit = nullptr; }

    bool Done() const noexcept { return m_done; }
    std::exception_ptr Error() const noexcept { return m_error; }

private:
    std::function<void()> m_edit;
    bool m_done = false;
    std::exception_ptr m_error;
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
    const std::exception_ptr error = item.Error();
    if (!done) item.Disarm();  // still on the stack, where the user may undo it later
    document.clearUndoRedoStacks(QTextDocument::RedoStack);  // deletes the undone item
    if (error) std::rethrow_exception(error);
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

}  // namespace

// ---- FormWindow ----

FormWindow::FormWindow(QtForm& owner) : m_owner(owner) {}

void FormWindow::SetBackground(TColor color) {
    m_background = color;
    update();
}

void FormWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), ColorOf(m_background, palette()));
}

void FormWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_owner.Resized(width(), height());
}

void FormWindow::showEvent(QShowEvent* event) {
    m_owner.NameControls();
    QWidget::showEvent(event);
}

// ---- QtForm ----

QtForm::QtForm(TForm& form) : m_form(form), m_window(std::make_unique<FormWindow>(*this)) {
    // `form` is still being constructed: nothing of it is read here.
    m_live = true;
}

QtForm::~QtForm() {
    m_live = false;  // the window hides as it goes; the core is not told
}

void QtForm::SetBounds(const TRect& bounds) {
    // The bounds are the outer rectangle, frame included, as far as the frame is known.
    const QRect outer = m_window->frameGeometry();
    const QRect client = m_window->geometry();
    m_window->move(bounds.Left, bounds.Top);
    m_window->resize(std::max(0, bounds.Width - (outer.width() - client.width())),
                     std::max(0, bounds.Height - (outer.height() - client.height())));
}

void QtForm::SetFont(const TFont& font) {
    // The form draws no text itself; its controls get their fonts from the core.
    m_window->setFont(FontFor(font));
}

void QtForm::SetFocus() {
    m_window->setFocus(Qt::OtherFocusReason);
}

bool QtForm::Focused() const {
    return m_window->hasFocus();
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
    m_window->resize(std::max(width, 0), std::max(height, 0));
}

int QtForm::ZeroHeight(const TFont& font) {
    // The height of the text "0" as laid out (ascent and descent), not the height of its ink.
    const int height = QFontMetrics(FontFor(font)).boundingRect(QStringLiteral("0")).height();
    if (height <= 0) throw std::runtime_error("cannot measure the height of \"0\" in a font");
    return height;
}

void QtForm::SetTabSequence(std::span<ControlImpl* const> sequence) {
    QWidget* previous = nullptr;
    for (ControlImpl* control : sequence) {
        auto* native = dynamic_cast<QtControl*>(control);
        if (native == nullptr) continue;
        if (previous != nullptr) QWidget::setTabOrder(previous, &native->Widget());
        previous = &native->Widget();
    }
}

void QtForm::PlaceForFirstShow() {
    if (std::exchange(m_placed, true)) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    // The core counts from the primary screen's top-left corner, as Windows does; the whole
    // screen, not its work area. The frame is known only once a window manager has framed the
    // shown window, so a framed window comes out lower and further right by half its frame.
    const QRect whole = screen->geometry();
    const QRect desktop = screen->virtualGeometry();
    const QRect outer = m_window->frameGeometry();
    const ScreenArea area{whole.width(), whole.height(), desktop.left() - whole.left(),
                          desktop.top() - whole.top()};
    const std::optional<TPoint> place =
        FirstShowPosition(m_form, area, outer.width(), outer.height());
    if (place) m_window->move(whole.left() + place->X, whole.top() + place->Y);
}

void QtForm::Resized(int width, int height) {
    if (!m_live) return;
    DeliverEvent(m_form.Application(), [&] { m_form.ClientResized(width, height); });
}

void QtForm::NameControls() const {
    m_window->setObjectName(ToQString(m_form.Name()));
    for (const auto& control : m_form.Controls()) {
        auto* native = dynamic_cast<QtControl*>(&control->Impl());
        if (native == nullptr) continue;
        const QString name = ToQString(control->Name());
        native->Widget().setObjectName(name);
        // Assistive technology names a button by its caption; a text box has none of its own.
        if (dynamic_cast<const TMemo*>(control.get()) != nullptr) {
            native->Widget().setAccessibleName(name);
        }
    }
}

// ---- QtChild ----

template <class Interface, class W>
QtChild<Interface, W>::QtChild(QtForm& parent) : m_widget(std::make_unique<W>(&parent.Widget())) {
    if (parent.Widget().isVisible()) m_widget->show();  // else shown with its window
}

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

template class QtChild<ButtonImpl, PushButton>;
template class QtChild<MemoImpl, TextBox>;

// ---- QtButton ----

void PushButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        QPushButton::keyPressEvent(event);
        return;
    }
    // Used up either way: with Shift, Ctrl or Alt held, Enter does nothing.
    event->accept();
    const Qt::KeyboardModifiers held = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if ((event->modifiers() & held) == 0) click();
}

QtButton::QtButton(TButton& button, QtForm& parent) : QtChild(parent) {
    // The handler may change the form: nothing of this object is read after Click.
    QObject::connect(m_widget.get(), &QPushButton::clicked, m_widget.get(), [&button] {
        DeliverEvent(button.Parent().Application(), [&button] { button.Click(); });
    });
}

void QtButton::SetCaption(std::u16string_view caption) {
    m_widget->setText(ToQString(caption));
}

// ---- QtMemo ----

void TextBox::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers breaking = Qt::ShiftModifier | Qt::ControlModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & breaking) == 0 ||
        (event->modifiers() & Qt::AltModifier) != 0) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Shift+Enter would put a line separator (U+2028) inside the paragraph.
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~breaking, event->text(),
                    event->isAutoRepeat(), static_cast<quint16>(event->count()));
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
}

QtMemo::QtMemo(QtForm& parent) : QtChild(parent) {
    m_widget->setTabChangesFocus(true);
    m_widget->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Narrow margins, as a Windows text box has: the six lines of a table and the caret's line
    // below them fit the designed height without scrolling the heading away.
    m_widget->document()->setDocumentMargin(2);
    // No limit on the text's length: the default. (Setting a block limit, even 0, also turns
    // the document's undo off.)
    ApplyScrollBars();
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
    const QTextDocument& document = *m_widget->document();
    // characterCount() counts one end per paragraph, the last one's too; the text shows each
    // end but the last as CR LF.
    return static_cast<std::size_t>(document.characterCount() - 1) +
           static_cast<std::size_t>(document.blockCount() - 1);
}

void QtMemo::ReadText(const TextReader& read) const {
    const QTextDocument& document = *m_widget->document();
    std::u16string piece;
    QTextBlock block = document.begin();
    for (int walked = 0; block.isValid() && walked < kParagraphsOneByOne; ++walked) {
        piece.assign(ViewOf(block.text()));
        block = block.next();
        if (block.isValid()) piece.append(kLineBreak);
        if (!piece.empty() && !read(piece)) return;
    }
    if (!block.isValid()) return;

    const QString raw = document.toRawText();
    std::u16string_view rest = ViewOf(raw).substr(static_cast<std::size_t>(block.position()));
    piece.clear();
    piece.reserve(kPieceSize + kLineBreak.size());
    while (!rest.empty()) {
        const std::size_t run = std::min(rest.find(kParagraphSeparator), rest.size());
        const std::size_t take = std::min(run, kPieceSize - piece.size());
        piece.append(rest.substr(0, take));
        rest.remove_prefix(take);
        if (take == run && !rest.empty()) {
            piece.append(kLineBreak);
            rest.remove_prefix(1);
        }
        if (piece.size() >= kPieceSize) {
            if (!read(piece)) return;
            piece.clear();
        }
    }
    if (!piece.empty()) read(piece);
}

std::u16string QtMemo::TextEnd(std::size_t count) const {
    // Gathered from the end backwards, then put in order.
    std::vector<std::u16string> parts;
    std::size_t missing = count;
    for (QTextBlock block = m_widget->document()->lastBlock(); block.isValid() && missing > 0;) {
        const auto wanted = static_cast<int>(std::min<std::size_t>(missing, INT_MAX));
        const QString tail = TailOf(block, wanted);
        parts.push_back(FromQString(tail));
        missing -= static_cast<std::size_t>(tail.size());
        block = block.previous();
        if (!block.isValid() || missing == 0) break;
        const std::size_t breakPart = std::min(missing, kLineBreak.size());
        parts.emplace_back(kLineBreak.substr(kLineBreak.size() - breakPart));
        missing -= breakPart;
    }
    std::u16string end;
    end.reserve(count - missing);
    for (auto part = parts.rbegin(); part != parts.rend(); ++part) end += *part;
    return end;
}

void QtMemo::SetText(std::u16string_view text) {
    // The document breaks paragraphs at CR LF, and at a lone CR or LF as well.
    m_widget->setPlainText(ToQString(text));
}

void QtMemo::AppendText(std::u16string_view text) {
    QTextDocument& document = *m_widget->document();
    const QString insert = ToQString(text);
    EditWithoutUndoStep(document, [&] {
        QTextCursor end(&document);
        end.movePosition(QTextCursor::End);
        end.insertText(insert);
    });
    QTextCursor caret = m_widget->textCursor();
    caret.movePosition(QTextCursor::End);
    m_widget->setTextCursor(caret);  // and scrolled into view
}

void QtMemo::SetScrollBars(TScrollStyle scrollBars) {
    m_scrollBars = scrollBars;
    ApplyScrollBars();
}

void QtMemo::SetWordWrap(bool wordWrap) {
    m_wordWrap = wordWrap;
    m_widget->setLineWrapMode(wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    ApplyScrollBars();
}

void QtMemo::ApplyScrollBars() {
    const bool vertical =
        m_scrollBars == TScrollStyle::ssVertical || m_scrollBars == TScrollStyle::ssBoth;
    // A wrapped text never needs sideways scrolling.
    const bool horizontal = !m_wordWrap && (m_scrollBars == TScrollStyle::ssHorizontal ||
                                            m_scrollBars == TScrollStyle::ssBoth);
    m_widget->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_widget->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                      : Qt::ScrollBarAlwaysOff);
}

}  // namespace ui::qt
