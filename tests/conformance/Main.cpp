// Main.cpp: runs the conformance tables. CTest runs one behaviour at a time by its name, read
// from the sources: a run that selects no test fails (a name with no TEST behind it), and a run
// whose every test was skipped (a row the platform cannot run) exits 77, CTest's skip.
#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    if (GTEST_FLAG_GET(list_tests)) return failed;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    if (unit.test_to_run_count() == 0) {
        std::printf("no test matches the filter \"%s\"\n", GTEST_FLAG_GET(filter).c_str());
        return 1;
    }
    constexpr int kSkipped = 77;
    if (failed == 0 && unit.skipped_test_count() == unit.test_to_run_count()) return kSkipped;
    return failed;
}
