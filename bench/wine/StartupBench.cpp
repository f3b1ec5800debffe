// StartupBench.cpp: starts window programs several times each and times CreateProcessW until the
// program waits for input (WaitForInputIdle) and until its top-level window is visible; prints
// the medians and their ratio against the first program, and the best start to idle with its
// ratio (on a busy machine the median drifts with the load, the best start much less).
//
//     StartupBench.exe <runs> <yardstick.exe> <program.exe>...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "Clock.h"

namespace {

using bench::Median;
using bench::NowMs;

struct VisibleSearch {
    DWORD processId;
    HWND found;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM param) {
    auto& search = *reinterpret_cast<VisibleSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search.processId && IsWindowVisible(window) != FALSE) {
        search.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleTopLevelWindow(DWORD processId) {
    VisibleSearch search{processId, nullptr};
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

struct Launch {
    double idleMs;
    double visibleMs;
};

/// Starts `exe`, waits for both marks, closes its window with WM_CLOSE and checks it ends with 0.
std::optional<Launch> TimeOneStart(const std::wstring& exe) {
    std::wstring commandLine = L"\"" + exe + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const double start = NowMs();
    if (CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process) == FALSE) {
        std::fwprintf(stderr, L"cannot start %ls: error %lu\n", exe.c_str(), GetLastError());
        return std::nullopt;
    }
    CloseHandle(process.hThread);

    // Poll both marks together: the window may well turn visible before the loop goes idle.
    std::optional<double> idle;
    std::optional<double> visible;
    HWND window = nullptr;
    const double deadline = start + 60000;
    while ((!idle || !visible) && NowMs() < deadline) {
        if (!visible) {
            window = VisibleTopLevelWindow(process.dwProcessId);
            if (window != nullptr) visible = NowMs() - start;
        }
        if (!idle && WaitForInputIdle(process.hProcess, 1) == 0) idle = NowMs() - start;
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) break;
    }

    bool ok = idle && visible;
    if (!ok)
        std::fwprintf(stderr, L"%ls: no idle message loop or no visible window\n", exe.c_str());
    if (window != nullptr) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) {
        std::fwprintf(stderr, L"%ls did not end after WM_CLOSE; terminated\n", exe.c_str());
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 10000);
        ok = false;
    }
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hProcess);
    if (exitCode != 0) {
        std::fwprintf(stderr, L"%ls ended with exit code %lu\n", exe.c_str(), exitCode);
        ok = false;
    }
    if (!ok) return std::nullopt;
    return Launch{*idle, *visible};
}

std::wstring BaseName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: StartupBench.exe <runs> <yardstick.exe> <program.exe>...\n");
        return 2;
    }
    const int runs = std::wcstol(argv[1], nullptr, 10);
    if (runs < 1) {
        std::fwprintf(stderr, L"StartupBench: runs must be 1 or more, got '%ls'\n", argv[1]);
        return 2;
    }

    const std::vector<std::wstring> programs(argv + 2, argv + argc);
    std::vector<std::vector<double>> idle(programs.size());
    std::vector<std::vector<double>> visible(programs.size());
    std::vector<std::optional<Launch>> cold(programs.size());
    // One untimed start each first (cold caches), then the programs take turns so that drift
    // on the machine touches them alike.
    for (int run = -1; run < runs; ++run) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const std::optional<Launch> launch = TimeOneStart(programs[i]);
            if (!launch) return 1;
            if (run < 0) {
                cold[i] = launch;
                continue;
            }
            idle[i].push_back(launch->idleMs);
            visible[i].push_back(launch->visibleMs);
        }
    }

    std::wprintf(L"Start-up, median of %d starts after one cold start (ms from CreateProcessW)\n",
                 runs);
    std::wprintf(L"%-24ls %10ls %10ls %10ls %12ls %10ls %10ls %10ls\n", L"program", L"to idle",
                 L"ratio", L"to visible", L"ratio", L"best idle", L"ratio", L"cold idle");
    const double baseIdle = Median(idle[0]);
    const double baseVisible = Median(visible[0]);
    const double baseBest = *std::min_element(idle[0].begin(), idle[0].end());
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const double medianIdle = Median(idle[i]);
        const double medianVisible = Median(visible[i]);
        const double bestIdle = *std::min_element(idle[i].begin(), idle[i].end());
        std::wprintf(L"%-24ls %10.1f %9.2fx %10.1f %11.2fx %10.1f %9.2fx %10.1f\n",
                     BaseName(programs[i]).c_str(), medianIdle, medianIdle / baseIdle,
                     medianVisible, medianVisible / baseVisible, bestIdle, bestIdle / baseBest,
                     cold[i]->idleMs);
    }
    std::fflush(stdout);
    return 0;
}
