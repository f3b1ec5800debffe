// PosixPlatform.h: what a backend on a POSIX system needs of the system itself, whichever
// toolkit it drives: the executable's path, and quit signals turned into events of the
// backend's own loop that the core answers (ui::QuitSignalled).
#pragma once

#include <memory>
#include <string>

#include "ui/Forms.h"

namespace ui::posix {

/// The running executable's path as the system tells it (Linux: /proc/self/exe). Throws
/// PlatformError(PlatformFailure::ExecutableName) when it does not.
std::u16string ExecutablePath();

/// While it exists, SIGTERM (a session manager asking the program to quit), SIGINT and SIGHUP
/// are events of the backend's loop: the handler only writes to a pipe whose read end the loop
/// watches (WakeDescriptor), and the loop calls Answer, which does what the core decides. A
/// signal ignored when this was made (nohup) stays ignored; the destructor puts back the actions
/// it found. One at a time.
class QuitSignals {
public:
    QuitSignals();
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    /// Turns readable when a quit signal has arrived; -1 when no pipe could be made (the signals
    /// then keep their own actions).
    int WakeDescriptor() const noexcept;
    /// Takes the signals that arrived (one request, however many) and asks the core what they
    /// mean for `mainForm`: true when the backend is to ask the main window to close as its close
    /// button does (false: nothing arrived). Where the core says the process ends, it ends here by
    /// the last signal's default action, and this does not return.
    bool Answer(TForm& mainForm);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace ui::posix
