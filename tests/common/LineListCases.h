// LineListCases.h: texts a user can leave in a text box and lines to look for in them: the table
// every real text box's line list is checked against the in-memory list (ui::TextLines) with.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "ExpectedTable.h"
#include "ui/Text.h"

namespace testdata {

/// `text` on one short line for a failure message: breaks made visible, long texts cut.
inline std::string Shown(std::u16string_view text) {
    std::string shown;
    for (const char c : ui::Utf16ToUtf8(text, ui::OnMalformed::Replace)) {
        shown += c == '\r'   ? std::string("\\r")
                 : c == '\n' ? std::string("\\n")
                             : std::string(1, c);
    }
    return shown.size() > 70 ? shown.substr(0, 70) + "..." : shown;
}

/// The message of what `call` throws, or "(no error)": a box's error compared with the list's.
template <class F>
std::string ErrorOf(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

inline std::u16string Rows(int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += expected_table::Line(expected_table::kRows[0]);
    return text;
}

inline const std::u16string kSeparator(expected_table::kSeparator);

struct TextCase {
    const char* name;
    std::u16string text;
    // The text every box holds once the user puts `text` in, or the program gives it: every
    // break (a lone CR or LF, U+2028) made CR LF. Empty where it holds `text` itself.
    std::u16string paragraphs = {};
};

// Texts a user can leave in the box: odd line breaks, no final break, long texts whose
// separator sits near the top, at the end, or nowhere.
inline std::vector<TextCase> Texts() {
    std::vector<TextCase> texts = {
        {"empty", u""},
        {"start text", u"Memo1\r\n"},
        {"no final line break", u"abc"},
        {"empty last line", u"a\r\n\r\n"},
        {"only a line break", u"\r\n"},
        {"lone LF inside", u"a\nb", u"a\r\nb"},
        {"ends with lone LF", u"a\n", u"a\r\n"},
        {"lone CR", u"a\rb\r", u"a\r\nb\r\n"},
        {"CR CR LF", u"a\r\r\nb", u"a\r\n\r\nb"},
        {"LF then CR LF", u"a\n\r\n", u"a\r\n\r\n"},
        {"CR LF then LF", u"a\r\n\n", u"a\r\n\r\n"},
        // U+2028 LINE SEPARATOR: a paragraph box shows it as a break inside the paragraph, so
        // it must break the line there too; behind the separator line it hides a table.
        {"U+2028 inside", u"a\u2028b", u"a\r\nb"},
        {"U+2028 at the end", u"a\u2028", u"a\r\n"},
        {"U+2028 then CR LF", u"a\u2028\r\nb", u"a\r\n\r\nb"},
        {"separator, U+2028, more", u"notes\r\n" + kSeparator + u"\u2028x\r\n",
         u"notes\r\n" + kSeparator + u"\r\nx\r\n"},
        {"separator first, no final break", kSeparator + u"\r\nx"},
        {"separator with soft hyphen", kSeparator + u"\u00AD\r\n"},
        {"case variants", u"ABC\r\nabc\r\n"},
        {"long, separator on line 2", u"h\r\n" + kSeparator + u"\r\n" + Rows(3000)},
        {"long, separator last, no break", Rows(3000) + kSeparator},
        {"long, separator last", Rows(3000) + kSeparator + u"\r\n"},
        {"long, no separator", Rows(3000)},
        // A line longer than the pieces a control may be read in, below many short ones.
        {"line of 40000 below many", Rows(40) + std::u16string(40000, u'x') + u"\r\n" + kSeparator},
    };
    // A line break across the place where a partial read would stop.
    const struct {
        const char* name;
        std::size_t before;
    } kNearBoundary[] = {
        {"line break at 4094", 4094}, {"line break at 4095", 4095}, {"line break at 4096", 4096}};
    for (const auto& row : kNearBoundary) {
        texts.push_back({row.name, std::u16string(row.before, u'x') + u"\r\n" + kSeparator +
                                       u"\r\n" + Rows(10)});
    }
    return texts;
}

inline const std::vector<std::u16string> kNeedles = {kSeparator,
                                                     u"",
                                                     u"abc",
                                                     u"Memo1",
                                                     u"MEMO1",
                                                     u"x",
                                                     u"a",
                                                     u"b",
                                                     u"a\r",
                                                     u"h",
                                                     std::u16string(expected_table::kRows[0])};

}  // namespace testdata
