// FirstPaint.cpp: linked into a start-up probe: from the moment the QApplication exists, waits
// for the first paint of a top-level window, prints the monotonic clock at that moment on
// stdout ("first-paint <ns>") for StartupBench, and closes that window as a user would.
#include <cinttypes>
#include <cstdio>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "Clock.h"

namespace {

class FirstPaintWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_seen || !watched->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (!widget->isWindow()) return false;
        const std::int64_t now = bench::MonotonicNs();
        m_seen = true;
        std::printf("first-paint %" PRId64 "\n", now);
        std::fflush(stdout);
        // After this paint has run: the program ends by its own way out, the last window closed.
        QMetaObject::invokeMethod(
            widget,
            [window = QPointer<QWidget>(widget)] {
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
