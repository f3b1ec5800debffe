// PressBench.cpp (Qt): times one press of Button1 on the program's real main window, shown under
// X, with Memo1 holding many lines, against its floor: the least the QPlainTextEdit's own calls
// cost for the same outcome, timed on the same widget with the same text. Checks every timed
// press against the in-memory line list, times the parts a press is made of, and reads how much
// memory the program keeps from one press to the next.
//
//     PressBench [--cases=a,b,c,d-ja,d-shy] [--runs=K] [--refill] [--no-parts] [N...]
//     PressBench --memory [N]
//
// The press is Button1's QPushButton::click(): the signal reaches the backend's slot, which runs
// the handler inside the layer's DeliverEvent, as every press from the event loop does. The
// measurements run from a timer inside TApplication::Run; the window is closed at the end, so
// Run returns as it does for a user.
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "LocaleCompareDetail.h"
#include "Unit1.h"
#include "ui/Forms.h"
#include "ui/QtBackend.h"
#include "ui/Strings.h"

#include "Clock.h"

namespace {

using bench::Median;
using bench::NowMs;

[[noreturn]] void Fail(const std::string& message) {
    throw std::runtime_error(message);
}

template <class F>
double TimeMs(F&& work) {
    const double start = NowMs();
    work();
    return NowMs() - start;
}

/// Wall time and this thread's processor time of one piece of work, in ms. The processor time
/// leaves out the time the thread waited for a core, which the machine's load decides.
struct Timing {
    double wall;
    double cpu;
};

template <class F>
Timing TimeWallAndCpu(F&& work) {
    const std::int64_t cpuStart = bench::ThreadCpuNs();
    const double wall = TimeMs(work);
    return {wall, static_cast<double>(bench::ThreadCpuNs() - cpuStart) / 1e6};
}

QString ToQString(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

/// The document's raw text for a text with CR LF breaks: each break is a paragraph's end.
QString RawForm(std::u16string_view text) {
    QString raw = ToQString(text);
    raw.replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator));
    return raw;
}

double LoadAverage() {
    std::ifstream file("/proc/loadavg");
    double load = 0;
    file >> load;
    return load;
}

// ---- options

enum class Case { TableOnLine2, NoSeparator, SeparatorLast, JapaneseLines, SoftHyphenLines };

constexpr Case kAllCases[] = {Case::TableOnLine2, Case::NoSeparator, Case::SeparatorLast,
                              Case::JapaneseLines, Case::SoftHyphenLines};

const char* CaseName(Case which) {
    switch (which) {
        case Case::TableOnLine2:
            return "a";
        case Case::NoSeparator:
            return "b";
        case Case::SeparatorLast:
            return "c";
        case Case::JapaneseLines:
            return "d-ja";
        case Case::SoftHyphenLines:
            return "d-shy";
    }
    return "?";
}

double Target(Case which) {
    return which == Case::JapaneseLines || which == Case::SoftHyphenLines ? 2.0 : 1.5;
}

struct Options {
    bool memory = false;
    bool refill = false;
    bool parts = true;
    int runs = 0;  // 0: by case and size
    std::vector<Case> cases{std::begin(kAllCases), std::end(kAllCases)};
    std::vector<int> sizes;
};

int ParseCount(std::string_view text, const char* what, int low, int high) {
    const std::string copy(text);
    char* end = nullptr;
    const long value = std::strtol(copy.c_str(), &end, 10);
    if (end == copy.c_str() || *end != '\0' || value < low || value > high) {
        Fail(std::string("expected ") + what + " from " + std::to_string(low) + " to " +
             std::to_string(high) + ", got '" + copy + "'");
    }
    return static_cast<int>(value);
}

std::vector<Case> ParseCases(std::string_view list) {
    std::vector<Case> cases;
    while (!list.empty()) {
        const std::size_t comma = std::min(list.find(','), list.size());
        const std::string_view name = list.substr(0, comma);
        const auto found = std::find_if(std::begin(kAllCases), std::end(kAllCases),
                                        [&](Case c) { return name == CaseName(c); });
        if (found == std::end(kAllCases))
            Fail("unknown case '" + std::string(name) + "' (cases: a, b, c, d-ja, d-shy)");
        cases.push_back(*found);
        list.remove_prefix(std::min(comma + 1, list.size()));
    }
    if (cases.empty()) Fail("--cases= names no case");
    return cases;
}

