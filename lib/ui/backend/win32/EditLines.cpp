// EditLines.cpp: TStrings over a multi-line EDIT control, read with as few full scans as the
// control allows (under Wine, line-by-line access walks a linked list from the top).
#include "EditLines.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "Win32Text.h"
#include "ui/Text.h"

namespace ui::win32 {
namespace {

// Read first when looking for a line near the top: about a hundred table rows, a few
// microseconds, against one full read of a long text (milliseconds).
constexpr std::size_t kHeadChars = 4096;

std::size_t TextLength(HWND edit) {
    if (edit == nullptr) return 0;
    const LRESULT length = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// Reads at most `maxChars` characters; trusts the count the control returns, not the length it
// reported before (which may be larger than what it copies).
std::u16string Read(HWND edit, std::size_t maxChars) {
    if (edit == nullptr || maxChars == 0) return {};
    std::u16string text(maxChars, u'\0');  // the terminator goes into the string's own spare
    const LRESULT copied = ::SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(maxChars + 1),
                                          reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied > 0 ? std::min(static_cast<std::size_t>(copied), maxChars) : 0);
    return text;
}

// The part of a text's beginning made of whole lines: up to and including its last CR LF.
std::u16string_view WholeLines(std::u16string_view head) {
    const std::size_t lastBreak = head.rfind(kLineBreak);
    return lastBreak == std::u16string_view::npos ? std::u16string_view()
                                                  : head.substr(0, lastBreak + kLineBreak.size());
}

// An EDIT control cannot hold U+0000: it would cut the text there without a word.
void RejectNul(std::u16string_view text, const char* what) {
    const std::size_t nul = text.find(u'\0');
    if (nul != std::u16string_view::npos) {
        throw std::invalid_argument(std::string("the text box cannot hold U+0000: ") + what +
                                    " has one at position " + std::to_string(nul));
    }
}

void ExpectLength(HWND edit, std::size_t expected, const char* what) {
    const std::size_t actual = TextLength(edit);
    if (actual != expected) {
        throw std::runtime_error(std::string("the text box did not take ") + what + ": it holds " +
                                 std::to_string(actual) + " characters, expected " +
                                 std::to_string(expected));
    }
}

}  // namespace

std::u16string ReadText(HWND edit) {
    return Read(edit, TextLength(edit));
}

std::u16string ReadTextPrefix(HWND edit, std::size_t maxChars) {
    return Read(edit, std::min(maxChars, TextLength(edit)));
}

bool EndsWithLineBreak(HWND edit) {
    if (edit == nullptr) return false;
    const LRESULT length = ::SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0);
    const LRESULT lines = ::SendMessageW(edit, EM_GETLINECOUNT, 0, 0);
    if (length < 2 || lines < 2) return false;
    // The last line starts at the end only after a line break...
    if (::SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(lines - 1), 0) != length) {
        return false;
    }
    // ...but the control may also break at a lone LF: the break must be at least two wide,
    // CR LF (or the soft break CR CR LF, which ends with CR LF too).
    const LRESULT previousStart =
        ::SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(lines - 2), 0);
    const LRESULT previousLength =
        ::SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(previousStart), 0);
    return previousStart >= 0 && length - (previousStart + previousLength) >= 2;
}

int EditLines::Count() const {
    const std::u16string text = ReadText(m_edit);
    return static_cast<int>(SplitLines(text).size());
}

std::u16string EditLines::Get(int index) const {
    if (index >= 0) {
        const std::u16string head = ReadTextPrefix(m_edit, kHeadChars);
        const std::vector<std::u16string_view> headLines =
            SplitLines(head.size() < kHeadChars ? std::u16string_view(head) : WholeLines(head));
        if (static_cast<std::size_t>(index) < headLines.size()) {
            return std::u16string(headLines[static_cast<std::size_t>(index)]);
        }
    }
    const std::u16string text = ReadText(m_edit);
    const std::vector<std::u16string_view> lines = SplitLines(text);
    if (index >= 0 && static_cast<std::size_t>(index) < lines.size()) {
        return std::u16string(lines[static_cast<std::size_t>(index)]);
    }
    return TextLines(text).Get(index);  // throws, naming the index and the count as a list does
}

int EditLines::IndexOf(std::u16string_view line) const {
    if (TextLength(m_edit) <= kHeadChars) {
        return FindLine(ReadText(m_edit), line);
    }
    // A table's separator sits near the top: look there before reading a long text whole.
    const std::u16string head = ReadTextPrefix(m_edit, kHeadChars);
    const std::u16string_view headLines = WholeLines(head);
    const int found = FindLine(headLines, line);
    if (found >= 0) return found;

    const std::u16string text = ReadText(m_edit);
    if (std::u16string_view(text).substr(0, headLines.size()) != headLines) {
        return FindLine(text, line);
    }
    // The head's lines are compared already; each line gets one comparison at most.
    const int rest = FindLine(std::u16string_view(text).substr(headLines.size()), line);
    return rest < 0 ? -1 : static_cast<int>(SplitLines(headLines).size()) + rest;
}

void EditLines::Clear() {
    ::SendMessageW(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ExpectLength(m_edit, 0, "the empty text");
}

void EditLines::Add(std::u16string_view line) {
    RejectNul(line, "the line");
    const std::size_t length = TextLength(m_edit);
    // TextToAppend decides from how the text ends; the control answers that without the text
    // being read, so it gets a stand-in that ends the same way.
    const std::u16string_view ending = length == 0                 ? std::u16string_view()
                                       : EndsWithLineBreak(m_edit) ? kLineBreak
                                                                   : u"x";
    const std::u16string insert = TextToAppend(ending, line);
    ::SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(length), static_cast<LPARAM>(length));
    ::SendMessageW(m_edit, EM_REPLACESEL, FALSE, TextParam(insert));  // FALSE: no undo record
    ExpectLength(m_edit, length + insert.size(), "the new line");
}

std::u16string EditLines::Text() const {
    return ReadText(m_edit);
}

void EditLines::SetText(std::u16string_view text) {
    RejectNul(text, "the text");
    const std::u16string copy(text);  // the control wants it NUL-terminated
    ::SendMessageW(m_edit, WM_SETTEXT, 0, TextParam(copy));
    ExpectLength(m_edit, copy.size(), "the text");
}

}  // namespace ui::win32
