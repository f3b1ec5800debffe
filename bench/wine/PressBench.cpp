// PressBench.cpp: times one press of Button1 on the real main window, shown, with Memo1 holding
// many lines, against its floor: the least the text box's own messages cost for the same outcome.
// Also checks every timed press against the in-memory line list, times the parts a press is made
// of, and reads how much memory the program keeps from one press to the next.
//
//     PressBench.exe [--hidden] [--rows-only] [--cases=abcde] [N...]  (N: 1000 10000 100000)
//
// --hidden leaves the window hidden: drawing then costs next to nothing, which shows the line
// list's own work apart from the X server's. The figures that count are the shown ones.
// --rows-only stops after the table of presses; --cases= picks cases by letter (d and e are
// measured against c, which is then run too).
#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "../../lib/ui/core/Events.h"
#include "Unit1.h"
#include "ui/Forms.h"
#include "ui/Strings.h"

#include "Clock.h"

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "mingw-w64: wchar_t is UTF-16");

const wchar_t* W(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// ---- clock and statistics

using bench::Median;
using bench::NowMs;

template <class F>
double TimeMs(F&& work) {
    const double start = NowMs();
    work();
    return NowMs() - start;
}

[[noreturn]] void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

// ---- the window and its text box, by raw messages

HWND g_form = nullptr;
HWND g_memo = nullptr;
HWND g_button = nullptr;

BOOL CALLBACK FindForm(HWND window, LPARAM) {
    wchar_t caption[16] = {};
    GetWindowTextW(window, caption, 16);
    if (std::wcscmp(caption, L"Form1") != 0) return TRUE;
    g_form = window;
    return FALSE;
}

BOOL CALLBACK FindControls(HWND window, LPARAM) {
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (_wcsicmp(className, L"Edit") == 0) g_memo = window;
    if (_wcsicmp(className, L"Button") == 0) g_button = window;
    return TRUE;
}

void FindWindows() {
    EnumThreadWindows(GetCurrentThreadId(), FindForm, 0);
    if (g_form == nullptr) Fail("no window captioned Form1 on this thread");
    EnumChildWindows(g_form, FindControls, 0);
    if (g_memo == nullptr) Fail("Form1 has no Edit control");
    if (g_button == nullptr) Fail("Form1 has no Button control");
}

/// Lets the window paint and the X server catch up; never timed.
void Settle() {
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        UpdateWindow(g_form);
        Sleep(10);
    }
}

std::size_t TextLength() {
    return static_cast<std::size_t>(SendMessageW(g_memo, WM_GETTEXTLENGTH, 0, 0));
}