Options OptionsFrom(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--memory") {
            options.memory = true;
        } else if (argument == "--refill") {
            options.refill = true;
        } else if (argument == "--no-parts") {
            options.parts = false;
        } else if (argument.starts_with("--runs=")) {
            options.runs = ParseCount(argument.substr(7), "--runs=", 1, 99);
        } else if (argument.starts_with("--cases=")) {
            options.cases = ParseCases(argument.substr(8));
        } else {
            options.sizes.push_back(ParseCount(argument, "a line count", 1, 1000000));
        }
    }
    if (options.sizes.empty()) {
        options.sizes = options.memory ? std::vector<int>{100000} : std::vector<int>{1000, 100000};
    }
    return options;
}

// ---- the text

constexpr std::u16string_view kSeparator = u"-----------------------------------";
constexpr std::size_t kLineLength = 35;

struct Table {
    std::u16string heading;  // each with its line break
    std::u16string separator;
    std::vector<std::u16string> rows;  // the four rows of one press
};

/// The lines of a first press, taken from the program itself so the bench follows its table.
Table FirstPressTable() {
    ui::TextLines lines;
    ProbeFormats(lines);
    if (lines.Count() != 6) Fail("a first press on an empty list did not give six lines");
    if (lines.Get(1) != kSeparator) Fail("the second line of the table is not the separator");
    Table table;
    table.heading = lines.Get(0) + u"\r\n";
    table.separator = lines.Get(1) + u"\r\n";
    for (int i = 2; i < 6; ++i) table.rows.push_back(lines.Get(i) + u"\r\n");
    return table;
}

/// Line `index` of user text: 35 characters, shifted by one from line to line.
std::u16string UserLine(Case which, int index) {
    static constexpr std::u16string_view kLetters = u"abcdefghijklmnopqrstuvwxyz";
    // Kana and kanji, none of them equal to a dash or a letter under any comparison.
    static constexpr std::u16string_view kJapanese =
        u"日本語の文章を書いてみます試験用の行ですひらがなとカタカナと漢字が混ざる";
    const std::u16string_view alphabet = which == Case::JapaneseLines ? kJapanese : kLetters;
    std::u16string line;
    for (std::size_t column = 0; column < kLineLength; ++column)
        line += alphabet[(static_cast<std::size_t>(index) + column) % alphabet.size()];
    if (which == Case::SoftHyphenLines) {
        // A soft hyphen is ignorable to the locale comparison: no shortcut decides the line.
        line[1 + static_cast<std::size_t>(index) % (kLineLength - 2)] = u'\u00AD';
    }
    return line + u"\r\n";
}

std::u16string StartText(Case which, int lines, const Table& table) {
    std::u16string text;
    text.reserve(static_cast<std::size_t>(lines + 2) * (kLineLength + 2));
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
    double heapInUse = 0;  // bytes handed out by malloc, all arenas and mapped blocks
    double resident = 0;   // VmRSS
};

Memory ReadMemory() {
    malloc_trim(0);
    Memory memory;
    const struct mallinfo2 heap = mallinfo2();
    // Large blocks (a copy of the whole text among them) are mapped apart from the arenas.
    memory.heapInUse = static_cast<double>(heap.uordblks + heap.hblkhd);
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) memory.resident = std::atof(line.c_str() + 6) * 1024;
    }
    return memory;
}

// ---- the bench

struct Row {
    Case which;
    int lines;
    std::vector<double> press;  // wall times
    std::vector<double> floor;
    std::vector<double> pressCpu;  // processor times
    std::vector<double> floorCpu;
    double comparisons;  // full locale comparisons in the last press
    double load;         // 1-minute load average when the row was done
};

class Bench {
public:
    Bench(const Options& options, QWidget& window, QPlainTextEdit& memo, QAbstractButton& button)
        : m_options(options),
          m_window(window),
          m_memo(memo),
          m_document(*memo.document()),
          m_button(button),
          m_table(FirstPressTable()) {}

    void Run();

private:
    class CaseState;

    /// Lets the window paint and the X server catch up; never timed.
    void Settle() {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }
    /// The work, then what the user sees of it: pending events handled and the text box
    /// repainted at once.
    template <class F>
    Timing TimeShown(F&& work) {
        return TimeWallAndCpu([&] {
            work();
            QCoreApplication::processEvents();
            m_memo.viewport()->repaint();
        });
    }

