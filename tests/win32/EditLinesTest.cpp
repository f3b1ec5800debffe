// EditLinesTest.cpp: the lines of a real text box (an EDIT control under Wine) answer exactly as
// the in-memory line list does for the same text, however the text was put there.
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "LineListCases.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

int g_failures = 0;

std::string Shown(std::u16string_view text) {
    std::string shown;
    for (const char c : ui::Utf16ToUtf8(text, ui::OnMalformed::Replace)) {
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    }
    return shown.size() > 70 ? shown.substr(0, 70) + "..." : shown;
}

void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++g_failures;
    std::printf("FAILED: %s\n", what.c_str());
}

template <class F>
std::string ErrorOf(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

using testdata::kNeedles;
using testdata::TextCase;
using testdata::Texts;

// Every answer of the text box against the in-memory list holding the same text.
void CompareReads(const char* name, const ui::TStrings& box, const ui::TextLines& list) {
    const std::string at = std::string(name) + ": ";
    Check(box.Text() == list.Text(), at + "Text " + Shown(box.Text()));
    Check(box.Count() == list.Count(),
          at + "Count " + std::to_string(box.Count()) + ", list " + std::to_string(list.Count()));
    for (int index = -1; index <= list.Count(); ++index) {
        std::u16string fromBox;
        std::u16string fromList;
        const std::string boxError = ErrorOf([&] { fromBox = box.Get(index); });
        const std::string listError = ErrorOf([&] { fromList = list.Get(index); });
        Check(fromBox == fromList && boxError == listError,
              at + "Get(" + std::to_string(index) + ") gave '" + Shown(fromBox) + "' " + boxError +
                  ", list '" + Shown(fromList) + "' " + listError);
    }
    for (const std::u16string& needle : kNeedles) {
        Check(box.IndexOf(needle) == list.IndexOf(needle),
              at + "IndexOf('" + Shown(needle) + "') " + std::to_string(box.IndexOf(needle)) +
                  ", list " + std::to_string(list.IndexOf(needle)));
    }
}

// The control's own view, line by line (EM_GETLINECOUNT, EM_GETLINE), against the list's. The
// control counts the empty place after a final line break (and an empty text) as a line.
void CompareControlView(const char* name, HWND edit, const ui::TextLines& list) {
    const std::string at = std::string(name) + ": control ";
    const std::u16string text = list.Text();
    const bool emptyLastLine = text.empty() || ui::EndsWithLineBreak(text);
    const LRESULT controlCount = SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    Check(controlCount - (emptyLastLine ? 1 : 0) == list.Count(),
          at + "EM_GETLINECOUNT " + std::to_string(controlCount) + ", list " +
              std::to_string(list.Count()));
    std::vector<wchar_t> buffer;
    for (int index = 0; index < list.Count() && index < controlCount; ++index) {
        const std::u16string expected = list.Get(index);
        const auto first = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
        const auto length = static_cast<std::size_t>(
            SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(first), 0));
        buffer.assign(std::max<std::size_t>(length, 1) + 1, L'\0');
        buffer[0] = static_cast<wchar_t>(buffer.size());  // EM_GETLINE reads its room from here
        const auto copied = static_cast<std::size_t>(SendMessageW(
            edit, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
        const std::u16string line(reinterpret_cast<const char16_t*>(buffer.data()), copied);
        if (line != expected) {
            Check(false, at + "EM_GETLINE(" + std::to_string(index) + ") '" + Shown(line) +
                             "', list '" + Shown(expected) + "'");
            return;  // one mismatch says enough; the rest would repeat it
        }
    }
}

BOOL CALLBACK FindEditChild(HWND child, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(child, name, 16);
    if (_wcsicmp(name, L"Edit") != 0) return TRUE;
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
}

BOOL CALLBACK FindEditIn(HWND top, LPARAM found) {
    EnumChildWindows(top, FindEditChild, found);
    return *reinterpret_cast<HWND*>(found) == nullptr;
}

// The edit control behind the memo: the only one on this thread.
HWND FindEdit() {
    HWND edit = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindEditIn, reinterpret_cast<LPARAM>(&edit));
    return edit;
}

}  // namespace

int main() {
    ui::Application->Initialize();
    ui::TForm form(*ui::Application);
    ui::TMemo& memo = form.AddControl<ui::TMemo>();
    memo.SetBounds({0, 31, 314, 137});
    memo.SetScrollBars(ui::TScrollStyle::ssBoth);  // the window is made anew for these two
    memo.SetWordWrap(false);
    ui::TStrings& box = memo.Lines();
    const HWND edit = FindEdit();
    Check(edit != nullptr, "no edit control");

    for (const TextCase& row : Texts()) {
        // Put there as a whole, as the program does.
        box.SetText(row.text);
        ui::TextLines list(row.text);
        CompareReads(row.name, box, list);
        if (!row.wineViewDiffers) CompareControlView(row.name, edit, list);

        // Put there by the user: typed over a selection, undoable, behind the list's back.
        box.SetText(u"typed over");
        const std::u16string typed = row.text;
        SendMessageW(edit, EM_SETSEL, 0, -1);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(typed.c_str()));
        CompareReads((std::string(row.name) + " (typed)").c_str(), box, list);

        // Appends: the text, the caret behind it, nothing to undo.
        box.SetText(row.text);
        for (const std::u16string_view line : {u"new", u"", u"x\r\ny"}) {
            box.Add(line);
            list.Add(line);
            Check(box.Text() == list.Text(), std::string(row.name) + ": after Add('" + Shown(line) +
                                                 "') " + Shown(box.Text()) + ", list " +
                                                 Shown(list.Text()));
        }
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        Check(start == end && end == box.Text().size(),
              std::string(row.name) + ": caret not behind the appended text");
        Check(SendMessageW(edit, EM_CANUNDO, 0, 0) == 0,
              std::string(row.name) + ": an append can be undone");

        box.Clear();
        Check(box.Text().empty() && box.Count() == 0, std::string(row.name) + ": Clear");
    }

    // U+0000 cannot go into the control: a clear error, and the text stays as it was.
    box.SetText(u"kept\r\n");
    const std::string nulError = ErrorOf([&] { box.Add(std::u16string(u"a\0b", 3)); });
    Check(nulError == "the text box cannot hold U+0000: the line has one at position 1",
          "U+0000 in Add: " + nulError);
    Check(box.Text() == u"kept\r\n", "text changed by a rejected Add");

    std::printf("%s: %d failure(s)\n", g_failures == 0 ? "passed" : "FAILED", g_failures);
    return g_failures == 0 ? 0 : 1;
}
