// QtWidgets.h: the widgets behind a TForm (a top-level QWidget), a TButton (QPushButton) and a
// TMemo (QPlainTextEdit), the raw events they report to the core, and the memo's text
// primitives.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <QMargins>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "QtFrame.h"
#include "ui/backend/Backend.h"

namespace ui::qt {

/// What every object of this backend has: the widget it mirrors the core's control onto.
class QtControl {
public:
    QtControl() = default;
    QtControl(const QtControl&) = delete;
    QtControl& operator=(const QtControl&) = delete;
    virtual ~QtControl() = default;
    virtual QWidget& Widget() const noexcept = 0;
};

class QtForm;

/// The form's top-level widget: paints its background and reports its size, its activation
/// and the user's wish to close it to the core.
class FormWindow final : public QWidget {
public:
    explicit FormWindow(QtForm& owner);
    /// The background: a palette role (follows the system's colours) or a fixed colour.
    void SetBackground(TColor color);
    /// Makes the native window, still hidden, so the platform can tell its frame.
    void MakeNative();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QtForm& m_owner;
    TColor m_background = clBtnFace;
};

class QtForm final : public FormImpl, public QtControl {
public:
    explicit QtForm(TForm& form);
    ~QtForm() override;

    TForm& Core() const noexcept { return m_form; }
    QWidget& Widget() const noexcept override { return *m_window; }
    /// False while this object is being made or destroyed: the core hears of nothing then.
    bool Live() const noexcept { return m_live; }

    void SetFont(const TFont& font) override;
    void SetNames(const ControlNames& names) override;
    void SetCaption(std::u16string_view caption) override;
    void SetColor(TColor color) override;
    void SetClientSize(int width, int height) override;
    int MeasureZeroHeight(const TFont& font) override;
    int MeasureCellHeight(const TFont& font) override;
    void SetTabSequence(std::span<ControlImpl* const> sequence) override;

    bool CanShow() const noexcept override { return true; }
    void SetMain(bool onTaskBar) override;
    TSize OuterSize() const override;
    void Move(TPoint position) override;
    void Show(ShowState state) override;
    bool Visible() const noexcept override;
    void Activate() override;

private:
    // Has the window manager keep the client size asked for (SizingBase, QtWidgets.cpp).
    void KeepSizeInSteps();
    // The frame around the client area, in device-independent pixels, as far as it is known.
    QMargins FrameExtents() const;
    // The window manager set the frame anew (X): the first frame of the shown window is
    // reported to the core.
    void FrameChanged();

    TForm& m_form;
    bool m_live = false;
    bool m_awaitingFrame = false;  // shown on X, its frame not yet reported
    std::unique_ptr<FormWindow> m_window;
    std::unique_ptr<X11Frame> m_frame;  // on X only; goes before the window it follows
};

/// A child control's widget. The parent widget would delete it too, but the core destroys
/// children before their form, so the unique_ptr always goes first.
template <class Interface, class W>
class QtChild : public Interface, public QtControl {
public:
    QWidget& Widget() const noexcept override { return *m_widget; }

    void SetBounds(const TRect& bounds) override;
    void SetFont(const TFont& font) override;
    void SetFocus() override;
    bool Focused() const override;
    void SetNames(const ControlNames& names) override;

protected:
    /// The widget is made as W(args..., the form's window).
    template <class... Args>
    explicit QtChild(QtForm& parent, Args&&... args)
        : m_widget(std::make_unique<W>(std::forward<Args>(args)..., &parent.Widget())) {
        if (parent.Widget().isVisible()) m_widget->show();  // else shown with its window
    }
    ~QtChild() override;

    std::unique_ptr<W> m_widget;
};

/// Reports every key to the core first, the focus it takes and every press Qt makes (mouse, an
/// accessibility action) to the core. Acts on no key of its own: a press by a key is the core's
/// answer, shown down until the key is released.
class PushButton final : public QPushButton {
public:
    PushButton(TButton& button, QWidget* parent);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TButton& m_button;
    int m_pressedBy = 0;  // the key holding the button down for the core's press; 0: none
};

class QtButton final : public QtChild<ButtonImpl, PushButton> {
public:
    QtButton(TButton& button, QtForm& parent);
    void SetCaption(const ShownCaption& caption) override;
};

/// Reports the keys the core decides, the focus it takes and the text the user puts in to the
/// core; breaks the line when the core says so, and makes the text put in what the core says
/// the box takes.
class TextBox final : public QPlainTextEdit {
public:
    TextBox(TMemo& memo, QWidget* parent);

    /// Runs `write`, the program's own change of the text: it comes as the core made it, so it
    /// is not reported as the user's.
    template <class Write>
    void WriteOwn(Write&& write) {
        const bool was = std::exchange(m_writing, true);
        try {
            std::forward<Write>(write)();
        } catch (...) {
            m_writing = was;
            throw;
        }
        m_writing = was;
    }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    // A paste, a drop and an input method's text: each one edit block, whose step the core's
    // answer can join (typing and an assistive technology's insert make steps it cannot).
    void insertFromMimeData(const QMimeData* source) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    template <class Edit>
    void AsEditBlock(Edit&& edit) {
        const bool was = std::exchange(m_editBlock, true);
        try {
            std::forward<Edit>(edit)();
        } catch (...) {
            m_editBlock = was;
            throw;
        }
        m_editBlock = was;
    }

    // Every way the user's text gets in (typing, paste, drop, an input method, an assistive
    // technology's EditableText, undo and redo) ends in a change of the document: the range
    // changed is noted here as the document reports it...
    void Changed(int position, int added);
    // ...and, once the document has finished the change, handed to the core, which replaces
    // what differs from what the box takes (QtMemo::ReplaceRange).
    void TakeChanged();

public:
    /// True while the core answers a change that made an undo step of its own as an edit block
    /// (a paste, a drop, an input method's text), which the answer joins.
    bool AnswerJoins() const noexcept { return m_answerJoins; }

private:
    TMemo& m_memo;
    bool m_writing = false;
    // The document recorded a new undo step since the last TakeChanged (not the program's).
    bool m_stepAdded = false;
    bool m_editBlock = false;  // inside a way in that makes one edit block
    bool m_answerJoins = false;
    // The range changed since the last TakeChanged, in document positions; begin -1: none.
    int m_changedBegin = -1;
    int m_changedEnd = -1;
};

/// The text primitives over the QTextDocument: a list of paragraphs, read with U+2029 between
/// them and written with LF.
class QtMemo final : public QtChild<MemoImpl, TextBox> {
public:
    QtMemo(TMemo& memo, QtForm& parent);

    void SetFont(const TFont& font) override;

    LineBreakStorage Storage() const noexcept override { return LineBreakStorage::Paragraphs; }
    std::size_t TextLength() const override;
    std::size_t BreakCount() const override;
    void ReadText(const TextReader& read) const override;
    std::u16string TextEnd(std::size_t count) const override;
    void SetText(std::u16string_view text) override;
    void AppendText(std::u16string_view text) override;
    AnswerStep ReplaceRange(std::size_t begin, std::size_t length,
                            std::u16string_view text) override;
    void SetCaret(std::size_t position) override;

    void SetStyle(const MemoStyle& style) override;
};

}  // namespace ui::qt
