// LineCompareCases.h: lines to look for wanted lines among, shared by the test of the prepared
// locale comparison on each platform (ICU on Linux, CompareStringW under Wine): each platform's
// answers come from its own comparison, never from this table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace compare_cases {

inline const std::u16string kSeparator(35, u'-');

struct Row {
    std::string what;
    std::u16string line;
    std::u16string wanted = kSeparator;
};

inline std::u16string Times(std::u16string_view piece, int count) {
    std::u16string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

// The separator with `piece` at its start, in its middle and at its end.
inline std::vector<Row> AroundSeparator(const std::string& what, std::u16string_view piece) {
    const std::u16string half = kSeparator.substr(0, 17);
    const std::u16string rest = kSeparator.substr(17);
    return {
        {what + " first", std::u16string(piece) + kSeparator},
        {what + " inside", half + std::u16string(piece) + rest},
        {what + " last", kSeparator + std::u16string(piece)},
    };
}

inline std::vector<Row> Rows() {
    std::vector<Row> rows = {
        {"the separator", kSeparator},
        {"one dash short", kSeparator.substr(1)},
        {"one dash more", kSeparator + u"-"},
        {"empty line", u""},
        // Dash look-alikes, whole lines of them and one among dashes.
        {"small hyphen-minus U+FE63", Times(u"\uFE63", 35)},
        {"small hyphen-minus once", kSeparator.substr(1) + u"\uFE63"},
        {"full-width hyphen-minus U+FF0D", Times(u"\uFF0D", 35)},
        {"hyphen U+2010", Times(u"\u2010", 35)},
        {"non-breaking hyphen U+2011", Times(u"\u2011", 35)},
        {"figure dash U+2012", Times(u"\u2012", 35)},
        {"en dash U+2013", Times(u"\u2013", 35)},
        {"em dash U+2014", Times(u"\u2014", 35)},
        {"horizontal bar U+2015", Times(u"\u2015", 35)},
        {"minus sign U+2212", Times(u"\u2212", 35)},
        {"small em dash U+FE58", Times(u"\uFE58", 35)},
        {"box drawing light horizontal U+2500", Times(u"\u2500", 35)},
        {"katakana prolonged sound mark U+30FC", Times(u"\u30FC", 35)},
        {"half-width prolonged sound mark U+FF70", Times(u"\uFF70", 35)},
        {"Armenian hyphen U+058A", Times(u"\u058A", 35)},
        {"Hebrew maqaf U+05BE", Times(u"\u05BE", 35)},
        {"Mongolian todo hyphen U+1806", Times(u"\u1806", 35)},
        {"Arabic tatweel U+0640", Times(u"\u0640", 35)},
        {"apostrophe", Times(u"'", 35)},
        {"dashes and apostrophes", Times(u"-'", 17) + u"-"},
        // Width and case: a dash has neither, letters have both.
        {"full-width letters against ASCII", u"\uFF41\uFF42\uFF43", u"abc"},
        {"capitals against small letters", u"ABC", u"abc"},
        {"Kelvin sign against K", u"\u212A", u"k"},
        {"half-width katakana against full-width", u"\uFF76\uFF85", u"\u30AB\u30CA"},
        {"katakana against hiragana", u"\u30AB\u30CA", u"\u304B\u306A"},
        // Combining marks: alone, on a dash, and composed against decomposed.
        {"combining acute on the last dash", kSeparator + u"\u0301"},
        {"combining acute alone", u"\u0301", u""},
        {"combining voiced mark on a dash", kSeparator + u"\u3099"},
        {"precomposed against decomposed", u"\u00E9t\u00E9", u"e\u0301te\u0301"},
        {"decomposed against precomposed", u"e\u0301te\u0301", u"\u00E9t\u00E9"},
        {"accent counts", u"ete", u"\u00E9t\u00E9"},
        {"letter then combining marks", u"e\u0301\u0323", u"e\u0323\u0301"},
        // Lines of every script, against the separator.
        {"Latin letters", u"abcdefghijklmnopqrstuvwxyzabcdefghi"},
        {"Latin with accents", u"r\u00E9sum\u00E9 na\u00EFve \u00C5ngstr\u00F6m"},
        {"Greek", u"\u03B1\u03B2\u03B3\u03B4\u03B5 \u03A3\u039F\u03A6"},
        {"Cyrillic", u"\u0430\u0431\u0432\u0433\u0434 \u0416\u0417"},
        {"Armenian", u"\u0561\u0562\u0563"},
        {"Hebrew with points", u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD"},
        {"Arabic", u"\u0645\u0631\u062D\u0628\u0627"},
        {"Arabic-Indic digits", u"\u0661\u0662\u0663"},
        {"Devanagari", u"\u0928\u092E\u0938\u094D\u0924\u0947"},
        {"Bengali", u"\u09A8\u09AE\u09B8\u09CD\u0995\u09BE\u09B0"},
        {"Thai", u"\u0E2A\u0E27\u0E31\u0E2A\u0E14\u0E35"},
        {"Thai prevowel", u"\u0E40\u0E01"},
        {"Lao", u"\u0EAA\u0EB0\u0E9A\u0EB2\u0E8D"},
        {"Tibetan", u"\u0F56\u0F7C\u0F51"},
        {"Georgian", u"\u10D0\u10D1\u10D2"},
        {"Ethiopic", u"\u1230\u120B\u121D"},
        {"Hangul syllables", u"\uD55C\uAD6D\uC5B4"},
        {"Hangul conjoining jamo", u"\u1112\u1161\u11AB"},
        {"Hiragana", u"\u3072\u3089\u304C\u306A"},
        {"Katakana", u"\u30AB\u30BF\u30AB\u30CA"},
        {"Katakana with prolonged sound mark", u"\u30AB\u30FC\u30C9"},
        {"Hiragana with iteration mark", u"\u3053\u309D"},
        {"Kanji with iteration mark", u"\u4EBA\u3005"},
        {"Kanji", u"\u65E5\u672C\u8A9E\u6F22\u5B57"},
        {"CJK extension A", u"\u3400\u3401"},
        {"Yi", u"\uA000\uA001"},
        {"private use", u"\uE000\uE001"},
        {"supplementary ideograph (surrogate pair)", u"\U00020000"},
        {"emoji (surrogate pair)", u"\U0001F600"},
        {"symbols", u"\u00A9\u20AC\u2603"},
        {"Japanese line as the benchmark writes it",
         u"\u65E5\u672C\u8A9E\u306E\u6587\u7AE0\u3092\u66F8\u304F\u3068\u304D\u306F\u30AB\u30BF"
         u"\u30AB\u30CA\u3082\u6F22\u5B57\u3082\u4F7F\u3046\u3002\u65E5\u672C\u8A9E\u306E\u6587"
         u"\u7AE0\u3092\u66F8\u304F\u3068\u304D\u306F"},
        {"letters with soft hyphens", u"abcdefg\u00ADhijklmn\u00ADopqrstu\u00ADvwxyzab\u00ADcde"},
        // Dashes next to marks that borrow weight from what precedes them.
        {"dashes then a prolonged sound mark", kSeparator + u"\u30FC"},
        {"dashes then an iteration mark", kSeparator + u"\u309D"},
        {"dashes then a kanji iteration mark", kSeparator + u"\u3005"},
        {"prolonged sound mark then dashes", u"\u30FC" + kSeparator},
        // Wanted lines other than the separator.
        {"soft hyphen against the empty line", u"\u00AD", u""},
        {"zero-width joiner against the empty line", u"\u200D", u""},
        {"a letter against the empty line", u"a", u""},
        {"dashes against small hyphen-minus", kSeparator, Times(u"\uFE63", 35)},
        {"letters against small hyphen-minus", u"abc", Times(u"\uFE63", 35)},
        {"word with a hyphen", u"co-op", u"coop"},
        {"accented wanted line", u"\u00C9T\u00C9", u"\u00E9t\u00E9"},
        {"Japanese wanted line", u"\u30AB\u30CA", u"\u30AB\u30CA"},
        {"Japanese wanted line, other word", u"\u30AB\u30BF", u"\u30AB\u30CA"},
        {"ligature against its letters", u"\uFB01", u"fi"},
        {"sharp s against ss", u"\u00DF", u"ss"},
        {"ae ligature against ae", u"\u00E6", u"ae"},
        // Wanted lines holding letters that some locales join into one (a contraction), in
        // another case than the line: "ch" in Czech, the prolonged sound mark in Japanese.
        {"contraction ch, capital in the wanted line", u"chata", u"Chata"},
        {"contraction ch, capitals in the line", u"CHATA", u"chata"},
        {"prolonged sound mark, capital before it", u"a\u30AB\u30FC", u"A\u30AB\u30FC"},
        {"Thai prevowel, capital before it", u"a\u0E40\u0E01", u"A\u0E40\u0E01"},
        {"Hungarian dzs, capital", u"dzsungel", u"Dzsungel"},
        {"Spanish ll, capital", u"llama", u"Llama"},
    };
    // Characters ignorable on some platform, around and inside the separator.
    const struct {
        const char* what;
        std::u16string_view piece;
    } ignorables[] = {
        {"soft hyphen U+00AD", u"\u00AD"},
        {"zero-width space U+200B", u"\u200B"},
        {"zero-width non-joiner U+200C", u"\u200C"},
        {"zero-width joiner U+200D", u"\u200D"},
        {"left-to-right mark U+200E", u"\u200E"},
        {"word joiner U+2060", u"\u2060"},
        {"byte order mark U+FEFF", u"\uFEFF"},
        {"combining grapheme joiner U+034F", u"\u034F"},
        {"variation selector U+FE0F", u"\uFE0F"},
        {"Mongolian vowel separator U+180E", u"\u180E"},
        {"control U+0001", u"\u0001"},
        {"tab", u"\t"},
        {"lone CR", u"\r"},
        {"lone LF", u"\n"},
        {"delete U+007F", u"\u007F"},
        {"space", u" "},
        {"no-break space U+00A0", u"\u00A0"},
        {"ideographic space U+3000", u"\u3000"},
        {"soft hyphen twice", u"\u00AD\u00AD"},
        {"unpaired high surrogate", u"\xD800"},
        {"unpaired low surrogate", u"\xDC00"},
    };
    for (const auto& ignorable : ignorables) {
        for (Row& row : AroundSeparator(ignorable.what, ignorable.piece)) rows.push_back(row);
    }
    return rows;
}

// Wanted lines the exhaustive probe runs against: the separator, and others a unit may exclude
// from differently.
inline std::vector<std::u16string> ProbedWantedLines() {
    return {kSeparator, u"", Times(u"\uFE63", 35), u"\u00E9t\u00E9", u"Chata"};
}

// Texts holding `unit` that could come closest to `wanted`: alone, next to the wanted line and
// inside it, after and before ignorable and combining characters, and twice over.
inline std::vector<std::u16string> ProbeContexts(char16_t unit, const std::u16string& wanted) {
    const std::u16string u(1, unit);
    const std::u16string half = wanted.substr(0, wanted.size() / 2);
    const std::u16string rest = wanted.substr(wanted.size() / 2);
    return {
        u,
        wanted + u,
        u + wanted,
        half + u + rest,
        u"\u00AD" + u + wanted,
        wanted + u + u"\u0301",
        half + u"\u0301" + u + rest,
        u + u"\u00AD" + wanted,
        u + u + wanted,
    };
}

}  // namespace compare_cases
