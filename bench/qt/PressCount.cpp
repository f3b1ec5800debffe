// PressCount.cpp (Qt): presses of the program's real main window for instruction counts under
// callgrind, which the machine's load does not touch; runs on any Qt platform (offscreen too).
//
//     PressCount [lines] [presses]
//
// Fills the text box by presses to at least `lines` lines (default 1000), then presses Button1
// `presses` times (default 20) inside fp_counted_presses, the one function to count:
//     QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no
//         --toggle-collect=fp_counted_presses PressCount 1000 20
// Each press is QPushButton::click(), which reaches the handler through the backend as a
// press from the event loop does.
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "Unit1.h"
#include "ui/Forms.h"
#include "ui/QtBackend.h"

extern "C" __attribute__((noinline)) void fp_counted_presses(QPushButton* button, long presses) {
    for (long i = 0; i < presses; ++i) button->click();
}

int main(int argc, char** argv) {
    const long lines = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000;
    const long presses = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 20;
    if (lines < 0 || presses < 1) {
        std::fprintf(stderr, "usage: PressCount [lines >= 0] [presses >= 1]\n");
        return 2;
    }
    ui::Application->Initialize();
    ui::Application->CreateForm(Form1);
    if (Form1 == nullptr) return 1;
    int result = 1;
    QTimer::singleShot(0, [&] {
        auto* button = qobject_cast<QPushButton*>(&ui::qt::WidgetOf(*Form1->Button1));
        while (Form1->Memo1->Lines().Count() < lines) button->click();
        fp_counted_presses(button, presses);
        std::printf("PressCount: %ld presses at %d lines\n", presses,
                    Form1->Memo1->Lines().Count());
        result = 0;
        ui::qt::WindowOf(*Form1).close();
    });
    ui::Application->Run();
    return result;
}
