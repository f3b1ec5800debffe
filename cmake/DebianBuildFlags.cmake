# DebianBuildFlags.cmake: Debian's hardening flags for the native Linux build, as a Debian package
# is built with them: fortified libc calls, stack protector, read-only relocations and immediate
# binding, from dpkg-buildflags with every hardening feature on. The build type keeps choosing
# optimisation and debug information.
find_program(FP_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT FP_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: built without Debian's hardening flags")
    return()
endif()

# Flags of one kind (CPPFLAGS, CFLAGS, CXXFLAGS, LDFLAGS) in `var`, as a list. Run from the
# source folder, so the file prefix map makes paths in the binary relative to it, as in a
# package built from its sources.
function(fp_dpkg_buildflags kind var)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${FP_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-O.*|^-g$")
    set(${var} ${flags} PARENT_SCOPE)
endfunction()

fp_dpkg_buildflags(CPPFLAGS cppflags)
fp_dpkg_buildflags(CFLAGS cflags)
fp_dpkg_buildflags(CXXFLAGS cxxflags)
fp_dpkg_buildflags(LDFLAGS ldflags)
foreach(flag ${cppflags})
    add_compile_options(${flag})
endforeach()
foreach(flag ${cflags})
    add_compile_options($<$<COMPILE_LANGUAGE:C>:${flag}>)
endforeach()
foreach(flag ${cxxflags})
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:${flag}>)
endforeach()
add_link_options(${ldflags})
message(STATUS "Debian's hardening flags: ${cppflags} ${cxxflags} ${ldflags}")
