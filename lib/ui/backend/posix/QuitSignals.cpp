// QuitSignals.cpp: SIGTERM, SIGINT and SIGHUP as events of the backend's loop (a self-pipe),
// answered as the core decides.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>

#include "ui/PosixPlatform.h"
#include "ui/backend/Input.h"

namespace ui::posix {
namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// The pipe's write end while a QuitSignals exists, else -1. Read inside the handler, hence a
// lock-free atomic.
std::atomic<int> g_wakeFd{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// Async-signal-safe: one write(2) of the signal's number, errno kept for the code it interrupted.
// A full pipe already holds a request.
void WriteSignal(int signal) {
    const int savedErrno = errno;
    const int fd = g_wakeFd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const auto number = static_cast<unsigned char>(signal);
        const ssize_t written = ::write(fd, &number, 1);
        static_cast<void>(written);
    }
    errno = savedErrno;
}

bool MakeNonBlockingAndPrivate(int fd) noexcept {
    const int status = ::fcntl(fd, F_GETFL);
    const int descriptor = ::fcntl(fd, F_GETFD);
    return status >= 0 && descriptor >= 0 && ::fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0 &&
           ::fcntl(fd, F_SETFD, descriptor | FD_CLOEXEC) == 0;
}

// Ends the process as `signal` does when nothing handles it.
[[noreturn]] void EndBy(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);  // the shell's code for it, should the signal not end the process
}

}  // namespace

struct QuitSignals::State {
    std::array<int, 2> pipe{-1, -1};
    std::array<struct sigaction, kSignals.size()> before{};
    std::array<bool, kSignals.size()> installed{};
};

QuitSignals::QuitSignals() : m_state(std::make_unique<State>()) {
    std::array<int, 2>& ends = m_state->pipe;
    if (::pipe(ends.data()) != 0) {
        ends = {-1, -1};
        return;  // the signals keep their own actions
    }
    if (!MakeNonBlockingAndPrivate(ends[0]) || !MakeNonBlockingAndPrivate(ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        ends = {-1, -1};
        return;
    }
    g_wakeFd.store(ends[1], std::memory_order_relaxed);

    struct sigaction action {};
    action.sa_handler = WriteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // system calls the signal interrupts go on
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction& before = m_state->before[i];
        if (::sigaction(kSignals[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        m_state->installed[i] = ::sigaction(kSignals[i], &action, nullptr) == 0;
    }
}

QuitSignals::~QuitSignals() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (m_state->installed[i]) ::sigaction(kSignals[i], &m_state->before[i], nullptr);
    }
    g_wakeFd.store(-1, std::memory_order_relaxed);
    for (const int fd : m_state->pipe) {
        if (fd >= 0) ::close(fd);
    }
}

int QuitSignals::WakeDescriptor() const noexcept {
    return m_state->pipe[0];
}

bool QuitSignals::Answer(TForm& mainForm) {
    const int fd = m_state->pipe[0];
    if (fd < 0) return false;
    int last = 0;
    std::array<unsigned char, 64> numbers{};
    for (ssize_t got; (got = ::read(fd, numbers.data(), numbers.size())) > 0;) {
        last = numbers[static_cast<std::size_t>(got) - 1];
    }
    if (last == 0) return false;
    if (QuitSignalled(mainForm) == QuitAnswer::End) EndBy(last);
    return true;
}

}  // namespace ui::posix