    void Press();
    void AppendRaw(const QString& text);
    void Floor(Case which, qsizetype startLength);
    void CheckText(const QString& expectedRaw, const char* what, Case which, int lines);
    Row RunCase(Case which, int lines);
    void PrintHeader();
    void PrintDefinitions() const;
    void PrintRow(const Row& row) const;
    void PrintParts(int lines);
    void PrintMemory(int lines);

    const Options& m_options;
    QWidget& m_window;
    QPlainTextEdit& m_memo;
    QTextDocument& m_document;
    QAbstractButton& m_button;
    Table m_table;
    std::optional<std::string> m_handlerError;
    int m_checkedPresses = 0;
    int m_checkedFloors = 0;
};

void Bench::Press() {
    m_button.click();
    if (m_handlerError) Fail("the press showed an error box: " + *m_handlerError);
}

/// One append as a caller of QPlainTextEdit makes it: the caret to the end, the text there.
void Bench::AppendRaw(const QString& text) {
    m_memo.moveCursor(QTextCursor::End);
    m_memo.insertPlainText(text);
}

/// What the text box's own calls cost at least for the press's outcome (see PrintDefinitions).
void Bench::Floor(Case which, qsizetype startLength) {
    if (which != Case::TableOnLine2) {
        const QString whole = m_memo.toPlainText();
        if (whole.size() != startLength) Fail("the floor read a text of the wrong size");
    }
    if (which == Case::NoSeparator) {
        m_memo.clear();
        AppendRaw(ToQString(m_table.heading));
        AppendRaw(ToQString(m_table.separator));
    }
    for (const std::u16string& row : m_table.rows) AppendRaw(ToQString(row));
    m_memo.ensureCursorVisible();
}

void Bench::CheckText(const QString& expectedRaw, const char* what, Case which, int lines) {
    const QString actual = m_document.toRawText();
    if (actual == expectedRaw) return;
    qsizetype at = 0;
    while (at < actual.size() && at < expectedRaw.size() && actual[at] == expectedRaw[at]) ++at;
    Fail(std::string("case ") + CaseName(which) + " at " + std::to_string(lines) +
         " lines: " + what + " left a text that differs from the in-memory list's at character " +
         std::to_string(at) + " (length " + std::to_string(actual.size()) + ", expected " +
         std::to_string(expectedRaw.size()) + ")");
}

/// The text box in the state a case starts from, and the way back to it after a run: a press
/// that appends rows has them cut off again (the view stays at the end, where an untimed first
/// press put it), a press that empties the text, or any with --refill, gets a fresh fill.
class Bench::CaseState {
public:
    /// With `pressFirst` the case starts from an untimed first press, as a user's text does
    /// after the first of many presses.
    CaseState(Bench& bench, Case which, int lines, bool pressFirst = true)
        : m_bench(bench), m_which(which), m_lines(lines) {
        const std::u16string start = StartText(which, lines, bench.m_table);
        ui::TextLines expected(start);
        ProbeFormats(expected);
        m_expected = RawForm(expected.Text());
        m_start = ToQString(start);
        m_startPlainLength = m_start.size() - CountBreaks(start);
        Fill();
        m_startPositions = bench.m_document.characterCount() - 1;
        if (pressFirst && !Refills()) {
            bench.Press();
            Check("the untimed first press");
            Restore();
        }
    }

    bool Refills() const noexcept {
        return m_bench.m_options.refill || m_which == Case::NoSeparator;
    }
    /// Length of the text as toPlainText gives it: one character for each line break.
    qsizetype StartPlainLength() const noexcept { return m_startPlainLength; }
    void Prepare() {
        if (Refills()) Fill();
    }
    void Restore() {
        if (Refills()) return;
        QTextCursor cut(&m_bench.m_document);
        cut.setPosition(m_startPositions);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        // As after a fill: no undo step of the bench's own left behind.
        m_bench.m_document.clearUndoRedoStacks();
        if (m_bench.m_document.characterCount() - 1 != m_startPositions)
            Fail("cutting off the appended rows left the wrong length");
        m_bench.Settle();
    }
    void Check(const char* what) { m_bench.CheckText(m_expected, what, m_which, m_lines); }

private:
    static qsizetype CountBreaks(std::u16string_view text) {
        qsizetype breaks = 0;
        for (std::size_t at = text.find(u"\r\n"); at != std::u16string_view::npos;
             at = text.find(u"\r\n", at + 2))
            ++breaks;
        return breaks;
    }
    void Fill() {
        m_bench.m_memo.setPlainText(m_start);
        m_bench.Settle();
    }

