# ExpectedTable.cmake: the text a first press writes, tests/common/expected-table.txt (the one copy
# the tests of every language read), as a C++ header made when CMake configures (again whenever
# the file changes). FP_EXPECTED_TABLE_INCLUDE is the folder that holds ExpectedTableText.h.
set(FP_EXPECTED_TABLE_TEXT ${PROJECT_SOURCE_DIR}/tests/common/expected-table.txt)
set(FP_EXPECTED_TABLE_INCLUDE ${PROJECT_BINARY_DIR}/generated/expected-table)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FP_EXPECTED_TABLE_TEXT})
file(STRINGS ${FP_EXPECTED_TABLE_TEXT} fp_expected_lines)
set(fp_expected_items "")
foreach(line IN LISTS fp_expected_lines)
    string(LENGTH "${line}" length)
    # Every line is padded to 35 characters: an editor that strips trailing spaces is caught here.
    if(NOT length EQUAL 35 OR line MATCHES "[\"\\\\]")
        message(FATAL_ERROR "${FP_EXPECTED_TABLE_TEXT}: '${line}' is not a line of 35 "
                            "characters without quotes or backslashes")
    endif()
    string(APPEND fp_expected_items "    u\"${line}\",\n")
endforeach()
list(LENGTH fp_expected_lines fp_expected_count)
if(NOT fp_expected_count EQUAL 6)
    message(FATAL_ERROR "${FP_EXPECTED_TABLE_TEXT}: ${fp_expected_count} lines, not the six of a "
                        "first press (heading, separator, four rows)")
endif()
file(CONFIGURE OUTPUT ${FP_EXPECTED_TABLE_INCLUDE}/ExpectedTableText.h @ONLY CONTENT [=[
// ExpectedTableText.h: made by cmake/ExpectedTable.cmake from tests/common/expected-table.txt.
#pragma once

#include <array>
#include <string_view>

namespace expected_table::text {

/// The lines of a first press: heading, separator, four rows.
inline constexpr std::array<std::u16string_view, 6> kFirstPress{
@fp_expected_items@};

}  // namespace expected_table::text
]=])
