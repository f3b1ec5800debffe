// Rows.h: how a table's row is checked, for every table's source.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "../common/KnownFailure.h"
#include "Driver.h"

namespace conformance {

/// Checks one row. A row the driver names a known failure must still fail its named check and
/// nothing else; a row the platform cannot run is a skip with the driver's reason (such a row
/// has a TEST of its own, so CTest counts the skip); a row the driver leaves to another test is
/// not run here, and says where it is checked.
template <class Check>
void Row(const char* behaviour, const std::string& row, Check&& check) {
    SCOPED_TRACE(row);
    Driver& driver = TheDriver();
    if (const std::optional<std::string> reason = driver.CannotRun(behaviour, row)) {
        GTEST_SKIP() << driver.Name() << " cannot run \"" << row << "\": " << *reason;
    }
    if (const std::optional<std::string> elsewhere = driver.CheckedElsewhere(behaviour, row)) {
        std::printf("[ ELSEWHERE  ] %s: %s\n", row.c_str(), elsewhere->c_str());
        return;
    }
    fp::ExpectKnownFailure(driver.KnownFailure(behaviour, row), check);
}

}  // namespace conformance
