// BareWindow.cpp: the least a Qt program with the program's two widgets does (a window, a push
// button, a plain-text box, the same sizes, an event loop): the yardstick that StartupBench
// holds the real program's start-up against.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

int main(int /*argc*/, char** argv) {
    // Only the program's name, as the real program gives Qt.
    int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication application(argumentCount, arguments);

    // Sizes of the program's window at 96 dpi: client 314 x 168.
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.resize(314, 168);
    QPushButton button(QStringLiteral("Button1"), &window);
    button.setGeometry(6, 4, 75, 25);
    QPlainTextEdit memo(QStringLiteral("Memo1\n"), &window);
    memo.setGeometry(0, 31, 314, 137);
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    button.setFocus();
    window.show();
    return application.exec();
}
