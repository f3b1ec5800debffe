// QtFixture.h: the fixture the Qt backend's tests run in. It owns the application object (made
// before the suite's first widget, gone after its last), reads the message boxes shown while a
// test runs, and waits for what the platform does by its events, with one generous backstop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <ostream>
#include <vector>

#include "MessageBoxReader.h"

// How GoogleTest shows Qt's values in a failure.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QSize& size, std::ostream* out) {
    *out << size.width() << " x " << size.height();
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height();
}

namespace qttest {

class QtFixture : public testing::Test {
public:
    static void SetUpTestSuite() {
        static int argumentCount = 1;
        static char name[] = "qttest";
        static char* arguments[] = {name, nullptr};
        s_application = std::make_unique<QApplication>(argumentCount, arguments);
    }
    static void TearDownTestSuite() { s_application.reset(); }

protected:
    void SetUp() override { m_boxes = std::make_unique<MessageBoxReader>(); }
    void TearDown() override { m_boxes.reset(); }

    /// Lets Qt deliver its events until `done` holds: true then, false when it has not after
    /// the backstop (a minute: a loaded machine is slower, never failed by it).
    template <class Done>
    static bool WaitUntil(Done&& done) {
        constexpr qint64 kBackstopMs = 60000;
        QElapsedTimer since;
        since.start();
        while (!done()) {
            if (since.elapsed() > kBackstopMs) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    /// Delivers what is pending (posted events, paint, focus).
    static void Settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    /// The message boxes shown since the test began, each closed with OK once read.
    const std::vector<ShownBox>& Boxes() const { return m_boxes->Boxes(); }

private:
    static inline std::unique_ptr<QApplication> s_application;
    std::unique_ptr<MessageBoxReader> m_boxes;
};

}  // namespace qttest
