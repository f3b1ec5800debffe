# GoogleTestNames.cmake: test names read from the tests themselves, and known failures CTest shows.

# fp_gtest_names(<out> <suite> <source>...): the names of the tests TEST(<suite>, <name>) in the
# sources, read when CMake configures (a change to a source configures again), or, from a script
# (cmake -P), as they are when it runs. Anything else that opens like a test of <suite> stops it:
# a test this reading missed would never run. A name read from text the compiler does not see (a
# comment, an #if) is still read; the program's own list of its tests is what catches it (the
# conformance tables: Conformance.<Backend>.Behaviours).
function(fp_gtest_names out suite)
    set(names)
    foreach(source ${ARGN})
        if(NOT CMAKE_SCRIPT_MODE_FILE)
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        endif()
        file(READ ${source} text)
        string(REGEX MATCHALL "[A-Z_]*TEST[A-Z_]*[ \t]*\\([ \t\r\n]*${suite}[ \t\r\n]*,[^)]*\\)"
               found "${text}")
        foreach(test IN LISTS found)
            if(test MATCHES "^TEST\\(${suite}, ([A-Za-z0-9]+)\\)$")
                list(APPEND names ${CMAKE_MATCH_1})
            else()
                message(FATAL_ERROR "${source}: '${test}' is not written TEST(${suite}, Name), "
                                    "the only form read for its CTest test")
            endif()
        endforeach()
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "no TEST(${suite}, Name) in ${ARGN}")
    endif()
    set(${out} ${names} PARENT_SCOPE)
endfunction()

# fp_known_failure(<test>...): the CTest tests that hold a known failure (tests/common/
# KnownFailure.h): labelled known-failure, which CTest's summary counts, and told so in
# FP_KNOWN_FAILURES, so a label and the program cannot disagree. Every other test that can hold
# one gets fp_no_known_failure.
function(fp_known_failure)
    set_tests_properties(${ARGN} PROPERTIES LABELS known-failure
                                            ENVIRONMENT_MODIFICATION FP_KNOWN_FAILURES=set:1)
endfunction()
function(fp_no_known_failure)
    set_tests_properties(${ARGN} PROPERTIES ENVIRONMENT_MODIFICATION FP_KNOWN_FAILURES=set:0)
endfunction()
