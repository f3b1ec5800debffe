// QtSignals.cpp: SIGTERM, SIGINT and SIGHUP close the main window through a self-wakeup the
// event loop watches.
#include "QtSignals.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>

#include <QSocketNotifier>
#include <QWidget>

namespace ui::qt {
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The descriptor the handler writes to; -1 while no CloseOnSignals exists. Read inside the
// handler, hence a lock-free atomic.
std::atomic<int> g_wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: one write(2), errno kept for the code it interrupted.
void WakeEventLoop(int /*signal*/) {
    const int savedErrno = errno;
    const int fd = g_wakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const std::uint64_t one = 1;
        const ssize_t written = ::write(fd, &one, sizeof one);  // full only after 2^64 - 1
        static_cast<void>(written);
    }
    errno = savedErrno;
}

}  // namespace

struct CloseOnSignals::Actions {
    std::array<struct sigaction, kSignals.size()> before{};
    std::array<bool, kSignals.size()> installed{};
};

CloseOnSignals::CloseOnSignals(QWidget& mainWindow)
    : m_mainWindow(&mainWindow), m_previous(std::make_unique<Actions>()) {
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wakeFd < 0) return;  // the signals keep their default actions
    m_notifier = std::make_unique<QSocketNotifier>(m_wakeFd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        std::uint64_t count = 0;
        const ssize_t drained = ::read(m_wakeFd, &count, sizeof count);  // resets the counter
        static_cast<void>(drained);
        if (m_mainWindow) m_mainWindow->close();
    });
    g_wakeFd.store(m_wakeFd, std::memory_order_relaxed);

    struct sigaction action {};
    action.sa_handler = WakeEventLoop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // system calls the signal interrupts go on
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction& before = m_previous->before[i];
        if (::sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        m_previous->installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

CloseOnSignals::~CloseOnSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (m_previous->installed[i]) ::sigaction(kSignals[i], &m_previous->before[i], nullptr);
    }
    g_wakeFd.store(-1, std::memory_order_relaxed);
    m_notifier.reset();
    if (m_wakeFd >= 0) ::close(m_wakeFd);
}

}  // namespace ui::qt
