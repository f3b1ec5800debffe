// StartupBench.cpp: starts Qt programs built with the first-paint hook (FirstPaint.cpp) several
// times each, taking turns, and times each from fork until its window's first paint (the time
// the program prints) and until it has ended; prints the medians and their ratio against the
// first program.
//
//     StartupBench <runs> <yardstick> <program>...
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"

namespace {

using bench::Median;
using bench::MonotonicNs;

constexpr int kTimeoutMs = 60000;
constexpr double kTarget = 1.05;  // first paint, against the yardstick

/// A descriptor closed when it goes.
class Fd {
public:
    explicit Fd(int fd = -1) noexcept : m_fd(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    int Get() const noexcept { return m_fd; }
    void Reset(int fd = -1) noexcept {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

struct Launch {
    double paintMs;  // the first paint of the window began
    double frameMs;  // that frame was painted and flushed
    double cpuMs;    // processor time the program had used by then
    double exitMs;
};

double MsSince(std::int64_t startNs, std::int64_t ns) {
    return static_cast<double>(ns - startNs) / 1e6;
}

/// Prints what the program wrote to its error output (kept in `log`) after a failed start.
void ShowLog(const std::string& program, int log) {
    std::fprintf(stderr, "--- error output of %s:\n", program.c_str());
    char buffer[4096];
    lseek(log, 0, SEEK_SET);
    for (ssize_t got; (got = read(log, buffer, sizeof buffer)) > 0;)
        std::fwrite(buffer, 1, static_cast<std::size_t>(got), stderr);
    std::fprintf(stderr, "---\n");
}

/// Waits for `pid` to end, up to `timeoutMs`; kills it (and only it) when it does not.
std::optional<int> WaitForExit(pid_t pid, int timeoutMs) {
    const std::int64_t deadline = MonotonicNs() + std::int64_t{timeoutMs} * 1'000'000;
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return std::nullopt;
        if (MonotonicNs() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return std::nullopt;
        }
        usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

/// Starts `program`, reads the time of its first paint from its output and waits for its end,
/// which the hook brings about by closing the window.
std::optional<Launch> TimeOneStart(const std::string& program, int log) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        std::perror("StartupBench: pipe");
        return std::nullopt;
    }
    Fd readEnd(pipeEnds[0]);
    Fd writeEnd(pipeEnds[1]);
    if (ftruncate(log, 0) != 0) std::perror("StartupBench: clearing the log");

    const std::int64_t start = MonotonicNs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("StartupBench: fork");
        return std::nullopt;
    }
    if (pid == 0) {
        dup2(writeEnd.Get(), STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
        execv(program.c_str(), arguments);
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(127);
    }
    writeEnd.Reset();

    // The program's output, up to its first line.
    std::string output;
    std::optional<std::int64_t> paintNs;
    std::int64_t frameNs = 0;
    std::int64_t cpuNs = 0;
    while (!paintNs) {
        pollfd wait{readEnd.Get(), POLLIN, 0};
        const int remaining = kTimeoutMs - static_cast<int>(MsSince(start, MonotonicNs()));
        if (remaining <= 0 || poll(&wait, 1, remaining) <= 0) break;
        char buffer[256];
        const ssize_t got = read(readEnd.Get(), buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = output.find('\n');
        if (end == std::string::npos) continue;
        long long paint = 0;
        long long frame = 0;
        long long cpu = 0;
        if (std::sscanf(output.c_str(), "first-paint %lld %lld %lld", &paint, &frame, &cpu) != 3)
            break;
        paintNs = paint;
        frameNs = frame;
        cpuNs = cpu;
    }
    const std::optional<int> exitCode = WaitForExit(pid, paintNs ? 10000 : 1000);
    const double exitMs = MsSince(start, MonotonicNs());

    bool ok = true;
    if (!paintNs) {
        std::fprintf(stderr, "%s: no first paint reported within %d ms (output: '%s')\n",
                     program.c_str(), kTimeoutMs, output.c_str());
        ok = false;
    }
    if (!exitCode) {
        std::fprintf(stderr, "%s did not end after its window was closed; killed\n",
                     program.c_str());
        ok = false;
    } else if (*exitCode != 0) {
        std::fprintf(stderr, "%s ended with exit code %d\n", program.c_str(), *exitCode);
        ok = false;
    }
    if (!ok) {
        ShowLog(program, log);
        return std::nullopt;
    }
    return Launch{MsSince(start, *paintNs), MsSince(start, frameNs),
                  static_cast<double>(cpuNs) / 1e6, exitMs};
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: StartupBench <runs> <yardstick> <program>...\n");
        return 2;
    }
    const long runs = std::strtol(argv[1], nullptr, 10);
    if (runs < 1) {
        std::fprintf(stderr, "StartupBench: runs must be 1 or more, got '%s'\n", argv[1]);
        return 2;
    }
    // What the programs write to their error output is shown only when a start fails.
    std::FILE* logFile = std::tmpfile();
    if (logFile == nullptr) {
        std::perror("StartupBench: tmpfile");
        return 1;
    }
    const int log = fileno(logFile);

    const std::vector<std::string> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> paint(programs.size());
    std::vector<std::vector<double>> frame(programs.size());
    std::vector<std::vector<double>> cpu(programs.size());
    std::vector<std::vector<double>> exit(programs.size());
    std::vector<double> cold(programs.size());
    // One untimed start each first (cold caches), then the programs take turns so that drift
    // on the machine touches them alike.
    for (long run = -1; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            // The X server forgets the last client's windows and the machine settles first.
            usleep(100'000);
            const std::optional<Launch> launch = TimeOneStart(programs[i], log);
            if (!launch) return 1;
            if (run < 0) {
                cold[i] = launch->paintMs;
                continue;
            }
            paint[i].push_back(launch->paintMs);
            frame[i].push_back(launch->frameMs);
            cpu[i].push_back(launch->cpuMs);
            exit[i].push_back(launch->exitMs);
        }
    }

    std::printf(
        "Start-up, median of %ld starts each, taking turns, after one cold start (ms from fork:\n"
        "to the first paint of the window; to that frame painted and flushed; processor time\n"
        "the program used by then, which the machine's load touches least; to the process's\n"
        "end, the window closed right after that frame)\n",
        runs);
    std::printf("%-18s %11s %7s %13s %6s %8s %7s %8s %7s %8s %10s %13s\n", "program", "first paint",
                "ratio", "p25-p75", "min", "frame", "ratio", "cpu", "ratio", "to end", "cold paint",
                "target");
    const double basePaint = Median(paint[0]);
    const double baseFrame = Median(frame[0]);
    const double baseCpu = Median(cpu[0]);
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const double median = Median(paint[i]);
        const double ratio = median / basePaint;
        char spread[32];
        std::snprintf(spread, sizeof spread, "%.1f-%.1f", Percentile(paint[i], 0.25),
                      Percentile(paint[i], 0.75));
        char target[32] = "(yardstick)";
        if (i > 0)
            std::snprintf(target, sizeof target, "%s <=%.2fx", ratio <= kTarget ? "ok" : "MISSED",
                          kTarget);
        std::printf("%-18s %11.1f %6.2fx %13s %6.1f %8.1f %6.2fx %8.1f %6.2fx %8.1f %10.1f %13s\n",
                    BaseName(programs[i]).c_str(), median, ratio, spread,
                    *std::min_element(paint[i].begin(), paint[i].end()), Median(frame[i]),
                    Median(frame[i]) / baseFrame, Median(cpu[i]), Median(cpu[i]) / baseCpu,
                    Median(exit[i]), cold[i], target);
    }
    std::printf("every start's first paint, in order (ms):\n");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf("  %-18s", BaseName(programs[i]).c_str());
        for (const double ms : paint[i]) std::printf(" %.0f", ms);
        std::printf("\n");
    }
    std::fflush(stdout);
    return 0;
}
