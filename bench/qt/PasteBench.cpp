// PasteBench.cpp (Qt): times a paste of many lines into Memo1 of the program's real main window,
// shown under X: 4,000 lines of ten characters joined by U+2028, each a break the layer makes
// the box's own, beside the same lines joined by LF, which Qt makes paragraphs itself. Both are
// pasted with Ctrl+V into the emptied box, taking turns, and the text each leaves is checked.
//
//     PasteBench [--runs=K] [--lines=N]
//
// A paste is timed from the key event sent to the text box until the window has painted the
// result (wall time, and the main thread's processor time, which a loaded machine does not
// change).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "Unit1.h"
#include "ui/Forms.h"
#include "ui/QtBackend.h"
#include "ui/Strings.h"

#include "Clock.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

struct Options {
    int runs = 11;
    int lines = 4000;
};

Options OptionsFrom(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.starts_with("--runs=")) {
            options.runs = std::max(1, std::atoi(argument.c_str() + 7));
        } else if (argument.starts_with("--lines=")) {
            options.lines = std::max(2, std::atoi(argument.c_str() + 8));
        } else {
            Fail("usage: PasteBench [--runs=K] [--lines=N]");
        }
    }
    return options;
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

void Settle() {
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// One paste of `text` into the emptied box, as the user's Ctrl+V, until the window has painted.
Timing Paste(QWidget& window, QPlainTextEdit& edit, const QString& text) {
    Form1->Memo1->Lines().Clear();
    QApplication::clipboard()->setText(text);
    edit.setFocus(Qt::OtherFocusReason);
    Settle();
    const std::int64_t cpuStart = bench::ThreadCpuNs();
    const double start = bench::NowMs();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(&edit, &release);
    window.repaint();  // the layout and the paint the paste makes, now
    return {bench::NowMs() - start, static_cast<double>(bench::ThreadCpuNs() - cpuStart) / 1e6};
}

void Run(const Options& options, QWidget& window, QPlainTextEdit& edit) {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        Fail("the platform is " + QGuiApplication::platformName().toStdString() +
             ", not xcb: the figures that count are those of a window shown on an X display");
    for (int wait = 0; wait < 1000 && !(window.windowHandle() != nullptr &&
                                        window.windowHandle()->isExposed());
         ++wait) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    if (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        Fail("the window was not exposed within 10 s");

    QStringList lines;
    for (int i = 0; i < options.lines; ++i) lines << QStringLiteral("0123456789");
    const struct {
        const char* name;
        QString text;
    } kCases[] = {{"LF", lines.join(QChar(u'\n'))}, {"U+2028", lines.join(QChar(u'\u2028'))}};
    // What the box holds after either: the lines with CR LF between them.
    const std::u16string expected = lines.join(QStringLiteral("\r\n")).toStdU16String();

    std::vector<Timing> times[2];
    for (int run = 0; run < options.runs; ++run) {
        for (int k = 0; k < 2; ++k) {
            const int which = run % 2 == 0 ? k : 1 - k;
            times[which].push_back(Paste(window, edit, kCases[which].text));
            if (Form1->Memo1->Lines().Text() != expected)
                Fail(std::string("the paste of lines joined by ") + kCases[which].name +
                     " left another text");
        }
    }
    std::printf(
        "One paste of %d lines of ten characters into Memo1 (Ctrl+V until painted; ms, median "
        "of %d runs, taking turns)\n",
        options.lines, options.runs);
    std::printf("  %-10s %10s %10s %18s\n", "joined by", "wall", "cpu", "against LF (wall)");
    double lfWall = 0;
    for (int which = 0; which < 2; ++which) {
        std::vector<double> wall;
        std::vector<double> cpu;
        for (const Timing& time : times[which]) {
            wall.push_back(time.wall);
            cpu.push_back(time.cpu);
        }
        const double median = bench::Median(wall);
        if (which == 0) lfWall = median;
        std::printf("  %-10s %10.1f %10.1f %17.2fx\n", kCases[which].name, median,
                    bench::Median(cpu), median / lfWall);
    }
    std::fflush(stdout);
}

template <class W>
W& Found(QWidget& window) {
    W* widget = window.findChild<W*>();
    if (widget == nullptr)
        Fail(std::string("the window has no ") + W::staticMetaObject.className());
    return *widget;
}

int Main(int argc, char** argv) {
    const Options options = OptionsFrom(argc, argv);
    ui::Application->Initialize();
    ui::Application->MainFormOnTaskBar = true;
    ui::Application->CreateForm(Form1);
    if (Form1 == nullptr) Fail("the main window could not be built");
    QWidget& window = ui::qt::WindowOf(*Form1);
    QPlainTextEdit& edit = Found<QPlainTextEdit>(window);

    std::optional<std::string> error;
    QTimer::singleShot(0, &window, [&] {
        try {
            Run(options, window, edit);
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        window.close();  // the last window: Run returns
    });
    ui::Application->Run();
    if (error) {
        std::fflush(stdout);
        std::fprintf(stderr, "PasteBench: %s\n", error->c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "PasteBench: %s\n", error.what());
        return 1;
    }
}
