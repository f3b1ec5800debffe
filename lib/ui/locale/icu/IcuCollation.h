// IcuCollation.h (ICU): the two steps of the full locale comparison, shared by the comparison
// itself and by the prepared one (PreparedLine): case folding, then the locale's collator.
#pragma once

#include <unicode/ucol.h>

#include <string>
#include <string_view>

namespace ui::detail {

/// The collator of the default locale at tertiary strength: width and accents count; spaces and
/// punctuation are not ignorable; canonically equivalent spellings are equal.
const UCollator& Collator();

/// Full case folding of `text` into `out`, which keeps its capacity between calls: a line search
/// allocates nothing per line once the buffers have grown. Returns the folded text in `out`.
std::u16string_view FoldCase(std::u16string_view text, std::u16string& out);

}  // namespace ui::detail
