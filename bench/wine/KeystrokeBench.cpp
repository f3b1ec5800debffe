// KeystrokeBench.cpp: what a keystroke costs in Memo1 holding many lines, now that the Win32
// backend reports every change the user makes to the core: a typed character (WM_CHAR) and a
// Backspace, and text put in with a lone LF that the core answers (EM_REPLACESEL from outside,
// as assistive technology does), against the same messages to a bare EDIT control of the same
// styles and text (the floor). Medians of interleaved runs, window shown.
//
//     scripts/bench-wine.sh keystroke [lines]   (default 100000)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Unit1.h"
#include "ui/Forms.h"
#include "ui/Strings.h"

#include "Clock.h"

namespace {

using bench::Median;
using bench::NowMs;

HWND g_memo = nullptr;

BOOL CALLBACK FindEdit(HWND window, LPARAM) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (_wcsicmp(className, L"Edit") == 0) g_memo = window;
    return TRUE;
}

void Settle() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

std::wstring Lines(int count) {
    std::wstring text;
    const std::wstring line = L"%d             12345               \r\n";
    text.reserve(line.size() * static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) text += line;
    return text;
}

void CaretToEnd(HWND edit) {
    const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);
}

struct Figures {
    std::vector<double> typed, erased, answered;
};

// One round on `edit`: a character typed and erased, and "-\nx" put in and taken out again.
void Round(HWND edit, Figures& figures) {
    CaretToEnd(edit);
    double start = NowMs();
    SendMessageW(edit, WM_CHAR, 'a', 1);
    figures.typed.push_back(NowMs() - start);
    start = NowMs();
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    figures.erased.push_back(NowMs() - start);
    CaretToEnd(edit);
    start = NowMs();
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"-\nx"));
    figures.answered.push_back(NowMs() - start);
    // Taken out again (both hold "-\r\nx" or "-\nx" at the end now).
    const LRESULT length = SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    const LRESULT put = edit == g_memo ? 4 : 3;
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length - put), length);
    SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    Settle();
}

int Run(int lines) {
    ui::Application->Initialize();
    ui::Application->CreateForm(Form1);
    EnumChildWindows(GetActiveWindow() != nullptr ? GetActiveWindow() : GetForegroundWindow(),
                     FindEdit, 0);
    for (HWND top = GetTopWindow(nullptr); g_memo == nullptr && top != nullptr;
         top = GetWindow(top, GW_HWNDNEXT)) {
        DWORD process = 0;
        GetWindowThreadProcessId(top, &process);
        if (process == GetCurrentProcessId()) EnumChildWindows(top, FindEdit, 0);
    }
    if (g_memo == nullptr) {
        std::fprintf(stderr, "KeystrokeBench: no text box found\n");
        return 1;
    }
    ShowWindow(GetParent(g_memo), SW_SHOWNORMAL);

    // The floor: a bare edit control of the same styles in a window of the same size.
    RECT rect{};
    GetWindowRect(GetParent(g_memo), &rect);
    const HWND bareWindow = CreateWindowExW(
        0, L"STATIC", L"bare", WS_OVERLAPPEDWINDOW, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    RECT client{};
    GetWindowRect(g_memo, &client);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(g_memo, GWL_STYLE));
    const HWND bare =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, 0, 31, client.right - client.left,
                        client.bottom - client.top, bareWindow, nullptr, nullptr, nullptr);
    SendMessageW(bare, EM_SETLIMITTEXT, 0, 0);
    ShowWindow(bareWindow, SW_SHOWNORMAL);

    const std::wstring text = Lines(lines);
    std::u16string text16(text.begin(), text.end());
    Form1->Memo1->Lines().SetText(text16);
    SendMessageW(bare, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    Settle();

    Figures ours;
    Figures floor;
    for (int round = 0; round < 40; ++round) {
        Round(g_memo, ours);
        Round(bare, floor);
    }
    std::printf("Memo1 holding %d lines, shown; median of 40 interleaved runs, ms\n", lines);
    std::printf("%-44s %10s %10s\n", "", "Memo1", "bare EDIT");
    std::printf("%-44s %10.3f %10.3f\n", "a character typed (WM_CHAR)", Median(ours.typed),
                Median(floor.typed));
    std::printf("%-44s %10.3f %10.3f\n", "Backspace (WM_CHAR VK_BACK)", Median(ours.erased),
                Median(floor.erased));
    std::printf("%-44s %10.3f %10.3f\n", "\"-\\nx\" put in, answered (EM_REPLACESEL)",
                Median(ours.answered), Median(floor.answered));
    DestroyWindow(bareWindow);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    return Run(argc > 1 ? std::max(1, _wtoi(argv[1])) : 100000);
}
