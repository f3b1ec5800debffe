// BackendTest.cpp: the Win32 backend against the real API, in-process under Wine: the program's
// window is made once with its final styles, answers its colours from the system's current
// scheme; the title rule through LCMapStringW; a main window without a native window fails the
// start.
//
//     BackendTest.exe [GoogleTest options]  the tests
//     BackendTest.exe run-without-window    (started by a test) Run on a destroyed window
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../unit/TitleCases.h"
#include "Unit1.h"
#include "ui/Forms.h"
#include "ui/Text.h"

namespace {

std::string Utf8(std::u16string_view text) {
    return ui::Utf16ToUtf8(text, ui::OnMalformed::Replace);
}

std::string Hex(COLORREF color) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06lX", static_cast<unsigned long>(color));
    return text;
}

bool UnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

BOOL CALLBACK FirstTopLevel(HWND window, LPARAM found) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

/// The form's window: the only top-level window of this thread.
HWND FormWindow() {
    HWND window = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FirstTopLevel, reinterpret_cast<LPARAM>(&window));
    return window;
}

HWND ChildOfClass(HWND parent, const wchar_t* className) {
    return FindWindowExW(parent, nullptr, className, nullptr);
}

// ---- colours

constexpr std::array<int, 3> kSchemeElements{COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE};

/// Puts the system colours it changes back when it goes: under Wine they outlive the process
/// for the rest of the session.
class SchemeGuard {
public:
    SchemeGuard() {
        for (std::size_t i = 0; i < kSchemeElements.size(); ++i)
            m_saved[i] = GetSysColor(kSchemeElements[i]);
    }
    SchemeGuard(const SchemeGuard&) = delete;
    SchemeGuard& operator=(const SchemeGuard&) = delete;
    ~SchemeGuard() { Apply(m_saved); }

    static void Apply(const std::array<COLORREF, 3>& colors) {
        SetSysColors(static_cast<int>(kSchemeElements.size()), kSchemeElements.data(),
                     colors.data());
    }

private:
    std::array<COLORREF, 3> m_saved{};
};