std::u16string GetText() {
    std::u16string text(TextLength(), u'\0');
    const LRESULT copied = SendMessageW(g_memo, WM_GETTEXT, static_cast<WPARAM>(text.size() + 1),
                                        reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void SetText(std::u16string_view text) {
    const std::u16string terminated(text);
    SendMessageW(g_memo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(terminated)));
}

/// One append as the line list makes it: caret to the end, then the text, not undoable.
void AppendRaw(std::u16string_view text) {
    const std::u16string terminated(text);
    const auto end = static_cast<WPARAM>(TextLength());
    SendMessageW(g_memo, EM_SETSEL, end, static_cast<LPARAM>(end));
    SendMessageW(g_memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(W(terminated)));
}

/// Removes everything after the first `length` characters.
void TrimTo(std::size_t length) {
    SendMessageW(g_memo, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(TextLength()));
    SendMessageW(g_memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
    if (TextLength() != length) Fail("trimming the appended rows left the wrong length");
}

// ---- start texts

constexpr std::u16string_view kSeparator = u"-----------------------------------";

struct Table {
    std::u16string heading;  // with its line break
    std::u16string separator;
    std::vector<std::u16string> rows;  // the four rows of one press, each with its line break
};

/// The lines of a first press, taken from the program itself so the bench follows its table.
Table FirstPressTable() {
    ui::TextLines lines;
    ProbeFormats(lines);
    if (lines.Count() != 6) Fail("a first press on an empty list did not give six lines");
    Table table;
    table.heading = lines.Get(0) + u"\r\n";
    table.separator = lines.Get(1) + u"\r\n";
    for (int i = 2; i < 6; ++i) table.rows.push_back(lines.Get(i) + u"\r\n");
    if (lines.Get(1) != kSeparator) Fail("the second line of the table is not the separator");
    return table;
}

enum class Case { TableOnLine2, NoSeparator, SeparatorLast, JapaneseLines, SoftHyphenLines };

/// Line `index` of user text: 35 characters, shifted by one from line to line. ASCII letters;
/// or Japanese (kana and kanji); or ASCII letters with a soft hyphen (U+00AD) after every
/// seventh. Only the ASCII lines are answered without the locale's rules.
std::u16string UserLine(Case which, int index) {
    static constexpr std::u16string_view kLetters = u"abcdefghijklmnopqrstuvwxyz";
    static constexpr std::u16string_view kJapanese =
        u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u66F8\u304F\u3068\u304D\u306F"
        u"\u30AB\u30BF\u30AB\u30CA\u3082\u6F22\u5B57\u3082\u4F7F\u3046\u3002";
    const std::u16string_view alphabet = which == Case::JapaneseLines ? kJapanese : kLetters;
    std::u16string line;
    for (int column = 0; column < 35; ++column) {
        if (which == Case::SoftHyphenLines && column % 8 == 7) {
            line += u'\u00AD';
            continue;
        }
        line += alphabet[static_cast<std::size_t>(index + column) % alphabet.size()];
    }
    return line + u"\r\n";
}

std::u16string StartText(Case which, int lines, const Table& table) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(lines + 2) * 37);
    if (which == Case::TableOnLine2) {
        text += table.heading + table.separator;
        for (int i = 0; i < lines; ++i) text += table.rows[static_cast<std::size_t>(i) % 4];
        return text;
    }
    for (int i = 0; i < lines; ++i) text += UserLine(which, i);
    if (which != Case::NoSeparator) text += table.separator;
    return text;
}

// ---- memory the process holds

struct Memory {
    double workingSet = 0;
    double commit = 0;  // PagefileUsage: the private bytes, as PrivateUsage reads 0 under Wine
    double heapBusy = 0;
};

Memory ReadMemory() {
    Memory memory;
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(GetCurrentProcess(),
                             reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof(counters)) != FALSE) {
        memory.workingSet = static_cast<double>(counters.WorkingSetSize);
        memory.commit = static_cast<double>(counters.PagefileUsage);
    }
    // Bytes in use in every heap of the process: the text box's own blocks and ours alike.
    std::vector<HANDLE> heaps(64);
    const DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    heaps.resize(std::min<std::size_t>(count, heaps.size()));
    for (HANDLE heap : heaps) {
        if (HeapLock(heap) == FALSE) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry) != FALSE)
            if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) memory.heapBusy += entry.cbData;
        HeapUnlock(heap);
    }
    return memory;
}

// ---- one case at one size

struct Row {
    Case which;
    int lines;
    std::vector<double> press;
    std::vector<double> floor;
};

const char* CaseName(Case which) {
    switch (which) {
        case Case::TableOnLine2:
            return "a";
        case Case::NoSeparator:
            return "b";
        case Case::SeparatorLast:
            return "c";
        case Case::JapaneseLines:
            return "d";
        case Case::SoftHyphenLines:
            return "e";
    }
    return "?";
}

bool OverNonAscii(Case which) {
    return which == Case::JapaneseLines || which == Case::SoftHyphenLines;
}

int Repetitions(Case which, int lines) {
    // Runs of a and c cost two presses; b needs two fills of the whole text (seconds at 100,000).
    if (which == Case::NoSeparator) return lines >= 100000 ? 5 : lines >= 10000 ? 7 : 9;
    return lines >= 100000 ? 9 : lines >= 10000 ? 11 : 15;
}

/// A press as the user makes one: the button's notification reaches the form's window
/// procedure, which runs the handler as one event.
void Press() {
    const auto id = static_cast<WORD>(GetDlgCtrlID(g_button));
    SendMessageW(g_form, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(g_button));
}

