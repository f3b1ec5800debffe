// FormatDisp.cpp: the result table: heading with ruler, separator of dashes, one row per call.
#include "FormatDisp.h"

#include <string>

#include "ui/Format.h"

namespace {

// Builds a two-column text table in a line list, using the separator line itself as the mark that
// the table is started, so nothing is remembered between calls.
constexpr std::u16string_view kColumnTemplate = u"%-15s%-20s";
constexpr std::u16string_view kHeadingLabel = u"format text";
constexpr std::u16string_view kRulerPiece = u"1234567890";
constexpr int kRulerCount = 2;
constexpr std::u16string_view kSeparatorChar = u"-";
// The two column widths added, 15 + 20 = 35; the ruler, 2 x 10 characters, fills the second.
constexpr int kSeparatorCount = 35;

}  // namespace

void AddFormatResult(ui::TStrings& Memo, std::u16string_view FormatText,
                     std::u16string_view ResultText) {
    const std::u16string separator = ui::Repeat(kSeparatorChar, kSeparatorCount);
    if (Memo.IndexOf(separator) < 0) {
        Memo.Clear();
        const std::u16string ruler = ui::Repeat(kRulerPiece, kRulerCount);
        Memo.Add(ui::Format(kColumnTemplate, {kHeadingLabel, ruler}));
        Memo.Add(separator);
    }
    Memo.Add(ui::Format(kColumnTemplate, {FormatText, ResultText}));
}
