// EditBuffer.cpp: the text of a multi-line EDIT control. Reads the control's own buffer in
// place: a copy of a long text costs more than searching it (fresh memory for every copy), and
// line-by-line messages walk the control's line list from the top each time (O(N^2) in all).
#include "EditBuffer.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "Win32Text.h"

namespace ui::win32 {
namespace {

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

// The control's text buffer, lent for one call. The control must get no message while it is
// locked, so only pure text work happens in between.
class BorrowedText {
public:
    BorrowedText(HWND edit, bool& lent) {
        if (edit == nullptr) return;
        m_length = TextLength(edit);
        m_buffer = reinterpret_cast<HLOCAL>(::SendMessageW(edit, EM_GETHANDLE, 0, 0));
        if (m_buffer == nullptr) return;
        lent = true;
        m_text = static_cast<const char16_t*>(::LocalLock(m_buffer));
        // Trust the buffer only when it holds the whole text and its terminator.
        if (m_text != nullptr &&
            (::LocalSize(m_buffer) < (m_length + 1) * sizeof(char16_t) || m_text[m_length] != 0)) {
            ::LocalUnlock(m_buffer);
            m_text = nullptr;
        }
    }
    BorrowedText(const BorrowedText&) = delete;
    BorrowedText& operator=(const BorrowedText&) = delete;
    ~BorrowedText() {
        if (m_text != nullptr) ::LocalUnlock(m_buffer);
    }

    bool Valid() const noexcept { return m_text != nullptr; }
    std::u16string_view View() const noexcept { return {m_text, m_length}; }

private:
    HLOCAL m_buffer = nullptr;
    const char16_t* m_text = nullptr;
    std::size_t m_length = 0;
};

// A copy for one call where the buffer cannot be borrowed. Not zero-filled first: touching a
// long buffer twice costs as much as the copy itself.
class CopiedText {
public:
    explicit CopiedText(HWND edit)
        : m_size(TextLength(edit)),
          m_data(std::make_unique_for_overwrite<char16_t[]>(m_size + 1)),
          m_copied(CopyText(edit, m_data.get(), m_size)) {}
    std::u16string_view View() const noexcept { return {m_data.get(), m_copied}; }

private:
    std::size_t m_size;
    std::unique_ptr<char16_t[]> m_data;
    std::size_t m_copied;
};

}  // namespace

std::u16string ReadText(HWND edit) {
    std::u16string text(TextLength(edit), u'\0');  // the terminator goes into the string's spare
    text.resize(CopyText(edit, text.data(), text.size()));
    return text;
}

void EditBuffer::Attach(HWND edit) {
    m_edit = edit;
    m_bufferLent = false;
    if (!m_kept.empty()) Set(m_kept);
    m_kept = std::u16string();
}

void EditBuffer::Detach() noexcept {
    m_edit = nullptr;
    m_bufferLent = false;
    m_kept.clear();
}

void EditBuffer::ReleaseBuffer() noexcept {
    if (m_edit == nullptr || !m_bufferLent) return;
    m_bufferLent = false;
    // The documented hand-over: give the control a new (empty) buffer, then free the old one.
    const HLOCAL empty = ::LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, sizeof(char16_t));
    const auto old = reinterpret_cast<HLOCAL>(::SendMessageW(m_edit, EM_GETHANDLE, 0, 0));
    if (empty == nullptr || old == nullptr) {
        if (empty != nullptr) ::LocalFree(empty);
        return;
    }
    ::SendMessageW(m_edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(empty), 0);
    ::LocalFree(old);
}

template <class Use>
auto EditBuffer::WithText(Use&& use) const {
    if (m_edit == nullptr) return use(std::u16string_view(m_kept));
    const BorrowedText borrowed(m_edit, m_bufferLent);
    if (borrowed.Valid()) return use(borrowed.View());
    const CopiedText copied(m_edit);
    return use(copied.View());
}

std::size_t EditBuffer::Length() const {
    return m_edit != nullptr ? TextLength(m_edit) : m_kept.size();
}

void EditBuffer::Read(const TextReader& read) const {
    WithText([&read](std::u16string_view text) {
        if (!text.empty()) read(text);
    });
}

std::u16string EditBuffer::End(std::size_t count) const {
    return WithText([count](std::u16string_view text) {
        return std::u16string(text.substr(text.size() - std::min(text.size(), count)));
    });
}

std::u16string EditBuffer::Slice(std::size_t begin, std::size_t end) const {
    return WithText([begin, end](std::u16string_view text) {
        const std::size_t from = std::min(begin, text.size());
        const std::size_t to = std::max(from, std::min(end, text.size()));
        return std::u16string(text.substr(from, to - from));
    });
}

void EditBuffer::Set(std::u16string_view text) {
    if (m_edit == nullptr) {
        m_kept = text;
        return;
    }
    const std::u16string copy(text);  // the control wants it NUL-terminated
    ::SendMessageW(m_edit, WM_SETTEXT, 0, TextParam(copy));
}

void EditBuffer::Append(std::u16string_view text) {
    if (m_edit == nullptr) {
        m_kept += text;
        return;
    }
    const std::u16string insert(text);
    const auto length = static_cast<WPARAM>(TextLength(m_edit));
    ::SendMessageW(m_edit, EM_SETSEL, length, static_cast<LPARAM>(length));
    ::SendMessageW(m_edit, EM_REPLACESEL, FALSE, TextParam(insert));  // FALSE: no undo record
}

void EditBuffer::Replace(std::size_t begin, std::size_t length, std::u16string_view text) {
    if (m_edit == nullptr) {
        m_kept.replace(begin, length, text);
        return;
    }
    const std::u16string insert(text);
    ::SendMessageW(m_edit, EM_SETSEL, static_cast<WPARAM>(begin),
                   static_cast<LPARAM>(begin + length));
    ::SendMessageW(m_edit, EM_REPLACESEL, FALSE, TextParam(insert));  // FALSE: no undo record
}

}  // namespace ui::win32
