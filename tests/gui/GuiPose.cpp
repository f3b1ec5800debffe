// GuiPose.cpp: leaves a program's window open for scripts that look at it from the X side (its
// icon, a screenshot), and closes it again. Prints "left top width height window": the window's
// screen rectangle and its handle.
//
//     GuiPose open <exe>         starts the program
//     GuiPose pose <exe>         starts it, presses the button twice and grows the window until
//                                the text box shows every line
//     GuiPose dismiss <window>   closes a window that open or pose left
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "Program.h"
#include "WideText.h"

namespace {

using namespace gui;

void PrintPlace(const Program& program) {
    RECT outer{};
    GetWindowRect(program.Window(), &outer);
    std::printf(
        "%ld %ld %ld %ld %llu\n", static_cast<long>(outer.left), static_cast<long>(outer.top),
        static_cast<long>(outer.right - outer.left), static_cast<long>(outer.bottom - outer.top),
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(program.Window())));
    std::fflush(stdout);
}

void Open(const std::wstring& exe) {
    Program program(exe);
    PrintPlace(program);
    program.Detach();
}

void Pose(const std::wstring& exe) {
    Program program(exe);
    program.ClickByMessage();
    program.ClickByMessage();
    const HWND memo = program.Memo();
    Send(memo, EM_SETSEL, 0, 0);
    Send(memo, EM_SCROLLCARET);
    auto lastLineBottom = [&] {
        const auto lines = static_cast<int>(Send(memo, EM_GETLINECOUNT));
        const int first = static_cast<short>(HIWORD(Send(memo, EM_POSFROMCHAR, 0)));
        const auto secondIndex = static_cast<WPARAM>(Send(memo, EM_LINEINDEX, 1));
        const int second = static_cast<short>(HIWORD(Send(memo, EM_POSFROMCHAR, secondIndex)));
        return first + lines * (second - first);
    };
    for (int i = 0; i < 40 && lastLineBottom() > ClientRectOf(memo).bottom; ++i) {
        RECT outer{};
        GetWindowRect(program.Window(), &outer);
        SetWindowPos(program.Window(), nullptr, 0, 0, outer.right - outer.left,
                     outer.bottom - outer.top + 4, SWP_NOMOVE | SWP_NOZORDER);
    }
    program.BringToFront();
    PrintPlace(program);
    program.Detach();
}

void Dismiss(const std::wstring& handle) {
    const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::stoull(handle)));
    if (!IsWindow(window)) throw ProgramError("no window " + Utf8(handle));
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!WaitUntil([&] { return !IsWindow(window); }))
        throw ProgramError("the window did not close");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc == 3 ? argv[1] : L"";
    try {
        if (command == L"open") {
            Open(WindowsPath(argv[2]));
        } else if (command == L"pose") {
            Pose(WindowsPath(argv[2]));
        } else if (command == L"dismiss") {
            Dismiss(argv[2]);
        } else {
            std::fprintf(stderr, "usage: GuiPose open|pose <exe> | GuiPose dismiss <window>\n");
            return 2;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "GuiPose: %s\n", error.what());
        return 1;
    }
    return 0;
}
