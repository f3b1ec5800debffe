// PressViewTest.cpp: a press of the real button, handled as one event whose rows reach the text
// box together, leaves the text box exactly as writing the rows one by one does: the text, the
// caret and selection, undo, the modified flag, the first visible line and both scroll bars,
// whatever state the user left it in.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "ExpectedTable.h"
#include "Unit1.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Strings.h"

namespace {

// One test drives two like-configured text boxes with the same rows by two routes and demands the
// same visible and editing state. A click sent to the form runs ProbeFormats on the first memo's
// own line list; RowByRow then takes the same ProbeFormats calls and turns each Add into its own
// messages to the second box. Before that, Prepare puts both boxes into the state of one case.
// ReadView takes a snapshot of each box right after the press and again after Settle has let the
// windows paint, and operator== decides.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "mingw-w64: wchar_t is UTF-16");

// Takes a string rather than a view because the messages fed from it read up to the terminating
// null.
const wchar_t* W(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// WM_GETTEXTLENGTH leaves out the terminator while WM_GETTEXT counts it in the room it is given,
// hence size + 1; the null lands on the string's own terminator. The length may come out larger
// than what is copied, so the copied count has the last word.
std::u16string ReadText(HWND edit) {
    std::u16string text(static_cast<std::size_t>(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0)),
                        u'\0');
    const LRESULT copied =
        SendMessageW(edit, WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

// The line list as it wrote before rows were held for the end of an event: every call a
// message of its own, each row one append.
class RowByRow final : public ui::TStrings {
public:
    explicit RowByRow(HWND edit) : m_edit(edit) {}
    // Nothing is cached: each question reads the whole text from the control again, so the answers
    // also hold after Prepare has changed the box directly.
    int Count() const override { return ui::CountLines(ReadText(m_edit)); }
    std::u16string Get(int index) const override { return ui::LineOf(ReadText(m_edit), index); }
    int IndexOf(std::u16string_view line) const override {
        return ui::FindLine(ReadText(m_edit), line);
    }
    void Clear() override { SetText(u""); }
    void Add(std::u16string_view line) override {
        // Worked out from the text as it stands before this row, so it must come ahead of the
        // insertion.
        const std::u16string insert = ui::TextToAppend(ReadText(m_edit), line);
        const auto end = static_cast<WPARAM>(SendMessageW(m_edit, WM_GETTEXTLENGTH, 0, 0));
        // An empty selection at the end turns EM_REPLACESEL into an append; with a selection left
        // by the user it would overwrite that text instead. FALSE keeps the insertion from being
        // undoable.
        SendMessageW(m_edit, EM_SETSEL, end, static_cast<LPARAM>(end));
        SendMessageW(m_edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(W(insert)));
    }
    std::u16string Text() const override { return ReadText(m_edit); }
    void SetText(std::u16string_view text) override {
        // The view need not be terminated, so the message gets a copy that is.
        const std::u16string terminated(text);
        SendMessageW(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(terminated)));
    }

private:
    HWND m_edit;
};

struct View {
    std::u16string text;
    DWORD selStart = 0;
    DWORD selEnd = 0;
    LRESULT canUndo = 0;
    LRESULT modified = 0;
    LRESULT firstVisible = 0;
    LRESULT caretPos = 0;
    SCROLLINFO vertical{};
    SCROLLINFO horizontal{};
};

View ReadView(HWND edit) {
    View view;
    view.text = ReadText(edit);
    // The positions are taken through pointers because the packed return value has only 16 bits
    // for each: 3000 lines of 35 letters plus CR LF are 111000 units, past 65535.
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&view.selStart),
                 reinterpret_cast<LPARAM>(&view.selEnd));
    view.canUndo = SendMessageW(edit, EM_CANUNDO, 0, 0);
    view.modified = SendMessageW(edit, EM_GETMODIFY, 0, 0);
    view.firstVisible = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    // Where the index is at the end of the text the control may answer -1 instead of a point; that
    // is kept as it is and compared like any other value.
    view.caretPos = SendMessageW(edit, EM_POSFROMCHAR, view.selEnd, 0);
    for (auto [bar, info] : {std::pair{SB_VERT, &view.vertical}, {SB_HORZ, &view.horizontal}}) {
        info->cbSize = sizeof(SCROLLINFO);
        info->fMask = SIF_ALL;
        // A box without this bar gets an all-zero record, so two boxes lacking it compare equal.
        if (GetScrollInfo(edit, bar, info) == FALSE) *info = SCROLLINFO{};
    }
    return view;
}

