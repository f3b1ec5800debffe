// KnownFailureTest.cpp: a known failure holds only while its named check fails, and that check
// alone: a pass, or a failure of another check, fails the test.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KnownFailure.h"

namespace {

// Runs ExpectKnownFailure over small functions whose checks pass or fail on purpose, then matches
// the messages it reports. Failures collects those messages, so a deliberate failure does not fail
// the test itself. The interception is nested: ExpectKnownFailure catches the failures of its
// checks first, and what it then reports goes to the reporter Failures installed.
const fp::KnownFailure kKnown{"the named check", "the platform differs"};

void NamedCheckFails() {
    fp::ExpectKnownFailure(kKnown, [] { EXPECT_EQ(1, 2) << "the named check"; });
}
void NamedCheckHolds() {
    fp::ExpectKnownFailure(kKnown, [] { EXPECT_EQ(1, 1) << "the named check"; });
}
void AnotherCheckFailsToo() {
    fp::ExpectKnownFailure(kKnown, [] {
        EXPECT_EQ(1, 2) << "the named check";
        EXPECT_EQ(3, 4) << "another check";
    });
}
void OnlyAnotherCheckFails() {
    fp::ExpectKnownFailure(kKnown, [] {
        EXPECT_EQ(1, 1) << "the named check";
        EXPECT_EQ(3, 4) << "another check";
    });
}
void NoKnownFailure() {
    fp::ExpectKnownFailure(std::nullopt, [] { EXPECT_EQ(1, 2) << "the named check"; });
}

// The failures `run` reports, each its message.
template <class Run>
std::vector<std::string> Failures(Run&& run) {
    testing::TestPartResultArray failures;
    {
        // In force only within this block: its destructor puts the previous reporter back before
        // the messages are read.
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        run();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < failures.size(); ++i) {
        messages.emplace_back(failures.GetTestPartResult(i).message());
    }
    return messages;
}

using testing::ElementsAre;
using testing::HasSubstr;

TEST(KnownFailure, PassesWhileTheNamedCheckFails) {
    EXPECT_THAT(Failures(NamedCheckFails), ElementsAre());
}

TEST(KnownFailure, FailsAsAnUnexpectedPassWhenTheNamedCheckHolds) {
    EXPECT_THAT(Failures(NamedCheckHolds),
                ElementsAre(HasSubstr("unexpected pass: \"the named check\" holds")));
}

TEST(KnownFailure, FailsWhenAnotherCheckFailsBesideIt) {
    // Only the other check is reported; the named one did fail, so there is no unexpected pass.
    EXPECT_THAT(
        Failures(AnotherCheckFailsToo),
        ElementsAre(AllOf(HasSubstr("failed otherwise than known"), HasSubstr("another check"))));
}

TEST(KnownFailure, FailsWhenOnlyAnotherCheckFails) {
    // The order is fixed: the stray failure is reported while the caught failures are looped over,
    // the unexpected pass after the loop, once none has matched.
    EXPECT_THAT(Failures(OnlyAnotherCheckFails),
                ElementsAre(HasSubstr("another check"), HasSubstr("unexpected pass")));
}

TEST(KnownFailure, WithoutOneChecksCountAsUsual) {
    EXPECT_THAT(Failures(NoKnownFailure), ElementsAre(HasSubstr("the named check")));
}

}  // namespace
