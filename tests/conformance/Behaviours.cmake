# Behaviours.cmake: the table of behaviours (behaviours.txt) and its check.
#
# Included, it defines fp_read_behaviours. Run as a script, it is the test Conformance.Behaviours:
#   cmake -DTABLE=<behaviours.txt> -DSOURCES=<source>|<source>... -DROOT=<repository>
#         -P Behaviours.cmake
# which fails, naming each, when a TEST(Conformance, <Name>) in the sources has no line, a line
# has no TEST, or a line's function is not in its file. The sources are read as they are when it
# runs: a TEST deleted fails it before anything is built again.

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    cmake_minimum_required(VERSION 3.25)  # the policies of the project's own CMake
endif()

# fp_read_behaviours(<prefix> <table>): <prefix>_NAMES, the behaviours in the table's order, and
# for each <prefix>_<Name>_FUNCTION, _FILE and _LINE (its line in the table). A line that is not
# "<Name> <Function> <File>", or a name given twice, stops with its line number.
function(fp_read_behaviours prefix table)
    file(STRINGS ${table} lines)
    get_filename_component(shown ${table} NAME)
    set(names)
    set(number 0)
    foreach(line IN LISTS lines)
        math(EXPR number "${number} + 1")
        string(STRIP "${line}" line)
        if(line STREQUAL "" OR line MATCHES "^#")
            continue()
        endif()
        if(NOT line MATCHES "^([A-Za-z0-9]+)[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t]+([^ \t]+)$")
            message(FATAL_ERROR "${shown}:${number}: '${line}' is not '<Name> <Function> <File>'")
        endif()
        set(name ${CMAKE_MATCH_1})
        if(name STREQUAL "Behaviours")
            message(FATAL_ERROR "${shown}:${number}: Behaviours is the check's own test name")
        endif()
        if(name IN_LIST names)
            message(FATAL_ERROR "${shown}:${number}: ${name} is listed twice")
        endif()
        list(APPEND names ${name})
        set(${prefix}_${name}_FUNCTION ${CMAKE_MATCH_2} PARENT_SCOPE)
        set(${prefix}_${name}_FILE ${CMAKE_MATCH_3} PARENT_SCOPE)
        set(${prefix}_${name}_LINE ${number} PARENT_SCOPE)
    endforeach()
    if(NOT names)
        message(FATAL_ERROR "${shown}: no behaviour listed")
    endif()
    set(${prefix}_NAMES ${names} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
    include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/GoogleTestNames.cmake)
    string(REPLACE "|" ";" sources "${SOURCES}")
    set(shown)
    foreach(source IN LISTS sources)
        get_filename_component(source ${source} NAME)
        list(APPEND shown ${source})
    endforeach()
    list(JOIN shown ", " shown)
    fp_read_behaviours(row ${TABLE})
    fp_gtest_names(tests Conformance ${sources})
    set(problems)
    foreach(test IN LISTS tests)
        if(NOT test IN_LIST row_NAMES)
            string(APPEND problems "\n  TEST(Conformance, ${test}) has no line in behaviours.txt: add "
                                 "'${test} <Function> <File>', the function that decides it")
        endif()
    endforeach()
    foreach(name IN LISTS row_NAMES)
        set(at "behaviours.txt:${row_${name}_LINE}")
        if(NOT name IN_LIST tests)
            string(APPEND problems "\n  ${at}: ${name} has no TEST(Conformance, ${name}) in the tables "
                                 "(${shown}): its rows would run on no backend")
        endif()
        set(file ${ROOT}/${row_${name}_FILE})
        if(NOT EXISTS ${file})
            string(APPEND problems "\n  ${at}: ${name}: no file ${row_${name}_FILE}")
        else()
            file(READ ${file} text)
            if(NOT text MATCHES "[^A-Za-z0-9_]${row_${name}_FUNCTION}\\(")
                string(APPEND problems "\n  ${at}: ${name}: ${row_${name}_FILE} holds no function "
                                     "${row_${name}_FUNCTION}")
            endif()
        endif()
    endforeach()
    if(problems)
        message(FATAL_ERROR "the behaviours and the tables disagree:${problems}")
    endif()
    list(LENGTH row_NAMES count)
    message(STATUS "${count} behaviours, each with its TEST and the function that decides it")
endif()
