// FirstPaint.cpp: linked into a start-up probe: from the moment the QApplication exists, waits
// for the first paint of a top-level window and prints, for StartupBench, the monotonic clock
// when that paint began and when the event loop next ran (the whole first frame painted and
// handed to the X server), and the processor time the process had used by then:
// "first-paint <ns> <ns> <cpu ns>"; then closes the window as a user would. fp_first_frame
// runs at that moment, for counting the instructions to the first frame under callgrind:
//     QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --dump-before=fp_first_frame <program>
// (the first of the two dumps is start-up; scripts/bench-qt.sh count reads it).
#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "Clock.h"

// Kept out of line and unmangled: callgrind dumps its counts as it is entered.
extern "C" __attribute__((noinline)) void fp_first_frame(std::int64_t paintNs) {
    std::printf("first-paint %" PRId64 " %" PRId64 " %" PRId64 "\n", paintNs, bench::MonotonicNs(),
                bench::ProcessCpuNs());
    std::fflush(stdout);
}

namespace {

class FirstPaintWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        const std::int64_t paint = bench::MonotonicNs();
        m_seen = true;
        // Queued: runs once the window and its children are painted and the frame flushed.
        QMetaObject::invokeMethod(
            widget,
            [paint, window = QPointer<QWidget>(widget)] {
                fp_first_frame(paint);
                // The program ends by its own way out: the last window closed.
                if (window) window->close();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool m_seen = false;
};

void WatchForFirstPaint() {
    QCoreApplication* application = QCoreApplication::instance();
    // The application owns the watch (a child QObject) and ends it.
    auto* watch = new FirstPaintWatch(application);
    application->installEventFilter(watch);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchForFirstPaint)
