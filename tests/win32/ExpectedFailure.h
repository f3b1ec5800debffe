// ExpectedFailure.h: checks known to fail on one platform, reported there as an expected failure
// and, when they hold after all, as a failure ("unexpected pass"), in the manner of QEXPECT_FAIL.
#pragma once

#include <windows.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace fp {

/// True when this program runs under Wine rather than on Windows.
inline bool RunningUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

/// Runs `checks` (GoogleTest assertions). When `expected` is false they count as usual. When it
/// is true their failures are expected: the first is printed as an expected failure and the test
/// goes on; if none fails, the test fails as an unexpected pass, so a platform that has come to
/// behave otherwise is noticed.
template <class Checks>
void ExpectFailureIf(bool expected, std::string_view reason, Checks&& checks) {
    if (!expected) {
        checks();
        return;
    }
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        checks();
    }
    if (failures.size() == 0) {
        ADD_FAILURE() << "unexpected pass: " << reason;
        return;
    }
    const std::string first = failures.GetTestPartResult(0).message();
    std::printf("[    XFAIL ] %.*s\n%s\n", static_cast<int>(reason.size()), reason.data(),
                first.c_str());
    std::fflush(stdout);
}

}  // namespace fp
