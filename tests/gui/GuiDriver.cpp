// GuiDriver.cpp: GoogleTest tests that start a program of the layer as a separate process and
// check its windows from outside, through the Windows API only.
//
//     GuiDriver --program=<FormatProbe.exe> --throwing-app=<ThrowingApp.exe> --res=<res-dir>
//               [--dpi=<logical dpi>] [GoogleTest options]
//
// Paths may be Windows paths or absolute Unix paths (run under Wine, "/a/b" is "Z:\a\b"). The
// cases are in *Cases.cpp; CTest runs each as a test of its own.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "CaseSupport.h"
#include "WideText.h"

namespace gui {
namespace {

DriverOptions g_options;

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "%s\nusage: GuiDriver --program=<exe> --throwing-app=<exe> --res=<dir> "
                 "[--dpi=<n>] [GoogleTest options]\n",
                 problem.c_str());
    return 2;
}

}  // namespace

const DriverOptions& Options() {
    return g_options;
}

}  // namespace gui

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    gui::DriverOptions& options = gui::g_options;
    for (int i = 1; i < argc; ++i) {
        const std::wstring_view argument = argv[i];
        const auto value = [&](std::wstring_view name) {
            return argument.substr(0, name.size()) == name ? argument.substr(name.size())
                                                           : std::wstring_view();
        };
        if (const auto v = value(L"--program="); !v.empty()) {
            options.Program = gui::WindowsPath(std::wstring(v));
        } else if (const auto t = value(L"--throwing-app="); !t.empty()) {
            options.ThrowingApp = gui::WindowsPath(std::wstring(t));
        } else if (const auto r = value(L"--res="); !r.empty()) {
            options.ResourceDir = gui::WindowsPath(std::wstring(r));
        } else if (const auto d = value(L"--dpi="); !d.empty()) {
            options.Dpi = std::stoi(std::wstring(d));
        } else {
            return gui::Usage("unknown argument " + gui::Utf8(argument));
        }
    }
    const bool listing = GTEST_FLAG_GET(list_tests);
    if (!listing &&
        (options.Program.empty() || options.ThrowingApp.empty() || options.ResourceDir.empty()))
        return gui::Usage("--program, --throwing-app and --res are needed");
    return RUN_ALL_TESTS();
}
