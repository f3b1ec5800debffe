// Clock.h: the benchmarks' wall clock (QueryPerformanceCounter, in ms) and their median.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace bench {

// The counter frequency is queried once, on the first call, and kept; readings have no fixed
// origin, so only the difference between two is meaningful.
inline double NowMs() {
    static const double ticksPerMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart) / ticksPerMs;
}

// Sorts its own copy, so the caller's samples keep their order; {4, 1, 3, 2} averages the sorted
// items 1 and 2, giving 2.5.
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace bench