std::string Describe(const View& view) {
    char text[320];
    // The caret coordinates go through short because a caret scrolled out of view can have
    // negative ones: 0xFFF6 prints as -10, not 65526.
    std::snprintf(text, sizeof text,
                  "%zu units; sel %lu-%lu undo %d modified %d first line %d caret at %d,%d; "
                  "vertical %d..%d page %u pos %d; horizontal %d..%d page %u pos %d",
                  view.text.size(), view.selStart, view.selEnd, static_cast<int>(view.canUndo),
                  static_cast<int>(view.modified), static_cast<int>(view.firstVisible),
                  static_cast<short>(LOWORD(view.caretPos)),
                  static_cast<short>(HIWORD(view.caretPos)), view.vertical.nMin, view.vertical.nMax,
                  view.vertical.nPage, view.vertical.nPos, view.horizontal.nMin,
                  view.horizontal.nMax, view.horizontal.nPage, view.horizontal.nPos);
    return text;
}

// Compares range, page and position only; nTrackPos matters just while the user drags the thumb.
bool SameBar(const SCROLLINFO& a, const SCROLLINFO& b) {
    return a.nMin == b.nMin && a.nMax == b.nMax && a.nPage == b.nPage && a.nPos == b.nPos;
}

// A field added to View has to be added here too, or a difference in it goes unnoticed, and to
// Describe, or the failure message will not show it.
bool operator==(const View& a, const View& b) {
    return a.text == b.text && a.selStart == b.selStart && a.selEnd == b.selEnd &&
           a.canUndo == b.canUndo && a.modified == b.modified && a.firstVisible == b.firstVisible &&
           a.caretPos == b.caretPos && SameBar(a.vertical, b.vertical) &&
           SameBar(a.horizontal, b.horizontal);
}

// Lets the windows paint, as the event loop would between two events.
void Settle(HWND form) {
    // The null window handle takes messages for all windows of this thread, the text boxes
    // included. Handling one message can cause others, so the queue is drained in three rounds
    // with a short pause after each.
    MSG message;
    for (int round = 0; round < 3; ++round) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        UpdateWindow(form);
        Sleep(5);
    }
}

// The last line gets its CR LF too, so a text appended to the result starts on a line of its own.
// Lines(u"row", 40) is 40 times 5, or 200 units.
std::u16string Lines(std::u16string_view line, int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text.append(line).append(u"\r\n");
    return text;
}

const std::u16string kSeparator(expected_table::kSeparator);
const std::u16string kTable = expected_table::Top();

// What the user did to the text box before pressing.
enum class Before {
    Nothing,
    CaretAtStart,
    SelectionInside,
    ScrolledToTop,
    ScrolledSideways,
    Typed
};

struct Case {
    const char* name;
    std::u16string text;
    Before before;
};

std::vector<Case> Cases() {
    // Without word wrap, 200 letters on one line run far past the 314 pixel box, which gives the
    // view room to move sideways.
    const std::u16string wide = std::u16string(200, u'w') + u"\r\n";
    return {
        {"empty", u"", Before::Nothing},
        {"start text", u"Memo1", Before::Nothing},
        {"table", kTable + Lines(u"%d             12345", 8), Before::Nothing},
        {"table, caret at the start", kTable + Lines(u"row", 40), Before::CaretAtStart},
        {"table, selection inside", kTable + Lines(u"row", 40), Before::SelectionInside},
        {"table, view at the top", kTable + Lines(u"row", 3000), Before::ScrolledToTop},
        {"wide line, view scrolled sideways", kTable + wide + Lines(u"row", 20),
         Before::ScrolledSideways},
        {"typed text (undoable) then the separator", u"typed\r\n" + kSeparator, Before::Typed},
        {"no separator, many lines", Lines(u"abcdefghijklmnopqrstuvwxyzabcdefghi", 3000),
         Before::Nothing},
        {"no separator, scrolled sideways", wide + Lines(u"abc", 50), Before::ScrolledSideways},
        {"separator last, no final line break", Lines(u"user line", 30) + kSeparator,
         Before::Nothing},
        {"Japanese lines, separator last",
         Lines(u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0", 500) + kSeparator + u"\r\n",
         Before::Nothing},
    };
}

void Prepare(HWND edit, const Case& c) {
    const std::u16string terminated(c.text);
    // Comes before the switch: setting the text replaces what the last case left, and would also
    // discard a selection or scroll position made earlier.
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(W(terminated)));
    const auto length = static_cast<WPARAM>(c.text.size());
    switch (c.before) {
        case Before::Nothing:
            break;
        case Before::CaretAtStart:
            SendMessageW(edit, EM_SETSEL, 0, 0);
            break;
        case Before::SelectionInside:
            // The cases using this append 200 units of rows to the table, so both ends lie inside
            // the text.
            SendMessageW(edit, EM_SETSEL, 40, 60);
            break;
        case Before::ScrolledToTop:
            // The caret goes to the end first, then SB_TOP moves the view alone. That leaves the
            // caret far below the visible lines, a state that setting the selection by itself
            // would not give.
            SendMessageW(edit, EM_SETSEL, length, static_cast<LPARAM>(length));
            SendMessageW(edit, EM_SCROLLCARET, 0, 0);
            SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
            break;
        case Before::ScrolledSideways:
            // Where the wide line comes first, position 150 is inside its 200 letters, so bringing
            // the caret into view has to scroll right.
            SendMessageW(edit, EM_SETSEL, 150, 150);
            SendMessageW(edit, EM_SCROLLCARET, 0, 0);
            break;
        case Before::Typed:
            SendMessageW(edit, EM_SETSEL, 0, 0);
            // TRUE makes this insertion undoable, as typing is, so the box enters the press with
            // something to undo.
            SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"more "));
            break;
    }
}