    Bench& m_bench;
    Case m_which;
    int m_lines;
    QString m_start;
    QString m_expected;  // raw form (paragraph separators) of the text after one press
    qsizetype m_startPlainLength = 0;
    int m_startPositions = 0;
};

int Repetitions(const Options& options, Case which, int lines) {
    if (options.runs > 0) return options.runs;
    // b needs two fills of the whole text per run (5 s each at 1,000,000 lines).
    if (which == Case::NoSeparator) return lines >= 1000000 ? 5 : lines >= 100000 ? 7 : 11;
    return lines >= 1000000 ? 7 : lines >= 100000 ? 11 : 15;
}

Row Bench::RunCase(Case which, int lines) {
    CaseState state(*this, which, lines);
    Row row{which, lines, {}, {}, {}, {}, 0, 0};
    const auto timeFloor = [&] {
        state.Prepare();
        const Timing timing = TimeShown([&] { Floor(which, state.StartPlainLength()); });
        row.floor.push_back(timing.wall);
        row.floorCpu.push_back(timing.cpu);
        state.Check("the floor");
        ++m_checkedFloors;
        state.Restore();
    };
    const auto timePress = [&] {
        state.Prepare();
        const std::size_t comparisons = ui::detail::fullComparisons.load();
        const Timing timing = TimeShown([&] { Press(); });
        row.press.push_back(timing.wall);
        row.pressCpu.push_back(timing.cpu);
        row.comparisons = static_cast<double>(ui::detail::fullComparisons.load() - comparisons);
        state.Check("the press");
        ++m_checkedPresses;
        state.Restore();
    };
    // Alternating which goes first keeps a drift of the machine from favouring either.
    for (int run = 0; run < Repetitions(m_options, which, lines); ++run) {
        if (run % 2 == 0) {
            timeFloor();
            timePress();
        } else {
            timePress();
            timeFloor();
        }
    }
    row.load = LoadAverage();
    return row;
}

// ---- output

void Bench::PrintHeader() {
    const QFontInfo font(m_memo.font());
    const QRect viewport = m_memo.viewport()->rect();
    std::printf(
        "Qt %s, platform %s, device pixel ratio %.2f; Memo1: viewport %dx%d, font %s %d px, "
        "scroll bars:%s%s; window %s\n",
        qVersion(), QGuiApplication::platformName().toUtf8().constData(),
        m_window.devicePixelRatioF(), viewport.width(), viewport.height(),
        font.family().toUtf8().constData(), font.pixelSize(),
        m_memo.verticalScrollBar()->isVisible() ? " vertical" : "",
        m_memo.horizontalScrollBar()->isVisible() ? " horizontal" : "",
        m_window.isVisible() ? "shown" : "hidden");
}

void Bench::PrintDefinitions() const {
    std::printf(
        "Cases (every line 35 characters; a press is Button1's click(), through the backend's\n"
        "slot and the layer's DeliverEvent; each timing ends with processEvents() and a\n"
        "repaint() of the text box's viewport):\n"
        "  a      heading, separator, then N rows: the press appends four rows\n"
        "         floor: the same four rows appended by the widget's calls, each\n"
        "         moveCursor(End) + insertPlainText(row and break)\n"
        "  b      N lines of letters, no separator: the press empties the text, writes six lines\n"
        "         floor: one toPlainText() + clear() + the six lines appended as in a\n"
        "  c      N lines of letters, then the separator: the press appends four rows\n"
        "         floor: one toPlainText() + the four rows appended as in a\n"
        "  d-ja   as c, every user line kana and kanji (target against the floor of c)\n"
        "  d-shy  as c, every user line letters and one soft hyphen (the same)\n"
        "Between runs (not timed) %s.\n"
        "Press and floor alternate; the text after every press and every floor is checked\n"
        "against the in-memory line list's.\n\n",
        m_options.refill ? "every case gets a fresh setPlainText()"
                         : "a, c, d have the appended rows cut off (the view stays at\n"
                           "the end), b gets a fresh setPlainText()");
    std::printf("%-6s %8s %4s %9s %9s %7s %11s %8s %8s %7s %9s %5s %11s\n", "case", "N", "runs",
                "press ms", "floor ms", "ratio", "run ratios", "cpu: ms", "floor", "ratio",
                "ICU/press", "load", "target");
}