/// What the user sees of the text box besides its text: caret and selection, undo, the
/// modified flag, where the view is scrolled to and both scroll bars.
struct View {
    DWORD selStart = 0;
    DWORD selEnd = 0;
    LRESULT canUndo = 0;
    LRESULT modified = 0;
    LRESULT firstVisible = 0;
    LRESULT caretPos = 0;  // EM_POSFROMCHAR of the caret: the sideways scroll shows here
    SCROLLINFO vertical{};
    SCROLLINFO horizontal{};
};

View ReadView() {
    View view;
    SendMessageW(g_memo, EM_GETSEL, reinterpret_cast<WPARAM>(&view.selStart),
                 reinterpret_cast<LPARAM>(&view.selEnd));
    view.canUndo = SendMessageW(g_memo, EM_CANUNDO, 0, 0);
    view.modified = SendMessageW(g_memo, EM_GETMODIFY, 0, 0);
    view.firstVisible = SendMessageW(g_memo, EM_GETFIRSTVISIBLELINE, 0, 0);
    view.caretPos = SendMessageW(g_memo, EM_POSFROMCHAR, view.selEnd, 0);
    for (auto [bar, info] : {std::pair{SB_VERT, &view.vertical}, {SB_HORZ, &view.horizontal}}) {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = SIF_ALL;
        if (GetScrollInfo(g_memo, bar, info) == FALSE) *info = SCROLLINFO{};
    }
    return view;
}

