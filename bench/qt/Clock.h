// Clock.h: the Linux benchmarks' clocks (CLOCK_MONOTONIC, the same in every process, and the
// processor time of the process and of a thread) and their median.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace bench {

/// Nanoseconds on the system's monotonic clock: comparable between processes.
inline std::int64_t MonotonicNs() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

/// Processor time used by every thread of this process so far, in nanoseconds.
inline std::int64_t ProcessCpuNs() noexcept {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<std::int64_t>(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

/// Processor time used by the calling thread so far, in nanoseconds.
inline std::int64_t ThreadCpuNs() noexcept {
    timespec used{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used);
    return static_cast<std::int64_t>(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

inline double NowMs() noexcept {
    return static_cast<double>(MonotonicNs()) / 1e6;
}

inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace bench
