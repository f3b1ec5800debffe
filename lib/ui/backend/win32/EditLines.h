// EditLines.h: the lines of a multi-line EDIT control as a TStrings, read from the control on
// every call so that they always match what the user sees and has typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <windows.h>

#include "ui/Strings.h"

namespace ui::win32 {

/// The whole text of `edit`, copied.
std::u16string ReadText(HWND edit);

/// Line list over a multi-line EDIT control. Answers as TextLines does for the same text: lines
/// end at CR LF only, an empty place after a final line break is not a line. Keeps no copy of
/// the text: each call reads the control's own buffer in place (EM_GETHANDLE), or a copy for
/// the length of the call where the control does not lend it.
class EditLines final : public TStrings {
public:
    EditLines() = default;
    /// The control to work on; nullptr once its window is gone.
    void Attach(HWND edit) noexcept;
    /// To be called while the control is being destroyed (WM_DESTROY): once its buffer has been
    /// lent out, some systems leave freeing it to the program, so it is taken back here.
    void ReleaseBuffer() noexcept;

    int Count() const override;
    std::u16string Get(int index) const override;
    int IndexOf(std::u16string_view line) const override;
    void Clear() override;
    void Add(std::u16string_view line) override;
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;

private:
    template <class Use>
    auto WithText(Use&& use) const;

    HWND m_edit = nullptr;
    mutable bool m_bufferLent = false;
};

}  // namespace ui::win32
