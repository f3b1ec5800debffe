// LocaleCompareTest.cpp: the locale comparison ignores case but not width or accents; rows where
// Linux (ICU) answers differently from Windows are named; the ASCII shortcut always agrees with
// the full comparison.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "LocaleCompareDetail.h"
#include "ui/Compare.h"

namespace {

// Two tables and one exhaustive loop drive three functions: the public LocaleEqualsIgnoreCase, the
// full locale comparison, and a shortcut that returns an optional and may decline to answer. kRows
// carries fixed expected answers for the public function. kPairs carries none: there the full
// comparison is the yardstick, and a row says only whether the shortcut has to decide. Both tables
// are built from kDashes at start-up, in declaration order, so kDashes has to stay above them.
const std::u16string kDashes(35, u'-');

// Built by count, because a plain literal turned into a std::u16string ends at its first U+0000.
// u"--" + Nul() + u"-" thus has four units and keeps the zero in the middle.
std::u16string Nul() {
    return std::u16string(1, u'\0');
}

struct Row {
    const char* what;
    std::u16string a;
    std::u16string b;
    bool windowsEqual;  // CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE) under Wine, en-US
    bool linuxDiffers;  // ICU's rules for ignorable and compatibility characters differ there
};

// Each platform follows its own locale's rules for ignorable characters; on Linux an ICU row
// answers !windowsEqual where linuxDiffers is set.
const Row kRows[] = {
    {"soft hyphen added", kDashes + u"\u00AD", kDashes, true, false},
    {"zero-width non-joiner added", kDashes + u"\u200C", kDashes, true, false},
    {"zero-width joiner added", kDashes + u"\u200D", kDashes, true, false},
    {"word joiner added", kDashes + u"\u2060", kDashes, true, false},
    {"byte order mark added", kDashes + u"\uFEFF", kDashes, true, false},
    {"combining grapheme joiner added", kDashes + u"\u034F", kDashes, true, false},
    {"variation selector added", kDashes + u"\uFE0F", kDashes, true, false},
    {"embedded U+0000", u"--" + Nul() + u"-", u"---", true, false},
    {"zero-width space added", kDashes + u"\u200B", kDashes, false, true},
    {"U+0001 added", kDashes + u"\u0001", kDashes, false, true},
    {"tab added", kDashes + u"\t", kDashes, false, false},
    {"combining acute added", kDashes + u"\u0301", kDashes, false, false},
    {"full-width hyphen-minus", u"-", u"\uFF0D", false, false},
    {"hyphen", u"-", u"\u2010", false, false},
    {"non-breaking hyphen", u"-", u"\u2011", false, false},
    {"en dash", u"-", u"\u2013", false, false},
    {"minus sign", u"-", u"\u2212", false, false},
    {"small hyphen-minus", u"-", u"\uFE63", true, true},
    {"35 capitals against 35 small letters", std::u16string(35, u'A'), std::u16string(35, u'a'),
     true, false},
    {"Kelvin sign", u"K", u"\u212A", true, false},
    {"Angstrom sign", u"\u00C5", u"\u212B", true, false},
    {"precomposed against combining accent", u"\u00E9", u"e\u0301", true, false},
    {"sharp s against ss", u"\u00DF", u"ss", true, false},
    {"ae ligature against ae", u"\u00E6", u"ae", true, true},
    {"fi ligature against fi", u"\uFB01", u"fi", true, false},
    {"hyphen inside a word", u"co-op", u"coop", false, false},
    {"accented capital against small", u"\u00C9", u"\u00E9", true, false},
    {"accent counts", u"e", u"\u00E9", false, false},
    {"full-width capital against small", u"\uFF21", u"a", false, false},
    {"Greek capital against small", u"\u03A3\u039F\u03A6", u"\u03C3\u03BF\u03C6", true, false},
};

TEST(LocaleEqualsIgnoreCase, IgnoresCaseButNotWidthOrAccents) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.what);
        // The flag turns the Windows answer round: the zero-width space row holds false and true
        // and so expects true, the small hyphen-minus row holds true and true and so expects
        // false.
        const bool expected = row.linuxDiffers ? !row.windowsEqual : row.windowsEqual;
        EXPECT_EQ(ui::LocaleEqualsIgnoreCase(row.a, row.b), expected);
        // The swapped call checks that the answer does not depend on which side holds the
        // additional or unusual character.
        EXPECT_EQ(ui::LocaleEqualsIgnoreCase(row.b, row.a), expected);
    }
}

struct Pair {
    const char* what;
    std::u16string a;
    std::u16string b;
    bool quickAnswers;  // the shortcut must decide these itself, without the locale
};