void Bench::PrintRow(const Row& row) const {
    const double ratio = Median(row.press) / Median(row.floor);
    std::vector<double> paired;
    for (std::size_t i = 0; i < row.press.size(); ++i)
        paired.push_back(row.press[i] / row.floor[i]);
    const auto [low, high] = std::minmax_element(paired.begin(), paired.end());
    char range[32];
    std::snprintf(range, sizeof range, "%.2f-%.2f", *low, *high);
    const double target = Target(row.which);
    char verdict[32];
    std::snprintf(verdict, sizeof verdict, "%s <=%.1fx", ratio <= target ? "ok" : "MISSED", target);
    std::printf("%-6s %8d %4zu %9.2f %9.2f %6.2fx %11s %8.2f %8.2f %6.2fx %9.0f %5.2f %11s\n",
                CaseName(row.which), row.lines, row.press.size(), Median(row.press),
                Median(row.floor), ratio, range, Median(row.pressCpu), Median(row.floorCpu),
                Median(row.pressCpu) / Median(row.floorCpu), row.comparisons, row.load, verdict);
    std::fflush(stdout);
}

/// The parts of a press, timed alone on the text box in state c.
void Bench::PrintParts(int lines) {
    CaseState state(*this, Case::SeparatorLast, lines);
    constexpr int kRuns = 5;
    std::printf(
        "\nParts, timed alone with the separator on the last of %d lines (ms; no repaint "
        "unless named)\n",
        lines);
    std::printf("  %-58s %9s %9s\n", "", "min of 5", "median");
    const auto time = [&](const char* name, const std::function<void()>& work,
                          const std::function<void()>& restore) {
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            times.push_back(TimeMs(work));
            restore();
        }
        std::printf("  %-58s %9.2f %9.2f\n", name, *std::min_element(times.begin(), times.end()),
                    Median(times));
        std::fflush(stdout);
    };
    const auto nothing = [] {};
    const auto cut = [&] { state.Restore(); };
    qsizetype length = 0;
    time(
        "QPlainTextEdit::toPlainText", [&] { length = m_memo.toPlainText().size(); }, nothing);
    time(
        "QTextDocument::toRawText", [&] { length = m_document.toRawText().size(); }, nothing);
    time(
        "walk over all paragraphs (QTextBlock::text() each)",
        [&] {
            length = 0;
            for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
                length += block.text().size();
        },
        nothing);
    ui::TStrings& memoLines = Form1->Memo1->Lines();
    int index = -1;
    time(
        "Memo1 Lines IndexOf of the separator (read + find)",
        [&] { index = memoLines.IndexOf(kSeparator); }, nothing);
    if (index != lines) Fail("IndexOf did not find the separator on the last line");
    time(
        "Memo1 Lines Count", [&] { index = memoLines.Count(); }, nothing);
    if (index != lines + 1) Fail("Count did not count every line");
    const std::u16string row = m_table.rows[0].substr(0, m_table.rows[0].size() - 2);
    time(
        "Memo1 Lines Add of one row, outside an event", [&] { memoLines.Add(row); }, cut);
    time(
        "four raw appends + processEvents + repaint",
        [&] {
            TimeShown([&] {
                for (const std::u16string& r : m_table.rows) AppendRaw(ToQString(r));
            });
        },
        cut);
    time(
        "one press (click) + processEvents + repaint", [&] { TimeShown([&] { Press(); }); }, cut);
    const QString start = m_memo.toPlainText();
    std::printf("  %-58s %9s %9.2f\n", "setPlainText of the whole text + processEvents + repaint",
                "once:", TimeShown([&] { m_memo.setPlainText(start); }).wall);
    Settle();
}