bool SameBar(const SCROLLINFO& a, const SCROLLINFO& b) {
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

bool operator==(const View& a, const View& b) {
    return a.selStart == b.selStart && a.selEnd == b.selEnd && a.canUndo == b.canUndo &&
           a.modified == b.modified && a.firstVisible == b.firstVisible &&
           a.caretPos == b.caretPos && SameBar(a.vertical, b.vertical) &&
           SameBar(a.horizontal, b.horizontal);
}

std::string Describe(const View& view) {
    char text[300];
    std::snprintf(text, sizeof text,
                  "sel %lu-%lu undo %d modified %d first line %d caret at %d,%d; vertical "
                  "%d..%d page %u pos %d; horizontal %d..%d page %u pos %d",
                  view.selStart, view.selEnd, static_cast<int>(view.canUndo),
                  static_cast<int>(view.modified), static_cast<int>(view.firstVisible),
                  static_cast<short>(LOWORD(view.caretPos)),
                  static_cast<short>(HIWORD(view.caretPos)), view.vertical.nMin, view.vertical.nMax,
                  view.vertical.nPage, view.vertical.nPos, view.horizontal.nMin,
                  view.horizontal.nMax, view.horizontal.nPage, view.horizontal.nPos);
    return text;
}

int g_checkedPresses = 0;
int g_checkedViews = 0;

void CheckText(const std::u16string& expected, Case which, int lines) {
    const std::u16string actual = GetText();
    ++g_checkedPresses;
    if (actual == expected) return;
    const auto mismatch =
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
    char message[200];
    std::snprintf(message, sizeof message,
                  "case %s at %d lines: text after the press differs from the in-memory list "
                  "at character %zu (length %zu, expected %zu)",
                  CaseName(which), lines, static_cast<std::size_t>(mismatch.first - actual.begin()),
                  actual.size(), expected.size());
    Fail(message);
}

std::u16string ExpectedAfterPress(const std::u16string& start) {
    ui::TextLines lines(start);
    ProbeFormats(lines);
    return lines.Text();
}

/// The text box in the state a case starts from, and the way back to it after a run: a press
/// that appends rows has them trimmed off again (cheap, and the view stays at the end, where
/// an earlier untimed press put it); a press that empties the text needs a fresh fill.
class CaseState {
public:
    CaseState(Case which, int lines, const Table& table)
        : m_which(which),
          m_lines(lines),
          m_start(StartText(which, lines, table)),
          m_expected(ExpectedAfterPress(m_start)) {
        SetText(m_start);
        Settle();
        if (!Refills()) {
            Press();
            CheckText(m_expected, m_which, m_lines);
            Restore();
        }
    }
    bool Refills() const noexcept { return m_which == Case::NoSeparator; }
    std::size_t StartLength() const noexcept { return m_start.size(); }
    void Prepare() const {
        if (!Refills()) return;
        SetText(m_start);
        Settle();
    }
    void Restore() const {
        if (!Refills()) TrimTo(m_start.size());
        Settle();
    }
    void Check() const { CheckText(m_expected, m_which, m_lines); }

private:
    Case m_which;
    int m_lines;
    std::u16string m_start;
    std::u16string m_expected;
};

/// What the text box's own messages cost at least for the press's outcome (see PrintDefinitions).
void Floor(Case which, const Table& table, std::size_t startLength) {
    if (which != Case::TableOnLine2) {
        const std::u16string whole = GetText();
        if (whole.size() != startLength) Fail("the floor read a text of the wrong size");
    }
    if (which == Case::NoSeparator) {
        SetText(u"");
        AppendRaw(table.heading);
        AppendRaw(table.separator);
    }
    for (const std::u16string& row : table.rows) AppendRaw(row);
}

Row RunCase(Case which, int lines, const Table& table) {
    const CaseState state(which, lines, table);
    Row row{which, lines, {}, {}};
    View afterFloor;
    View afterPress;
    // The floor sends what the line list used to send, one append per row: the press must leave
    // the view exactly as that does.
    const auto timeFloor = [&] {
        state.Prepare();
        row.floor.push_back(TimeMs([&] { Floor(which, table, state.StartLength()); }));
        afterFloor = ReadView();
        state.Restore();
    };
    const auto timePress = [&] {
        state.Prepare();
        row.press.push_back(TimeMs(Press));
        afterPress = ReadView();
        state.Check();
        state.Restore();
    };
    // Alternating which goes first keeps a drift of the machine from favouring either.
    for (int run = 0; run < Repetitions(which, lines); ++run) {
        if (run % 2 == 0) {
            timeFloor();
            timePress();
        } else {
            timePress();
            timeFloor();
        }
        ++g_checkedViews;
        if (!(afterPress == afterFloor)) {
            Fail(std::string("case ") + CaseName(which) + " at " + std::to_string(lines) +
                 " lines: the press left the view as\n  " + Describe(afterPress) +
                 "\nwhere appending row by row leaves\n  " + Describe(afterFloor));
        }
    }
    return row;
}

// ---- one press taken apart by line-list operation

/// Forwards to the text box's lines and adds up the time each operation takes.
class TimedLines final : public ui::TStrings {
public:
    explicit TimedLines(ui::TStrings& inner) : m_inner(inner) {}

    struct Total {
        int calls = 0;
        double ms = 0;
    };
    mutable Total indexOf;  // IndexOf is const, its timing is not part of the list
    Total clear;
    Total add;

    int Count() const override { return m_inner.Count(); }
    std::u16string Get(int index) const override { return m_inner.Get(index); }
    int IndexOf(std::u16string_view line) const override {
        int found = -1;
        Accumulate(indexOf, [&] { found = m_inner.IndexOf(line); });
        return found;
    }
    void Clear() override {
        Accumulate(clear, [&] { m_inner.Clear(); });
    }
    void Add(std::u16string_view line) override {
        Accumulate(add, [&] { m_inner.Add(line); });
    }
    std::u16string Text() const override { return m_inner.Text(); }
    void SetText(std::u16string_view text) override { m_inner.SetText(text); }

private:
    template <class F>
    static void Accumulate(Total& total, F&& work) {
        total.ms += TimeMs(work);
        ++total.calls;
    }
    ui::TStrings& m_inner;
};

struct Breakdown {
    const char* name;
    double pressMs;
    TimedLines::Total indexOf;
    TimedLines::Total clear;
    TimedLines::Total add;
};

Breakdown TakeApart(Case which, int lines, const Table& table) {
    const CaseState state(which, lines, table);
    state.Prepare();
    TimedLines timed(Form1->Memo1->Lines());
    // One event, as a press is: what the line list holds back is written when it ends.
    const double pressMs = TimeMs([&] {
        const ui::EventScope event(*ui::Application);
        ProbeFormats(timed);
    });
    state.Check();
    state.Restore();
    return {CaseName(which), pressMs, timed.indexOf, timed.clear, timed.add};
}

// ---- the parts of a press, timed alone on the control in state (c)

struct Part {
    const char* name;
    double minMs;
    double medianMs;
};

std::vector<Part> TimeParts(int lines, const Table& table) {
    const CaseState state(Case::SeparatorLast, lines, table);
    constexpr int kRuns = 5;
    std::vector<Part> parts;
    // `restore` runs after each timed run, outside the timing.
    const auto time = [&](const char* name, auto&& work, auto&& restore) {
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            times.push_back(TimeMs(work));
            restore();
        }
        parts.push_back({name, *std::min_element(times.begin(), times.end()), Median(times)});
    };
    const auto nothing = [] {};

    time(
        "EM_GETLINE of lines 0 and 1",
        [] {
            for (WPARAM line = 0; line < 2; ++line) {
                wchar_t buffer[64] = {};
                buffer[0] = 63;  // EM_GETLINE reads the buffer's size from its first word
                SendMessageW(g_memo, EM_GETLINE, line, reinterpret_cast<LPARAM>(buffer));
            }
        },
        nothing);
    time(
        "EM_GETLINECOUNT + EM_LINEINDEX of the last line",
        [] {
            const LRESULT count = SendMessageW(g_memo, EM_GETLINECOUNT, 0, 0);
            if (SendMessageW(g_memo, EM_LINEINDEX, static_cast<WPARAM>(count - 1), 0) < 0)
                Fail("EM_LINEINDEX failed");
        },
        nothing);
    time(
        "WM_GETTEXT of the first 4096 characters",
        [] {
            std::u16string head(4096, u'\0');
            SendMessageW(g_memo, WM_GETTEXT, head.size() + 1,
                         reinterpret_cast<LPARAM>(head.data()));
        },
        nothing);
    std::u16string text;
    time(
        "WM_GETTEXT of the whole text (with its buffer)", [&] { text = GetText(); }, nothing);
    std::size_t count = 0;
    time(
        "SplitLines of that text (a list of every line)",
        [&] { count = ui::SplitLines(text).size(); }, nothing);
    if (count != static_cast<std::size_t>(lines) + 1) Fail("SplitLines gave the wrong count");
    int index = -1;
    time(
        "FindLine in that text (walk and compare, no list)",
        [&] { index = ui::FindLine(text, kSeparator); }, nothing);
    if (index != lines) Fail("FindLine did not find the separator on the last line");
    ui::TStrings& memoLines = Form1->Memo1->Lines();
    time(
        "Memo1 Lines IndexOf (read + find)", [&] { index = memoLines.IndexOf(kSeparator); },
        nothing);
    if (index != lines) Fail("IndexOf did not find the separator on the last line");
    const auto trim = [&] { state.Restore(); };
    time(
        "one raw append (length, EM_SETSEL, EM_REPLACESEL)", [&] { AppendRaw(table.rows[0]); },
        trim);
    const std::u16string row = table.rows[0].substr(0, table.rows[0].size() - 2);
    time(
        "Memo1 Lines Add of one row", [&] { memoLines.Add(row); }, trim);
    parts.push_back({"WM_SETTEXT \"\" (what Clear sends)", 0, TimeMs([] { SetText(u""); })});
    Settle();
    parts.push_back({"WM_SETTEXT of the whole text (a fill, not in a press)", 0,
                     TimeMs([&] { SetText(StartText(Case::SeparatorLast, lines, table)); })});
    Settle();
    return parts;
}