/// A small 32-bit bitmap in a memory device context, to paint into and read back exactly.
class Canvas {
public:
    Canvas() : m_dc(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = 4;
        info.bmiHeader.biHeight = -4;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas() {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    HDC Dc() const { return m_dc; }

private:
    HDC m_dc;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
};

constexpr COLORREF kUnset = RGB(1, 254, 1);  // in the context before the window answers

/// What the window answers to a WM_CTLCOLOR* message, as the control would use it.
struct ColorAnswer {
    COLORREF text = kUnset;
    COLORREF background = kUnset;
    std::optional<COLORREF> brush;  // empty when the brush handle is no (longer a) brush
};

ColorAnswer AskColors(HWND form, UINT message, HWND child) {
    const Canvas canvas;
    SetTextColor(canvas.Dc(), kUnset);
    SetBkColor(canvas.Dc(), kUnset);
    const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(
        form, message, reinterpret_cast<WPARAM>(canvas.Dc()), reinterpret_cast<LPARAM>(child)));
    ColorAnswer answer{GetTextColor(canvas.Dc()), GetBkColor(canvas.Dc()), std::nullopt};
    LOGBRUSH described{};
    if (brush != nullptr && GetObjectW(brush, sizeof described, &described) == sizeof described &&
        described.lbStyle == BS_SOLID)
        answer.brush = described.lbColor;
    return answer;
}

/// The colour WM_ERASEBKGND paints the form's background with.
COLORREF PaintedBackground(HWND form) {
    const Canvas canvas;
    SendMessageW(form, WM_ERASEBKGND, reinterpret_cast<WPARAM>(canvas.Dc()), 0);
    return GetPixel(canvas.Dc(), 1, 1);
}

using Expected = std::function<COLORREF()>;

Expected System(int element) {
    return [element] { return GetSysColor(element); };
}
Expected Fixed(COLORREF color) {
    return [color] { return color; };
}

void CheckColors(const std::string& at, const ColorAnswer& answer, const Expected& text,
                 const Expected& background) {
    if (text) {
        EXPECT_EQ(answer.text, text())
            << at << ": text colour " << Hex(answer.text) << ", expected " << Hex(text());
    }
    EXPECT_EQ(answer.background, background())
        << at << ": background colour " << Hex(answer.background) << ", expected "
        << Hex(background());
    EXPECT_TRUE(answer.brush == background())
        << at << ": brush " << (answer.brush ? Hex(*answer.brush) : std::string("is no brush"))
        << ", expected one of " << Hex(background());
}

/// Each part of the window against the system's colours, once as they were and once after a
/// switch to a dark scheme; the colours the program sets itself stay as set.
TEST(Backend, ColorsFollowTheSystem) {
    TForm1 form(*ui::Application);
    const HWND window = FormWindow();
    const HWND edit = ChildOfClass(window, L"Edit");
    const HWND button = ChildOfClass(window, L"Button");
    ASSERT_TRUE(window != nullptr && edit != nullptr && button != nullptr)
        << "colours: the form has no window, text box or button";

    struct Part {
        const char* name;
        std::function<void(const std::string&)> check;
    };
    const Part parts[] = {
        {"text box",
         [&](const std::string& at) {
             CheckColors(at, AskColors(window, WM_CTLCOLOREDIT, edit), System(COLOR_WINDOWTEXT),
                         System(COLOR_WINDOW));
         }},
        {"button",
         [&](const std::string& at) {
             CheckColors(at, AskColors(window, WM_CTLCOLORBTN, button), nullptr,
                         System(COLOR_BTNFACE));
         }},
        {"form background",
         [&](const std::string& at) {
             EXPECT_EQ(PaintedBackground(window), GetSysColor(COLOR_BTNFACE))
                 << at << ": painted " << Hex(PaintedBackground(window)) << ", expected "
                 << Hex(GetSysColor(COLOR_BTNFACE));
         }},
    };

    const SchemeGuard restore;
    struct Scheme {
        const char* name;
        std::optional<std::array<COLORREF, 3>> colors;  // window, window text, button face
    };
    const Scheme schemes[] = {
        {"system scheme", std::nullopt},
        {"dark scheme", std::array<COLORREF, 3>{RGB(0, 0, 0), RGB(255, 255, 0), RGB(40, 40, 40)}},
        {"another dark scheme",
         std::array<COLORREF, 3>{RGB(8, 0, 16), RGB(0, 255, 255), RGB(64, 0, 64)}},
    };
    for (const Scheme& scheme : schemes) {
        if (scheme.colors) SchemeGuard::Apply(*scheme.colors);
        for (const Part& part : parts) {
            const std::string at = std::string(scheme.name) + ", " + part.name;
            SCOPED_TRACE(at);
            part.check(at);
        }
    }

    // Colours of the program's own choosing do not follow the scheme.
    ui::TFont font = form.Memo1->Font();
    font.Color = 0x00336699;
    form.Memo1->SetFont(font);
    form.SetColor(0x00224466);
    SchemeGuard::Apply({RGB(250, 250, 250), RGB(5, 5, 5), RGB(200, 200, 200)});
    CheckColors("own text colour", AskColors(window, WM_CTLCOLOREDIT, edit),
                Fixed(RGB(0x99, 0x66, 0x33)), System(COLOR_WINDOW));
    CheckColors("own form colour", AskColors(window, WM_CTLCOLORBTN, button), nullptr,
                Fixed(RGB(0x66, 0x44, 0x22)));
    EXPECT_EQ(PaintedBackground(window), RGB(0x66, 0x44, 0x22))
        << "own form colour: painted " << Hex(PaintedBackground(window));
}

// ---- start-up

struct MadeWindow {
    std::wstring className;
    DWORD style;
};
std::vector<MadeWindow> g_made;
int g_textBoxFonts = 0;

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = L"";
    GetClassNameW(window, name, 64);
    return name;
}

LRESULT CALLBACK WatchCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        g_made.push_back(
            {ClassOf(reinterpret_cast<HWND>(wParam)), static_cast<DWORD>(create->lpcs->style)});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WatchFonts(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_SETFONT &&
        CompareStringOrdinal(ClassOf(sent->hwnd).c_str(), -1, L"Edit", -1, TRUE) == CSTR_EQUAL)
        ++g_textBoxFonts;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

