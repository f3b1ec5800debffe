// QtDrop.h: text dropped onto a Qt text box as a drag from another program delivers it: enter,
// move and drop at the caret, with the text as its data. For the Qt tests and the Qt driver.
#pragma once

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QString>

inline void DropText(QPlainTextEdit& edit, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at = edit.cursorRect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &drop);
}