// ---- memory kept from one press to the next

struct MemoryRow {
    const char* name;
    Memory before;
    Memory afterPress;
    Memory afterTrim;
    Memory afterMore;
    int morePresses;
};

MemoryRow MeasureMemory(Case which, int lines, const Table& table) {
    const CaseState state(which, lines, table);  // has pressed once already, untimed
    MemoryRow row{CaseName(which), ReadMemory(), {}, {}, {}, 5};
    Press();
    Settle();
    row.afterPress = ReadMemory();
    state.Restore();
    row.afterTrim = ReadMemory();
    for (int i = 0; i < row.morePresses; ++i) {
        Press();
        state.Restore();
    }
    row.afterMore = ReadMemory();
    return row;
}

// ---- output

struct Options {
    bool hidden = false;
    bool rowsOnly = false;
    std::vector<Case> cases{Case::TableOnLine2, Case::NoSeparator, Case::SeparatorLast,
                            Case::JapaneseLines, Case::SoftHyphenLines};
    std::vector<int> sizes;
};

Options OptionsFrom(int argc, wchar_t** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::wcscmp(argv[i], L"--hidden") == 0) {
            options.hidden = true;
            continue;
        }
        if (std::wcscmp(argv[i], L"--rows-only") == 0) {
            options.rowsOnly = true;
            continue;
        }
        if (std::wcsncmp(argv[i], L"--cases=", 8) == 0) {
            options.cases.clear();
            for (const wchar_t* letter = argv[i] + 8; *letter != L'\0'; ++letter) {
                if (*letter < L'a' || *letter > L'e') Fail("--cases= takes letters a to e");
                options.cases.push_back(static_cast<Case>(*letter - L'a'));
            }
            // The non-ASCII cases are measured against c.
            const auto has = [&](Case which) {
                return std::find(options.cases.begin(), options.cases.end(), which) !=
                       options.cases.end();
            };
            if ((has(Case::JapaneseLines) || has(Case::SoftHyphenLines)) &&
                !has(Case::SeparatorLast))
                options.cases.insert(options.cases.begin(), Case::SeparatorLast);
            continue;
        }
        wchar_t* end = nullptr;
        const long value = std::wcstol(argv[i], &end, 10);
        if (end == argv[i] || *end != L'\0' || value < 1 || value > 1000000) {
            char message[200];
            std::snprintf(message, sizeof message,
                          "argument %d: expected --hidden, --rows-only, --cases=LETTERS or a line "
                          "count from 1 to 1000000, "
                          "got '%ls'",
                          i, argv[i]);
            Fail(message);
        }
        options.sizes.push_back(static_cast<int>(value));
    }
    if (options.sizes.empty()) options.sizes = {1000, 10000, 100000};
    return options;
}

