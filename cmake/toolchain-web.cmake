# toolchain-web.cmake: WebAssembly for the browser with Debian's Emscripten, which works offline
# from its prebuilt system libraries.
set(FP_EMSCRIPTEN_TOOLCHAIN /usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake CACHE
    FILEPATH "Emscripten's own CMake toolchain file")
include(${FP_EMSCRIPTEN_TOOLCHAIN})

# C++ exceptions are the layer's error path: without them a throwing handler would stop the page.
set(CMAKE_C_FLAGS_INIT "-fexceptions -msimd128")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions -msimd128")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# emcc's optimising passes run on Debian's node, which finds their modules only through
# NODE_PATH: set for every compile and link, however the build is started.
set(CMAKE_C_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