// ---- finding the windows the core created

struct Found {
    HWND form = nullptr;
    HWND button = nullptr;
    std::vector<HWND> edits;
};

// Returns TRUE throughout, since stopping at the first match would miss the second text box. The
// class name is compared without regard to case because the system may report "Edit" or "EDIT".
BOOL CALLBACK FindChild(HWND child, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Edit") == 0) found->edits.push_back(child);
    if (_wcsicmp(name, L"Button") == 0) found->button = child;
    return TRUE;
}

BOOL CALLBACK FindForm(HWND top, LPARAM data) {
    auto* found = reinterpret_cast<Found*>(data);
    wchar_t name[32] = {};
    GetClassNameW(top, name, 32);
    // TRUE moves on to the thread's next top-level window; once the form is found and its children
    // are collected, FALSE ends the search.
    if (std::wstring_view(name) != L"UiFormWindow") return TRUE;
    found->form = top;
    EnumChildWindows(top, FindChild, data);
    return FALSE;
}

TEST(PressView, PressLeavesTheTextBoxAsRowByRowWriting) {
    ui::Application->Initialize();
    ui::TForm form(*ui::Application);
    // Two text boxes as the program's: same font, size, scroll bars; the first is pressed into,
    // the second written row by row.
    ui::TFont font;
    font.Name = u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF";
    font.Charset = ui::TFontCharset::ShiftJis;
    font.Height = -15;
    ui::TMemo* memos[2] = {&form.AddControl<ui::TMemo>(), &form.AddControl<ui::TMemo>()};
    for (int i = 0; i < 2; ++i) {
        // The boxes start at 0 and 320 and are 314 wide, so they stand side by side with a gap of
        // 6 and end at 634, within the 680 given to the form below.
        memos[i]->SetBounds({320 * i, 31, 314, 137});
        memos[i]->SetParentFont(false);
        memos[i]->SetFont(font);
        memos[i]->SetScrollBars(ui::TScrollStyle::ssBoth);
        memos[i]->SetWordWrap(false);
    }
    ui::TButton& button = form.AddControl<ui::TButton>();
    button.SetBounds({6, 4, 75, 25});
    button.OnClick = [&](ui::TObject*) { ProbeFormats(memos[0]->Lines()); };

    Found found;
    // The handles are looked up only after the memos are set up, because changing scroll bars or
    // word wrap makes the edit window anew and an earlier handle would be stale.
    EnumThreadWindows(GetCurrentThreadId(), FindForm, reinterpret_cast<LPARAM>(&found));
    ASSERT_TRUE(found.form != nullptr && found.button != nullptr && found.edits.size() == 2)
        << "the form, its button or its two text boxes not found";
    SetWindowPos(found.form, nullptr, 0, 0, 680, 220, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(found.form, SW_SHOWNORMAL);
    Settle(found.form);
    // Which edit is which: the first memo's lines write into its own.
    memos[0]->Lines().SetText(u"first");
    // The enumeration order is not relied on: only the first memo has been given "first", so the
    // edit holding it is the one the button writes to.
    const HWND pressed = ReadText(found.edits[0]) == u"first" ? found.edits[0] : found.edits[1];
    const HWND rowByRow = pressed == found.edits[0] ? found.edits[1] : found.edits[0];
    RowByRow reference(rowByRow);

    // WM_COMMAND carries the control's id in the low word and the notification code in the high
    // word, as a real button sends it to its parent.
    const auto id = static_cast<WORD>(GetDlgCtrlID(found.button));
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Twice: from the case's state, and once more on top of the first press.
        Prepare(pressed, c);
        Prepare(rowByRow, c);
        Settle(found.form);
        for (int press = 1; press <= 2; ++press) {
            // SendMessageW returns only after the form has handled the click, so the snapshot that
            // follows sees the box as the event left it.
            SendMessageW(found.form, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(found.button));
            // The same function produces the rows for both boxes, so the way of writing them is
            // what the comparison tests.
            ProbeFormats(reference);
            // On a match the windows are settled and the loop goes round: the first pass compares
            // before painting, the second after it. The second pass settles as well, so the next
            // press starts from painted windows.
            for (const char* when : {"at once", "once painted"}) {
                const View got = ReadView(pressed);
                const View expected = ReadView(rowByRow);
                if (got == expected) {
                    Settle(found.form);
                    continue;
                }
                ADD_FAILURE() << c.name << ", press " << press << ", " << when
                              << ":\n  pressed     " << Describe(got) << "\n  row by row  "
                              << Describe(expected);
                // Leaves only the loop over the two moments; the failure is not fatal, so the next
                // press and the remaining cases still run.
                break;
            }
        }
    }
}

}  // namespace
