# Windows.cmake: what every Windows build shares: static linking, the settings of code that uses
# the Win32 API (win32_api), and the program's compiled resources (app_resources).
enable_language(RC)
# Everything static: the executable needs no mingw DLL beside it.
add_link_options(-static -static-libgcc -static-libstdc++)

# Code that includes <windows.h>: the wide-character API, lean headers, no min/max macros. A
# program whose entry point is wmain says so with the target property FP_WMAIN (-municode picks
# that entry point; a program with main or WinMain must not be linked with it).
add_library(win32_api INTERFACE)
target_compile_definitions(win32_api INTERFACE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_options(win32_api INTERFACE $<$<BOOL:$<TARGET_PROPERTY:FP_WMAIN>>:-municode>)

# res/app.rc (form description, icon, manifest, version), compiled once for every executable
# that embeds it.
set(FP_APP_RC ${PROJECT_SOURCE_DIR}/res/app.rc)
add_library(app_resources OBJECT ${FP_APP_RC})
# windres reads the files the script names; CMake does not see them by itself.
set_source_files_properties(${FP_APP_RC} PROPERTIES OBJECT_DEPENDS
    "${PROJECT_SOURCE_DIR}/res/Unit1.form;${PROJECT_SOURCE_DIR}/res/app.ico;${PROJECT_SOURCE_DIR}/res/app.manifest")
