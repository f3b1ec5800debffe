// EditLinesTest.cpp: the lines of a real text box (an EDIT control under Wine) answer exactly as
// the in-memory line list does for the text the box holds, however the text was put there.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

using testdata::ErrorOf;
using testdata::kNeedles;
using testdata::Shown;
using testdata::TextCase;

// The shared table, made once for all tests of the program.
const std::vector<TextCase>& AllTexts() {
    static const std::vector<TextCase> texts = testdata::Texts();
    return texts;
}

// The text a box holds once the row's text is given to it or typed into it: every line break
// made CR LF.
std::u16string Given(const TextCase& row) {
    return row.paragraphs.empty() ? row.text : row.paragraphs;
}

// Typed over the whole text by the user: undoable, behind the list's back, breaks as typed.
void TypeOverAll(HWND edit, const std::u16string& text) {
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

// Every answer of the text box against the in-memory list holding the same text.
void CompareReads(const ui::TStrings& box, const ui::TextLines& list) {
    EXPECT_TRUE(box.Text() == list.Text()) << "Text " << Shown(box.Text());
    EXPECT_EQ(box.Count(), list.Count()) << "Count";
    for (int index = -1; index <= list.Count(); ++index) {
        std::u16string fromBox;
        std::u16string fromList;
        const std::string boxError = ErrorOf([&] { fromBox = box.Get(index); });
        const std::string listError = ErrorOf([&] { fromList = list.Get(index); });
        EXPECT_TRUE(fromBox == fromList && boxError == listError)
            << "Get(" << index << ") gave '" << Shown(fromBox) << "' " << boxError << ", list '"
            << Shown(fromList) << "' " << listError;
    }
    for (const std::u16string_view needle : kNeedles)
        EXPECT_EQ(box.IndexOf(needle), list.IndexOf(needle))
            << "IndexOf('" << Shown(needle) << "')";
}

// The control's own view, line by line (EM_GETLINECOUNT, EM_GETLINE), against the list's: one
// check. The control counts the empty place after a final line break (and an empty text) as a
// line.
void CompareControlView(HWND edit, const ui::TextLines& list) {
    const std::u16string text = list.Text();
    const bool emptyLastLine = text.empty() || ui::EndsWithLineBreak(text);
    const LRESULT count = SendMessageW(edit, EM_GETLINECOUNT, 0, 0) - (emptyLastLine ? 1 : 0);
    std::vector<std::string> control;
    std::vector<wchar_t> buffer;
    for (int index = 0; index < count; ++index) {
        const auto first = SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
        const auto length = static_cast<std::size_t>(
            SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(first), 0));
        buffer.assign(std::max<std::size_t>(length, 1) + 1, L'\0');
        buffer[0] = static_cast<wchar_t>(buffer.size());  // EM_GETLINE reads its room from here
        const auto copied = static_cast<std::size_t>(SendMessageW(
            edit, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data())));
        control.push_back(
            Shown(std::u16string(reinterpret_cast<const char16_t*>(buffer.data()), copied)));
    }
    std::vector<std::string> expected;
    for (int index = 0; index < list.Count(); ++index) expected.push_back(Shown(list.Get(index)));
    EXPECT_EQ(control, expected) << "the control's own lines";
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

// A form with one text box as the program has it: both scroll bars, no word wrap.
class EditLines : public testing::Test {
protected:
    static void SetUpTestSuite() { ui::Application->Initialize(); }

    void SetUp() override {
        m_form = std::make_unique<ui::TForm>(*ui::Application);
        ui::TMemo& memo = m_form->AddControl<ui::TMemo>();
        memo.SetBounds({0, 31, 314, 137});
        memo.SetScrollBars(ui::TScrollStyle::ssBoth);  // the window is made anew for these two
        memo.SetWordWrap(false);
        m_box = &memo.Lines();
        m_edit = FindEdit();
        ASSERT_NE(m_edit, nullptr) << "no edit control";
    }

    std::unique_ptr<ui::TForm> m_form;
    ui::TStrings* m_box = nullptr;
    HWND m_edit = nullptr;
};

// Put there as a whole, as the program does: every line break made CR LF.
TEST_F(EditLines, TextSetAsAWholeReadsAsTheLineList) {
    for (const TextCase& row : AllTexts()) {
        SCOPED_TRACE(row.name);
        m_box->SetText(row.text);
        CompareReads(*m_box, ui::TextLines(Given(row)));
    }
}

// The control's own lines: as the list's, for a text set through it and for one typed with
// other breaks (which the user's change has made CR LF: no lone LF the control would show as a
// break the list does not see).
TEST_F(EditLines, ControlCountsAndReadsTheLinesAsTheLineList) {
    for (const TextCase& row : AllTexts()) {
        SCOPED_TRACE(row.name);
        m_box->SetText(row.text);
        {
            SCOPED_TRACE("set through the list");
            CompareControlView(m_edit, ui::TextLines(Given(row)));
        }
        SCOPED_TRACE("typed");
        TypeOverAll(m_edit, row.text);
        CompareControlView(m_edit, ui::TextLines(Given(row)));
    }
}

// Put there by the user: typed over a selection, undoable, behind the list's back.
TEST_F(EditLines, TextTypedOverASelectionReadsAsTheLineList) {
    for (const TextCase& row : AllTexts()) {
        SCOPED_TRACE(row.name);
        m_box->SetText(u"typed over");
        TypeOverAll(m_edit, row.text);
        CompareReads(*m_box, ui::TextLines(Given(row)));
    }
}

// Appends: the text as the list has it, the caret behind it, nothing to undo; then Clear.
TEST_F(EditLines, AppendsLeaveTheCaretAtTheEndAndNothingToUndo) {
    for (const TextCase& row : AllTexts()) {
        SCOPED_TRACE(row.name);
        m_box->SetText(row.text);
        ui::TextLines list(Given(row));
        for (const std::u16string_view line : {u"new", u"", u"x\r\ny"}) {
            m_box->Add(line);
            list.Add(line);
            EXPECT_TRUE(m_box->Text() == list.Text())
                << "after Add('" << Shown(line) << "') " << Shown(m_box->Text()) << ", list "
                << Shown(list.Text());
        }
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(m_edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, end) << "a selection after appending";
        EXPECT_EQ(end, m_box->Text().size()) << "caret not behind the appended text";
        EXPECT_EQ(SendMessageW(m_edit, EM_CANUNDO, 0, 0), 0) << "an append can be undone";

        m_box->Clear();
        EXPECT_TRUE(m_box->Text().empty()) << "text left after Clear";
        EXPECT_EQ(m_box->Count(), 0) << "lines left after Clear";
    }
}

// U+0000 cannot go into the control: a clear error, and the text stays as it was.
TEST_F(EditLines, U0000IsRejectedAndTheTextKept) {
    m_box->SetText(u"kept\r\n");
    EXPECT_EQ(ErrorOf([&] { m_box->Add(std::u16string(u"a\0b", 3)); }),
              "the text box cannot hold U+0000: the line has one at position 1");
    EXPECT_TRUE(m_box->Text() == u"kept\r\n") << "text changed to " << Shown(m_box->Text());
}

}  // namespace
