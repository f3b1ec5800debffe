// MessageBoxReader.h: the message boxes a program on the Qt backend shows, read as its user sees
// them (the modal QMessageBox on top) and each closed with OK, so a test never blocks on one.
#pragma once

#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

namespace qttest {

/// What a box showed and how it was made.
struct ShownBox {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    Qt::WindowModality Modality = Qt::NonModal;
    QPointer<QWidget> Owner;  ///< the window it belongs to; null: modal to the whole program
};

/// Looks for a modal message box every few milliseconds while an event loop runs (a box's own
/// loop too), from construction until destruction. Needs the QApplication.
class MessageBoxReader {
public:
    MessageBoxReader() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(5);
    }

    const std::vector<ShownBox>& Boxes() const noexcept { return m_boxes; }
    void Clear() { m_boxes.clear(); }

private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        m_boxes.push_back({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                           box->windowModality(), box->parentWidget()});
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            ok->click();
        } else {
            box->reject();
        }
    }

    QTimer m_timer;
    std::vector<ShownBox> m_boxes;
};

}  // namespace qttest