/// Loading the program's form makes each control's window once, with its final styles, and
/// gives the text box its font once.
TEST(Backend, EachWindowIsMadeOnce) {
    g_made.clear();
    g_textBoxFonts = 0;
    const DWORD thread = GetCurrentThreadId();
    const HHOOK creation = SetWindowsHookExW(WH_CBT, WatchCreation, nullptr, thread);
    const HHOOK fonts = SetWindowsHookExW(WH_CALLWNDPROC, WatchFonts, nullptr, thread);
    { const TForm1 form(*ui::Application); }
    UnhookWindowsHookEx(fonts);
    UnhookWindowsHookEx(creation);

    const auto count = [](const wchar_t* className) {
        int made = 0;
        for (const MadeWindow& window : g_made)
            if (CompareStringOrdinal(window.className.c_str(), -1, className, -1, TRUE) ==
                CSTR_EQUAL)
                ++made;
        return made;
    };
    EXPECT_EQ(count(L"Button"), 1) << "start-up: buttons made " << count(L"Button");
    EXPECT_EQ(count(L"Edit"), 1) << "start-up: text boxes made " << count(L"Edit");
    EXPECT_EQ(g_textBoxFonts, 1) << "start-up: fonts given to the text box " << g_textBoxFonts;
    for (const MadeWindow& window : g_made) {
        if (CompareStringOrdinal(window.className.c_str(), -1, L"Edit", -1, TRUE) != CSTR_EQUAL)
            continue;
        const DWORD wanted = WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL;  // ssBoth, no wrap
        EXPECT_EQ(window.style & wanted, wanted)
            << "start-up: the text box was made with style " << Hex(window.style);
    }
}

// ---- title rule

/// The rows of the title table through the real LCMapStringW. Where Windows' own case mapping
/// differs from ICU's simple mapping, the row says so and its Windows answer is expected here.
TEST(Backend, TitlesThroughThePlatformsCaseMapping) {
    for (const title_cases::Row& row : title_cases::kRows) {
        SCOPED_TRACE(row.what);
        const std::u16string expected(row.windowsTitle.value_or(row.title));
        const std::u16string title = ui::TitleFromFileName(row.fileName);
        EXPECT_TRUE(title == expected) << "title, " << row.what << ": \"" << Utf8(title)
                                       << "\", expected \"" << Utf8(expected) << "\"";
    }
}

// ---- a main window without a native window

BOOL CALLBACK FindMessageBox(HWND window, LPARAM found) {
    wchar_t name[16] = L"";
    GetClassNameW(window, name, 16);
    if (lstrcmpW(name, L"#32770") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

/// Starts this program to run a main form whose window is gone: it must show why and end with
/// exit code 1, as a start whose form failed to load does.
TEST(Backend, RunWithoutWindowFails) {
    wchar_t self[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" run-without-window";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process))
        << "run without a window: cannot start this program again";
    CloseHandle(process.hThread);
    // Until the box shows or the program ends; two minutes is a backstop only a broken program
    // reaches, however busy the machine.
    constexpr DWORD kBackstopMs = 120000;
    HWND box = nullptr;
    const ULONGLONG backstop = GetTickCount64() + kBackstopMs;
    while (box == nullptr && GetTickCount64() < backstop &&
           WaitForSingleObject(process.hProcess, 20) == WAIT_TIMEOUT) {
        EnumThreadWindows(process.dwThreadId, FindMessageBox, reinterpret_cast<LPARAM>(&box));
    }
    EXPECT_NE(box, nullptr) << "run without a window: no error box was shown";
    if (box != nullptr) PostMessageW(box, WM_COMMAND, IDOK, 0);
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process.hProcess, kBackstopMs) != WAIT_OBJECT_0) {
        TerminateProcess(process.hProcess, 99);
        WaitForSingleObject(process.hProcess, kBackstopMs);
    }
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 1u) << "run without a window: exit code " << code << ", expected 1";
}

int RunWithoutWindow() {
    ui::Application->Initialize();
    ui::Application->CreateForm(Form1);
    DestroyWindow(FormWindow());  // gone behind the form's back
    ui::Application->Run();       // must not return
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2 && lstrcmpW(argv[1], L"run-without-window") == 0) return RunWithoutWindow();
    testing::InitGoogleTest(&argc, argv);
    ui::Application->Initialize();
    std::printf("%s\n", UnderWine() ? "under Wine" : "on Windows");
    return RUN_ALL_TESTS();
}
