// EditBuffer.h: the text of a multi-line EDIT control, read in place and written at its end:
// the text primitives the core's line list is built on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <windows.h>

#include "ui/backend/Backend.h"

namespace ui::win32 {

/// The whole text of `edit`, copied.
std::u16string ReadText(HWND edit);

/// The text of a multi-line EDIT control. Keeps no copy of it: each call reads the control's
/// own buffer in place (EM_GETHANDLE), or a copy for the length of the call where the control
/// does not lend it. The control breaks lines at CR LF, as the core presents them. While no
/// control is attached (before it is created), the text is kept here instead.
class EditBuffer {
public:
    EditBuffer() = default;
    /// The control to work on; it gets the text kept so far.
    void Attach(HWND edit);
    /// The control's window is gone, and its text with it: the text starts empty here.
    void Detach() noexcept;
    /// To be called while the control is being destroyed (WM_DESTROY): once its buffer has been
    /// lent out, some systems leave freeing it to the program, so it is taken back here.
    void ReleaseBuffer() noexcept;

    std::size_t Length() const;
    /// The whole text as one piece.
    void Read(const TextReader& read) const;
    std::u16string End(std::size_t count) const;
    /// The units from `begin` up to `end` (as far as the text goes).
    std::u16string Slice(std::size_t begin, std::size_t end) const;
    void Set(std::u16string_view text);
    /// EM_REPLACESEL at the end, without an undo record; the caret ends behind the text.
    void Append(std::u16string_view text);
    /// EM_REPLACESEL over `length` units from `begin`, without an undo record.
    void Replace(std::size_t begin, std::size_t length, std::u16string_view text);

private:
    template <class Use>
    auto WithText(Use&& use) const;

    HWND m_edit = nullptr;
    mutable bool m_bufferLent = false;
    std::u16string m_kept;  // while no control is attached
};

}  // namespace ui::win32
