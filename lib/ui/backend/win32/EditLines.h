// EditLines.h: the lines of a multi-line EDIT control as a TStrings, read from the control on
// every call so that they always match what the user sees and has typed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <windows.h>

#include "ui/Strings.h"

namespace ui::win32 {

/// The whole text of `edit`.
std::u16string ReadText(HWND edit);
/// True when the text of `edit` ends with CR LF, asked of the control without reading the text.
bool TextEndsWithLineBreak(HWND edit);

/// Line list over an EDIT control. Answers as TextLines does for the same text: lines end at
/// CR LF only, an empty place after a final line break is not a line. Keeps no copy of the text.
class EditLines final : public TStrings {
  public:
    EditLines() = default;
    /// The control to work on; nullptr once its window is gone.
    void Attach(HWND edit) noexcept { m_edit = edit; }

    int Count() const override;
    std::u16string Get(int index) const override;
    int IndexOf(std::u16string_view line) const override;
    void Clear() override;
    void Add(std::u16string_view line) override;
    std::u16string Text() const override;
    void SetText(std::u16string_view text) override;

  private:
    HWND m_edit = nullptr;
};

}  // namespace ui::win32