void PrintDefinitions() {
    std::printf(
        "Cases (every line 35 characters and CR LF; the press is the button's BN_CLICKED sent\n"
        "to the form, handled as one event):\n"
        "  a  heading, separator, then N rows: the press appends four rows\n"
        "     floor: the same four rows appended by raw messages, each WM_GETTEXTLENGTH +\n"
        "     EM_SETSEL(end, end) + EM_REPLACESEL(no undo)\n"
        "  b  N lines of letters, no separator: the press empties the text and writes six lines\n"
        "     floor: one WM_GETTEXT of the whole text (into a fresh buffer) + WM_SETTEXT \"\" +\n"
        "     the six lines appended as in a\n"
        "  c  N lines of letters, then the separator: the press appends four rows\n"
        "     floor: one WM_GETTEXT of the whole text (into a fresh buffer) + the four rows\n"
        "     appended as in a\n"
        "  d  as c over Japanese lines (kana, kanji), e  as c over letters with a soft hyphen\n"
        "     (U+00AD) after every seventh: lines only the locale's rules decide; measured\n"
        "     against the press of c\n"
        "Between runs (not timed) a and c have the appended rows trimmed off (the view stays at\n"
        "the end), b gets a fresh WM_SETTEXT. Press and floor alternate; every press is checked\n"
        "against the in-memory line list, and must leave caret, selection, undo, modified flag,\n"
        "first visible line and both scroll bars as its floor (row by row appends) leaves them.\n"
        "\n");
}

// Each run's press over the floor timed next to it.
std::vector<double> PairedRatios(const Row& row) {
    std::vector<double> paired;
    for (std::size_t i = 0; i < row.press.size(); ++i)
        paired.push_back(row.press[i] / row.floor[i]);
    return paired;
}

