// EditLines.cpp: TStrings over a multi-line EDIT control, read with as few full scans as the
// control allows (under Wine, line-by-line access walks a linked list from the top).
#include "EditLines.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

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

// Copies at most `maxChars` characters into `buffer` (room for maxChars + 1) and trusts the
// count the control returns, not the length it reported before (which may be larger).
std::size_t CopyText(HWND edit, char16_t* buffer, std::size_t maxChars) {
    if (edit == nullptr || maxChars == 0) return 0;
    const LRESULT copied = ::SendMessageW(edit, WM_GETTEXT, static_cast<WPARAM>(maxChars + 1),
                                          reinterpret_cast<LPARAM>(buffer));
    return copied > 0 ? std::min(static_cast<std::size_t>(copied), maxChars) : 0;
}

// Text read for one call only. Not zero-filled first: with a long text, touching every page a
// second time costs as much as the copy itself.
class TextSnapshot {
  public:
    TextSnapshot(HWND edit, std::size_t maxChars)
        : m_data(std::make_unique_for_overwrite<char16_t[]>(maxChars + 1)),
          m_size(CopyText(edit, m_data.get(), maxChars)) {}
    std::u16string_view View() const noexcept { return {m_data.get(), m_size}; }

  private:
    std::unique_ptr<char16_t[]> m_data;
    std::size_t m_size;
};

// Line `index` of `text` as SplitLines counts lines, or nothing past the last one.
std::optional<std::u16string_view> NthLine(std::u16string_view text, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t lineBreak = text.find(kLineBreak, start);
        if (lineBreak == std::u16string_view::npos) return std::nullopt;
        start = lineBreak + kLineBreak.size();
    }
    if (start >= text.size()) return std::nullopt;  // the empty place after a final line break
    const std::size_t end = text.find(kLineBreak, start);
    return text.substr(start, end == std::u16string_view::npos ? end : end - start);
}

std::size_t LineCount(std::u16string_view text) {
    std::size_t count = 0;
    std::size_t start = 0;
    for (std::size_t lineBreak = text.find(kLineBreak); lineBreak != std::u16string_view::npos;
         lineBreak = text.find(kLineBreak, start)) {
        ++count;
        start = lineBreak + kLineBreak.size();
    }
    return start < text.size() ? count + 1 : count;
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
    std::u16string text(TextLength(edit), u'\0');  // the terminator goes into the string's spare
    text.resize(CopyText(edit, text.data(), text.size()));
    return text;
}

bool TextEndsWithLineBreak(HWND edit) {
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
    const TextSnapshot text(m_edit, TextLength(m_edit));
    return static_cast<int>(LineCount(text.View()));
}

std::u16string EditLines::Get(int index) const {
    if (index >= 0) {
        const std::size_t wanted = static_cast<std::size_t>(index);
        const std::size_t length = TextLength(m_edit);
        if (length > kHeadChars) {
            // Near the top: the head's whole lines will do.
            const TextSnapshot head(m_edit, kHeadChars);
            if (const auto line = NthLine(WholeLines(head.View()), wanted)) {
                return std::u16string(*line);
            }
        }
        const TextSnapshot text(m_edit, TextLength(m_edit));
        if (const auto line = NthLine(text.View(), wanted)) return std::u16string(*line);
    }
    return TextLines(Text()).Get(index);  // throws, naming the index and the count as a list does
}

int EditLines::IndexOf(std::u16string_view line) const {
    const std::size_t length = TextLength(m_edit);
    if (length <= kHeadChars) {
        return FindLine(TextSnapshot(m_edit, length).View(), line);
    }
    // A table's separator sits near the top: look there before reading a long text whole.
    const TextSnapshot head(m_edit, kHeadChars);
    const std::u16string_view headLines = WholeLines(head.View());
    const int found = FindLine(headLines, line);
    if (found >= 0) return found;

    const TextSnapshot text(m_edit, TextLength(m_edit));
    if (text.View().substr(0, headLines.size()) != headLines) {
        return FindLine(text.View(), line);  // not the text the head came from
    }
    // The head's lines are compared already: each line gets one comparison at most.
    const int rest = FindLine(text.View().substr(headLines.size()), line);
    return rest < 0 ? -1 : static_cast<int>(LineCount(headLines)) + rest;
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
    const std::u16string_view ending = length == 0                     ? std::u16string_view()
                                       : TextEndsWithLineBreak(m_edit) ? kLineBreak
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
