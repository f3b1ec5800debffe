// TitleCases.h: the title rule's table (file name -> error box caption), shared by the headless
// unit test (ICU) and the Windows test run under Wine (LCMapStringW), so both builds answer the
// same rows.
#pragma once

#include <optional>
#include <string_view>

namespace title_cases {

struct Row {
    const char* what;
    std::u16string_view fileName;
    std::u16string_view title;
    /// Set where Windows' default case mapping gives another answer than ICU's simple mapping.
    std::optional<std::u16string_view> windowsTitle = std::nullopt;
};

inline constexpr Row kRows[] = {
    {"program", u"FormatProbe.exe", u"Formatprobe"},
    {"folder dropped", u"C:\\Program Files\\Tools.x\\FormatProbe.exe", u"Formatprobe"},
    {"forward slashes", u"/opt/app/FORMATPROBE.EXE", u"Formatprobe"},
    {"from the first dot on", u"Format.Probe.exe", u"Format"},
    {"first character kept as it is", u"formatProbe.exe", u"formatprobe"},
    {"no extension", u"ABC", u"Abc"},
    {"starts with a dot", u".hidden.exe", u""},
    {"empty", u"", u""},
    {"non-ASCII letters", u"ÄÖÜ-ΣΩ-ДЖ-ＡＢ.exe", u"Äöü-σω-дж-ａｂ"},
    {"digits and signs unchanged", u"A1_B2-C3.exe", u"A1_b2-c3"},
    // One character stays one: full mapping would give "i" + U+0307. Windows' default (file
    // system) casing has no lower case for it at all; its linguistic casing gives "i".
    {"capital I with dot above", u"AİB.exe", u"Aib", u"Aİb"},
    // No context: full mapping would give the final form U+03C2 at the end of a word.
    {"capital sigma at the end of a word", u"ΟΔΟΣ.exe", u"Οδοσ"},
    {"first character a whole surrogate pair", u"\U00010400\U00010400B.exe",
     u"\U00010400\U00010428b"},
};

}  // namespace title_cases
