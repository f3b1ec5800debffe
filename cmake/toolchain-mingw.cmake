# toolchain-mingw.cmake: cross-compiling for Windows with Debian's mingw-w64 (posix threads). The
# target is FP_MINGW_TRIPLET, x86_64-w64-mingw32 or i686-w64-mingw32, which the presets set.
if(NOT FP_MINGW_TRIPLET MATCHES "^(x86_64|i686)-w64-mingw32$")
    message(FATAL_ERROR "FP_MINGW_TRIPLET must be x86_64-w64-mingw32 or i686-w64-mingw32, "
                        "got '${FP_MINGW_TRIPLET}'")
endif()
# try_compile projects read this file again without the cache: hand the triplet on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FP_MINGW_TRIPLET)

string(REGEX MATCH "^[^-]+" FP_MINGW_PROCESSOR "${FP_MINGW_TRIPLET}")
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${FP_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${FP_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${FP_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${FP_MINGW_TRIPLET}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${FP_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
