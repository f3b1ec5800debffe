// QtWidgets.h: the widgets behind a TForm (a top-level QWidget), a TButton (QPushButton) and a
// TMemo (QPlainTextEdit), and the text primitives of the memo.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "Backend.h"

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

/// The form's top-level widget: reports its size to the core and paints its background.
class FormWindow final : public QWidget {
public:
    explicit FormWindow(QtForm& owner);
    /// The background: a palette role (follows the system's colours) or a fixed colour.
    void SetBackground(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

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

    void SetBounds(const TRect& bounds) override;
    void SetFont(const TFont& font) override;
    void SetTabOrder(int /*order*/) override {}
    void SetFocus() override;
    bool Focused() const override;
    void SetCaption(std::u16string_view caption) override;
    void SetColor(TColor color) override;
    void SetClientSize(int width, int height) override;
    int ZeroHeight(const TFont& font) override;
    void SetTabSequence(std::span<ControlImpl* const> sequence) override;

    /// Moves the window where the core puts it when first shown; later showings keep their
    /// place.
    void PlaceForFirstShow();
    /// The window's client area has a new size.
    void Resized(int width, int height);
    /// Names the child widgets after their controls (object and accessible names).
    void NameControls() const;

private:
    TForm& m_form;
    bool m_placed = false;
    bool m_live = false;  // the core hears of sizes only while this object is complete
    std::unique_ptr<FormWindow> m_window;
};

/// A child control's widget. The parent widget would delete it too, but the core destroys
/// children before their form, so the unique_ptr always goes first.
template <class Interface, class W>
class QtChild : public Interface, public QtControl {
public:
    QWidget& Widget() const noexcept override { return *m_widget; }

    void SetBounds(const TRect& bounds) override;
    void SetFont(const TFont& font) override;
    void SetTabOrder(int /*order*/) override {}  // the form takes the whole sequence
    void SetFocus() override;
    bool Focused() const override;

protected:
    explicit QtChild(QtForm& parent);
    ~QtChild() override;

    std::unique_ptr<W> m_widget;
};

/// Enter without Shift, Ctrl or Alt presses the focused button, as Space does.
class PushButton final : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class QtButton final : public QtChild<ButtonImpl, PushButton> {
public:
    QtButton(TButton& button, QtForm& parent);
    void SetCaption(std::u16string_view caption) override;
};

/// Enter with Shift or Ctrl breaks the line as Enter does: the paragraphs stay the lines.
class TextBox final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class QtMemo final : public QtChild<MemoImpl, TextBox> {
public:
    explicit QtMemo(QtForm& parent);

    void SetFont(const TFont& font) override;

    std::size_t TextLength() const override;
    void ReadText(const TextReader& read) const override;
    std::u16string TextEnd(std::size_t count) const override;
    void SetText(std::u16string_view text) override;
    void AppendText(std::u16string_view text) override;

    void SetScrollBars(TScrollStyle scrollBars) override;
    void SetWordWrap(bool wordWrap) override;

private:
    void ApplyScrollBars();

    TScrollStyle m_scrollBars = TScrollStyle::ssNone;
    bool m_wordWrap = true;
};

}  // namespace ui::qt