// Case c at `lines`, or nullptr when it was not run.
const Row* AsciiRow(const std::vector<Row>& rows, int lines) {
    for (const Row& row : rows)
        if (row.which == Case::SeparatorLast && row.lines == lines) return &row;
    return nullptr;
}

void PrintRows(const std::vector<Row>& rows, bool targets) {
    constexpr double kFloorTarget = 0.5;
    constexpr double kAsciiTarget = 2.0;
    std::printf("%-4s %7s %4s %9s %9s %7s %11s %7s %11s %7s %8s %11s\n", "case", "N", "runs",
                "press ms", "floor ms", "ratio", "run ratios", "median", "target", "vs c",
                "by floor", "target");
    for (const Row& row : rows) {
        const double ratio = Median(row.press) / Median(row.floor);
        const std::vector<double> paired = PairedRatios(row);
        const auto [low, high] = std::minmax_element(paired.begin(), paired.end());
        char range[32];
        std::snprintf(range, sizeof range, "%.2f-%.2f", *low, *high);
        char pairedMedian[16];
        std::snprintf(pairedMedian, sizeof pairedMedian, "%.2fx", Median(paired));
        char floorTarget[32] = "-";
        char versusAscii[16] = "-";
        char versusByFloor[16] = "-";
        char asciiTarget[32] = "-";
        if (OverNonAscii(row.which)) {
            if (const Row* ascii = AsciiRow(rows, row.lines)) {
                const double versus = Median(row.press) / Median(ascii->press);
                std::snprintf(versusAscii, sizeof versusAscii, "%.2fx", versus);
                std::snprintf(versusByFloor, sizeof versusByFloor, "%.2fx",
                              Median(paired) / Median(PairedRatios(*ascii)));
                if (targets)
                    std::snprintf(asciiTarget, sizeof asciiTarget, "%s <=%.1fx",
                                  versus <= kAsciiTarget ? "ok" : "MISSED", kAsciiTarget);
            }
        } else if (targets) {
            std::snprintf(floorTarget, sizeof floorTarget, "%s <=%.1fx",
                          ratio <= kFloorTarget ? "ok" : "MISSED", kFloorTarget);
        }
        std::printf("%-4s %7d %4zu %9.1f %9.1f %6.2fx %11s %7s %11s %7s %8s %11s\n",
                    CaseName(row.which), row.lines, row.press.size(), Median(row.press),
                    Median(row.floor), ratio, range, pairedMedian, floorTarget, versusAscii,
                    versusByFloor, asciiTarget);
    }
    std::printf(
        "  ratio: median press / median floor (the target applies to it); run ratios: lowest\n"
        "  and highest of each run's press over the floor timed next to it, and their median\n"
        "  (steadier on a busy machine); vs c: median press / median press of c at the same N\n"
        "  (the target applies to it); by floor: the median run ratio against c's, steadier\n"
        "  where the load changes between cases (d, e and c have floors of the same work:\n"
        "  texts of the same length, the same four appends)\n\n");
}

void PrintBreakdown(const std::vector<Breakdown>& rows, int lines) {
    std::printf("One press taken apart by line-list operation at %d lines (ms, one press each)\n",
                lines);
    std::printf("%-4s %9s %18s %12s %18s %9s\n", "case", "press", "IndexOf (calls)", "Clear",
                "Add (calls)", "the rest");
    for (const Breakdown& row : rows) {
        const double rest = row.pressMs - row.indexOf.ms - row.clear.ms - row.add.ms;
        std::printf("%-4s %9.1f %13.1f (%d) %12.1f %13.1f (%d) %9.1f\n", row.name, row.pressMs,
                    row.indexOf.ms, row.indexOf.calls, row.clear.ms, row.add.ms, row.add.calls,
                    rest);
    }
    std::printf(
        "  the rest: formatting, and the end of the event (rows held back are written)\n\n");
}

