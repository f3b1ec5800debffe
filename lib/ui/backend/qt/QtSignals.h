// QtSignals.h: SIGTERM, SIGINT and SIGHUP as a close of the main window while the event loop
// runs.
#pragma once

#include <memory>

#include <QPointer>

class QSocketNotifier;
class QWidget;

namespace ui::qt {

/// While it exists, SIGTERM (a session manager asking the program to quit), SIGINT and SIGHUP
/// close `mainWindow` as the desktop's close button does: a close request the core answers (the
/// main window's closing ends the loop, the windows are destroyed, the program exits normally). The
/// handler only wakes the event loop (a write to an eventfd that a QSocketNotifier watches); the
/// window is closed from there. A signal that was ignored when this was made (nohup) stays ignored;
/// the destructor restores the earlier actions. Needs the application object.
class CloseOnSignals {
public:
    explicit CloseOnSignals(QWidget& mainWindow);
    ~CloseOnSignals();
    CloseOnSignals(const CloseOnSignals&) = delete;
    CloseOnSignals& operator=(const CloseOnSignals&) = delete;

private:
    struct Actions;

    QPointer<QWidget> m_mainWindow;
    int m_wakeFd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::unique_ptr<Actions> m_previous;
};

}  // namespace ui::qt
