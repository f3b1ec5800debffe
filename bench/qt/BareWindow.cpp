// BareWindow.cpp: the least a Qt program with the program's two widgets does (a window, a push
// button, a plain-text box, the same sizes, an event loop): the yardstick that StartupBench
// holds the real program's start-up against. Built with FP_BARE_FONTS (FirstPaintBareFonts) it
// also sets the faces the program's window ends up with where the tests' fonts are installed
// (Tahoma as fontconfig substitutes it, IPAGothic in the text box), named straight: what those
// faces cost, without the program's choosing them.
#include <QApplication>
#include <QFont>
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
#ifdef FP_BARE_FONTS
    QFont windowFont(QStringLiteral("Tahoma"));
    windowFont.setPixelSize(11);
    window.setFont(windowFont);  // before the children, which take it as they are made
#endif
    QPushButton button(QStringLiteral("Button1"), &window);
    button.setGeometry(6, 4, 75, 25);
    QPlainTextEdit memo(QStringLiteral("Memo1\n"), &window);
    memo.setGeometry(0, 31, 314, 137);
    memo.setLineWrapMode(QPlainTextEdit::NoWrap);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
#ifdef FP_BARE_FONTS
    QFont memoFont(QStringLiteral("IPAGothic"));
    memoFont.setPixelSize(15);
    memo.setFont(memoFont);
#endif
    button.setFocus();
    window.show();
    return application.exec();
}