void PrintParts(const std::vector<Part>& parts, int lines) {
    std::printf("Parts, timed alone with the separator on the last of %d lines (ms)\n", lines);
    std::printf("  %-56s %9s %9s\n", "", "min of 5", "median");
    for (const Part& part : parts) {
        if (part.minMs > 0)
            std::printf("  %-56s %9.2f %9.2f\n", part.name, part.minMs, part.medianMs);
        else
            std::printf("  %-56s %9s %9.2f\n", part.name, "once:", part.medianMs);
    }
    std::printf("\n");
}

void PrintMemory(const std::vector<MemoryRow>& rows, int lines) {
    const auto kib = [](double bytes) { return bytes / 1024.0; };
    std::printf(
        "Memory kept between presses at %d lines (KiB against the state before the press;\n"
        "text in place and pressed once, untimed)\n",
        lines);
    std::printf("%-4s %-26s %12s %16s %12s\n", "case", "after", "working set", "private (commit)",
                "heap in use");
    for (const MemoryRow& row : rows) {
        const auto print = [&](const char* after, const Memory& memory) {
            std::printf("%-4s %-26s %+12.1f %+16.1f %+12.1f\n", row.name, after,
                        kib(memory.workingSet - row.before.workingSet),
                        kib(memory.commit - row.before.commit),
                        kib(memory.heapBusy - row.before.heapBusy));
        };
        print("one press (4 rows added)", row.afterPress);
        print("its rows trimmed off", row.afterTrim);
        char more[40];
        std::snprintf(more, sizeof more, "%d more presses, trimmed", row.morePresses);
        print(more, row.afterMore);
    }
    const Memory& before = rows.front().before;
    std::printf(
        "  before, absolute: working set %.0f KiB, private (commit) %.0f KiB, heap in use "
        "%.0f KiB\n  (heap in use: busy blocks of every heap of the process, by HeapWalk)"
        "\n  target: kept <= 1024 KiB\n\n",
        kib(before.workingSet), kib(before.commit), kib(before.heapBusy));
}

int Run(int argc, wchar_t** argv) {
    const Options options = OptionsFrom(argc, argv);
    const std::vector<int>& sizes = options.sizes;

    ui::Application->Initialize();
    ui::Application->MainFormOnTaskBar = true;
    ui::Application->CreateForm(Form1);
    FindWindows();
    if (!options.hidden) ShowWindow(g_form, SW_SHOWNORMAL);
    Settle();
    RECT client{};
    GetClientRect(g_memo, &client);
    const LONG_PTR style = GetWindowLongPtrW(g_memo, GWL_STYLE);
    std::printf("Memo1: %ldx%ld client pixels, scroll bars:%s%s; window %s\n", client.right,
                client.bottom, (style & WS_HSCROLL) != 0 ? " horizontal" : "",
                (style & WS_VSCROLL) != 0 ? " vertical" : "",
                options.hidden ? "hidden (--hidden)" : "shown in its normal state");

    const Table table = FirstPressTable();
    Press();  // warms the code paths and the locale tables once
    Settle();
    PrintDefinitions();

    std::vector<Row> rows;
    for (const int lines : sizes)
        for (const Case which : options.cases) rows.push_back(RunCase(which, lines, table));
    std::printf(
        "One press of Button1 (median of runs; all %d presses so far gave the text that the\n"
        "in-memory line list gives, and all %d timed ones the view their floor gives)\n",
        g_checkedPresses, g_checkedViews);
    // The targets hold for the window as the user sees it.
    PrintRows(rows, !options.hidden);
    std::fflush(stdout);
    if (options.rowsOnly) return 0;

    const int largest = *std::max_element(sizes.begin(), sizes.end());
    std::vector<Breakdown> breakdown;
    for (const Case which : options.cases) breakdown.push_back(TakeApart(which, largest, table));
    PrintBreakdown(breakdown, largest);
    PrintParts(TimeParts(largest, table), largest);
    PrintMemory({MeasureMemory(Case::TableOnLine2, largest, table),
                 MeasureMemory(Case::SeparatorLast, largest, table)},
                largest);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "PressBench: %s\n", error.what());
        return 1;
    }
}
