// Main.cpp: runs the conformance tables. CTest runs one behaviour at a time by its name, a line of
// behaviours.txt: a run that selects no test fails (a name with no TEST behind it), and a run
// whose every test was skipped (a row the platform cannot run) exits 77, CTest's skip.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace {

// The behaviours of behaviours.txt, comma-separated (CMakeLists.txt).
constexpr const char* kBehaviours = FP_CONFORMANCE_BEHAVIOURS;

// Conformance.<Backend>.Behaviours: this backend's program holds a test of every behaviour the
// table lists, and none it does not (a table source left out of the program, a TEST deleted).
TEST(ConformanceProgram, HoldsATestOfEveryBehaviour) {
    std::set<std::string> listed;
    std::istringstream names(kBehaviours);
    for (std::string name; std::getline(names, name, ',');) listed.insert(name);
    std::set<std::string> held;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        if (std::string(suite.name()) != "Conformance") continue;
        for (int j = 0; j < suite.total_test_count(); ++j)
            held.insert(suite.GetTestInfo(j)->name());
    }
    for (const std::string& name : listed) {
        EXPECT_TRUE(held.contains(name))
            << "behaviours.txt lists " << name << ", but this program holds no TEST(Conformance, "
            << name << ")";
    }
    for (const std::string& name : held) {
        EXPECT_TRUE(listed.contains(name)) << "this program holds TEST(Conformance, " << name
                                           << "), which behaviours.txt does not list";
    }
}

}  // namespace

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