void Bench::PrintMemory(int lines) {
    std::printf(
        "Memory kept between presses at %d lines (KiB against the text in place, never pressed;\n"
        "heap in use: malloc's blocks, mapped ones included; malloc_trim before each reading)\n",
        lines);
    std::printf("%-6s %-30s %12s %12s\n", "case", "after", "heap in use", "VmRSS");
    constexpr int kPresses = 5;
    double worst = 0;
    for (const Case which : {Case::TableOnLine2, Case::SeparatorLast, Case::JapaneseLines}) {
        CaseState state(*this, which, lines, false);
        const Memory before = ReadMemory();
        const auto print = [&](const char* after, const Memory& memory) {
            std::printf("%-6s %-30s %+12.1f %+12.1f\n", CaseName(which), after,
                        (memory.heapInUse - before.heapInUse) / 1024,
                        (memory.resident - before.resident) / 1024);
        };
        Press();
        Settle();
        print("one press (4 rows added)", ReadMemory());
        state.Restore();
        print("its rows cut off", ReadMemory());
        for (int i = 0; i < kPresses; ++i) {
            Press();
            state.Check("a press");
            state.Restore();
        }
        const Memory after = ReadMemory();
        print("5 more presses, cut off", after);
        worst = std::max(worst, after.heapInUse - before.heapInUse);
        std::fflush(stdout);
    }
    const Memory now = ReadMemory();
    std::printf(
        "  absolute now: heap in use %.0f KiB, VmRSS %.0f KiB\n"
        "  kept after 5 presses, most of any case: %+.1f KiB heap in use: %s (target <= 1024 "
        "KiB)\n",
        now.heapInUse / 1024, now.resident / 1024, worst / 1024,
        worst <= 1024 * 1024 ? "ok" : "MISSED");
}

void Bench::Run() {
    // A press that fails shows the error box, modal: read it and close it, as its user would.
    QTimer boxReader;
    QObject::connect(&boxReader, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        m_handlerError = box->windowTitle().toStdString() + ": " + box->text().toStdString();
        box->done(QMessageBox::Ok);
    });
    boxReader.start(20);
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        Fail("the platform is " + QGuiApplication::platformName().toStdString() +
             ", not xcb: the figures that count are those of a window shown on an X display");
    for (int wait = 0; wait < 1000 && !(m_window.windowHandle() != nullptr &&
                                        m_window.windowHandle()->isExposed());
         ++wait) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    if (m_window.windowHandle() == nullptr || !m_window.windowHandle()->isExposed())
        Fail("the window was not exposed within 10 s");
    Settle();
    PrintHeader();
    Press();  // warms the code paths and the locale tables once
    Settle();

    if (m_options.memory) {
        PrintMemory(m_options.sizes.front());
        return;
    }
    PrintDefinitions();
    for (const int lines : m_options.sizes)
        for (const Case which : m_options.cases) PrintRow(RunCase(which, lines));
    std::printf(
        "  ratio: median press / median floor (wall time; the targets); run ratios: lowest and\n"
        "  highest of each run's press over the floor timed next to it; cpu: medians of the\n"
        "  main thread's processor time, which leaves out waiting for a core on a loaded machine\n"
        "  (and the X server's work); ICU/press: full locale comparisons in one press;\n"
        "  load: 1-minute load average after the row. %d presses and %d floors checked.\n",
        m_checkedPresses, m_checkedFloors);
    if (m_options.parts)
        PrintParts(*std::max_element(m_options.sizes.begin(), m_options.sizes.end()));
    std::fflush(stdout);
}

template <class W>
W& Found(QWidget& window) {
    W* widget = window.findChild<W*>();
    if (widget == nullptr)
        Fail(std::string("the window has no ") + W::staticMetaObject.className());
    return *widget;
}

int Main(int argc, char** argv) {
    const Options options = OptionsFrom(argc, argv);
    ui::Application->Initialize();
    ui::Application->MainFormOnTaskBar = true;
    ui::Application->CreateForm(Form1);
    if (Form1 == nullptr) Fail("the main window could not be built");
    QWidget& window = ui::qt::WindowOf(*Form1);
    QPlainTextEdit& memo = Found<QPlainTextEdit>(window);
    QAbstractButton& button = Found<QAbstractButton>(window);
    if (&memo != &ui::qt::WidgetOf(*Form1->Memo1) || &button != &ui::qt::WidgetOf(*Form1->Button1))
        Fail("the widgets found are not Memo1's and Button1's");

    std::optional<std::string> error;
    Bench bench(options, window, memo, button);
    QTimer::singleShot(0, &window, [&] {
        try {
            bench.Run();
        } catch (const std::exception& failure) {
            error = failure.what();
        }
        window.close();  // the last window: Run returns
    });
    ui::Application->Run();
    if (error) {
        std::fflush(stdout);
        std::fprintf(stderr, "PressBench: %s\n", error->c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Main(argc, argv);
    } catch (const std::exception& error) {
        std::fflush(stdout);
        std::fprintf(stderr, "PressBench: %s\n", error.what());
        return 1;
    }
}
