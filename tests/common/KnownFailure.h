// KnownFailure.h: a check known to fail on one platform. A known failure names the check it
// expects to fail (text that check's failure message holds) and says why. The checks it covers
// still run: the named check must fail, and nothing else may, so a platform that comes to pass
// it fails as an unexpected pass, and one that fails it another way fails as it would anyway.
//
// CTest labels every test that holds a known failure `known-failure` (fp_known_failure in
// cmake/GoogleTestNames.cmake) and tells the program in FP_KNOWN_FAILURES ("1" there, "0" for the
// others): a label without a known failure met, or a known failure met without the label, fails
// the program. Run by hand (FP_KNOWN_FAILURES unset) nothing is cross-checked.
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace fp {

struct KnownFailure {
    std::string check;   ///< text the expected failure's message holds
    std::string reason;  ///< why the platform fails it
};

namespace detail {

inline int& KnownFailuresMet() {
    static int met = 0;
    return met;
}

class KnownFailureLabel final : public testing::Environment {
public:
    void TearDown() override {
        const char* const declared = std::getenv("FP_KNOWN_FAILURES");
        if (declared == nullptr) return;
        const bool labelled = std::string_view(declared) == "1";
        const int met = KnownFailuresMet();
        if (labelled && met == 0) {
            ADD_FAILURE() << "CTest labels this test known-failure, but it met no known failure";
        } else if (!labelled && met > 0) {
            ADD_FAILURE() << "this test met " << met
                          << " known failure(s), but CTest does not label it known-failure";
        }
    }
};

// Registered once per program, by whichever file includes this first.
inline testing::Environment* const kKnownFailureLabel =
    testing::AddGlobalTestEnvironment(new KnownFailureLabel);  // GoogleTest owns it

}  // namespace detail

/// Runs `checks` (GoogleTest assertions). Without `known` they count as usual. With it, the
/// check it names must fail, and every failure must be that check's; each other failure is
/// reported as the failure it is, and a pass of the named check as an unexpected pass.
template <class Checks>
void ExpectKnownFailure(const std::optional<KnownFailure>& known, Checks&& checks) {
    if (!known) {
        checks();
        return;
    }
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter intercept(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        checks();
    }
    std::string first;
    for (int i = 0; i < failures.size(); ++i) {
        const testing::TestPartResult& failure = failures.GetTestPartResult(i);
        const std::string_view message = failure.message();
        if (failure.skipped()) {
            ADD_FAILURE() << "a check known to fail was skipped: " << message;
        } else if (message.find(known->check) != std::string_view::npos) {
            if (first.empty()) first = message;
        } else {
            ADD_FAILURE_AT(failure.file_name() != nullptr ? failure.file_name() : "(unknown)",
                           failure.line_number())
                << "failed otherwise than known (\"" << known->check << "\"):\n"
                << message;
        }
    }
    if (first.empty()) {
        ADD_FAILURE() << "unexpected pass: \"" << known->check
                      << "\" holds (known failure: " << known->reason << ")";
        return;
    }
    ++detail::KnownFailuresMet();
    std::printf("[ KNOWN FAIL ] \"%s\": %s\n%s\n", known->check.c_str(), known->reason.c_str(),
                first.c_str());
    std::fflush(stdout);
}

}  // namespace fp