// A row marked true holds two printable ASCII strings or two identical ones, as the row with
// U+0000 on both sides shows. The '@' row guards against folding case by one bit: '@' (0x40) and
// '`' (0x60) lie 0x20 apart just as 'A' and 'a' do, but neither is a letter.
const Pair kPairs[] = {
    {"separator against itself", kDashes, kDashes, true},
    {"separator one dash short", kDashes, kDashes.substr(1), true},
    {"separator with a trailing space", kDashes + u" ", kDashes, true},
    {"separator with a soft hyphen", kDashes + u"\u00AD", kDashes, false},
    {"separator with a zero-width space", kDashes + u"\u200B", kDashes, false},
    {"separator of full-width dashes", std::u16string(35, u'\uFF0D'), kDashes, false},
    {"separator of hyphens", std::u16string(35, u'\u2010'), kDashes, false},
    {"separator of minus signs", std::u16string(35, u'\u2212'), kDashes, false},
    {"trailing spaces differ", u"abc  ", u"abc ", true},
    {"embedded U+0000", u"ab" + Nul() + u"c", u"abc", false},
    {"identical with U+0000", u"ab" + Nul(), u"ab" + Nul(), true},
    {"tab", u"a\tb", u"a b", false},
    {"line feed", u"a\n", u"a", false},
    {"delete character", u"a\x7F", u"a", false},
    {"case variants", u"Format Text", u"fORMAT tEXT", true},
    {"letters and digits", u"%d %D  12345", u"%D %d  12345", true},
    {"brackets are not capitals of braces", u"[\\]^_", u"{|}~\x7F", false},
    {"at sign against backquote", u"@", u"`", true},
    {"hyphen and apostrophe in words", u"co-op", u"co'op", true},
    {"empty against empty", u"", u"", true},
    {"empty against a space", u"", u" ", true},
    {"empty against a soft hyphen", u"", u"\u00AD", false},
    {"accented against ASCII", u"r\u00E9sum\u00E9", u"resume", false},
    {"unpaired surrogate", u"a\xD800", u"a", false},
};

TEST(LocaleEqualsIgnoreCase, ShortcutAgreesWithTheFullComparison) {
    for (const Pair& pair : kPairs) {
        SCOPED_TRACE(pair.what);
        const bool full = ui::detail::FullLocaleEqualsIgnoreCase(pair.a, pair.b);
        const std::optional<bool> quick = ui::detail::QuickEqualsIgnoreCase(pair.a, pair.b);
        // This holds in both directions: a row marked false fails if the shortcut gives any
        // answer, even the right one. A tab, a U+0000 on one side or a delete character has to be
        // left to the locale.
        EXPECT_EQ(quick.has_value(), pair.quickAnswers);
        // A failed EXPECT does not end the test, and reading an empty optional is undefined, so
        // the value is compared only when there is one.
        if (quick) {
            EXPECT_EQ(*quick, full);
        }
        // Whichever path the public function takes, it has to match the full comparison, in both
        // argument orders.
        EXPECT_EQ(ui::LocaleEqualsIgnoreCase(pair.a, pair.b), full);
        EXPECT_EQ(ui::LocaleEqualsIgnoreCase(pair.b, pair.a), full);
    }
}

TEST(LocaleEqualsIgnoreCase, ShortcutAgreesOnEveryPairOfPrintableAsciiCharacters) {
    // 0x20 to 0x7E are 95 characters, so the two loops try 9,025 ordered pairs, each pair of
    // different characters in both orders. 0x7F stays out because the shortcut must decline it.
    for (char16_t x = 0x20; x < 0x7F; ++x) {
        for (char16_t y = 0x20; y < 0x7F; ++y) {
            const std::u16string a(1, x);
            const std::u16string b(1, y);
            const std::optional<bool> quick = ui::detail::QuickEqualsIgnoreCase(a, b);
            // ASSERT leaves the test on failure, so the next statement never reads an empty
            // optional.
            ASSERT_TRUE(quick.has_value());
            ASSERT_EQ(*quick, ui::detail::FullLocaleEqualsIgnoreCase(a, b))
                << "U+" << std::hex << static_cast<unsigned>(x) << " against U+"
                << static_cast<unsigned>(y);
        }
    }
}

// That printable ASCII never needs the locale's full comparison is a figure of FormatBench.
TEST(LocaleEqualsIgnoreCase, PrintableAsciiComparesWithoutCase) {
    EXPECT_TRUE(ui::LocaleEqualsIgnoreCase(kDashes, kDashes));
    EXPECT_TRUE(ui::LocaleEqualsIgnoreCase(u"ABC def", u"abc DEF"));
    // Trailing spaces count: 36 units against 35 are unequal although the first 35 match.
    EXPECT_FALSE(ui::LocaleEqualsIgnoreCase(kDashes, kDashes + u" "));
}

}  // namespace
