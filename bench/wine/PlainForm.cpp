// PlainForm.cpp: the program's window made straight with Win32 (icon, button, text box in the
// described fonts and sizes, the common controls the manifest asks for), the floor that
// StartupBench shows beside the real program: what remains above it is the layer's own cost.
#include <windows.h>

#include <commctrl.h>  // after windows.h, which it needs

namespace {

// Closing the window ends the program in two steps: DefWindowProcW answers WM_CLOSE by destroying
// the window, then WM_DESTROY posts the quit message that stops the loop in WinMain.
LRESULT CALLBACK PlainFormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A negative height asks for the character height without internal leading, so -11 means 11
// pixels. The caller owns the returned font, and a control given it by WM_SETFONT doesn't take it
// over.
HFONT Font(int height, BYTE charset, const wchar_t* face) {
    LOGFONTW font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charset;
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR /*commandLine*/,
                   int /*show*/) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = PlainFormProc;
    windowClass.hInstance = instance;
    windowClass.hIcon =
        static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, 16, 16, 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class brush may be a system colour index plus one; the offset keeps index 0 distinct from
    // a null brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"PlainForm";
    if (RegisterClassExW(&windowClass) == 0) return 1;

    // The program's window at 96 dpi: client area 314 x 168.
    RECT frame{0, 0, 314, 168};
    // Grows the rectangle outwards, so left and top turn negative: with 8 pixel side borders,
    // 0..314 becomes -8..322, a width of 330. The styles must match those of the window created
    // next.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CONTROLPARENT);
    HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, L"PlainForm", L"Form1",
                                  WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT,
                                  CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return 1;
    HWND button = CreateWindowExW(0, L"BUTTON", L"Button1",
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 6, 4, 75, 25,
                                  window, nullptr, instance, nullptr);
    // The box starts at 31, below the button's end at 4 + 25 = 29, and reaches the client bottom:
    // 31 + 137 = 168. ES_WANTRETURN lets Enter break a line although IsDialogMessageW sees the
    // keys first.
    HWND memo = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"Memo1\r\n",
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                                    ES_AUTOHSCROLL | ES_WANTRETURN | WS_HSCROLL | WS_VSCROLL,
                                0, 31, 314, 137, window, nullptr, instance, nullptr);
    SendMessageW(button, WM_SETFONT,
                 reinterpret_cast<WPARAM>(Font(-11, DEFAULT_CHARSET, L"Tahoma")), FALSE);
    SendMessageW(memo, WM_SETFONT,
                 reinterpret_cast<WPARAM>(
                     Font(-15, SHIFTJIS_CHARSET, L"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF")),
                 FALSE);
    // Shown only now, with both children and their fonts in place.
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    SetFocus(button);

    MSG message;
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; comparing with 0 stops on both.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A nonzero result means the message, such as Tab moving the focus, was already handled
        // and mustn't be dispatched again.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
