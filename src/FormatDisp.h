// FormatDisp.h: writes one row of the result table into a text box's lines.
#pragma once

#include <string_view>

#include "ui/Strings.h"

/// Appends the row FormatText | ResultText to Memo. When no line equals the separator, the
/// lines are emptied first and a heading and the separator are written.
void AddFormatResult(ui::TStrings& Memo, std::u16string_view FormatText,
                     std::u16string_view ResultText);
