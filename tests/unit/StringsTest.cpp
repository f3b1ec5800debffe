// StringsTest.cpp: lines as a multi-line text box counts them (CR LF only, no empty last line),
// appending, and the line search.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Strings.h"

namespace {

// Runs tables of texts through the free line functions and through TextLines, so that both must
// give the same answer for each row. SplitLines is held against Count and Get, TextToAppend
// against Text after an Add, and FindLine against IndexOf. Each row builds its own objects, so no
// state passes from one to the next and the rows may stand in any order. This constant, 35 dashes,
// is the line that many of the searches look for.
const std::u16string kSeparator(35, u'-');

// A break is the pair CR LF and nothing else. In "a\r\r\nb" the first CR is followed by another CR
// and stays in the line, the second one forms the break, which leaves "a\r" and "b".
TEST(SplitLines, BreaksOnlyAtCrLfAndDropsTheEmptyPlaceAfterTheLastBreak) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"empty text", u"", {}},
        {"one line without break", u"a", {u"a"}},
        {"one line with break", u"a\r\n", {u"a"}},
        {"empty line after a line", u"a\r\n\r\n", {u"a", u""}},
        {"only a break", u"\r\n", {u""}},
        {"two breaks", u"\r\n\r\n", {u"", u""}},
        {"last line without break", u"a\r\nb", {u"a", u"b"}},
        {"lone CR stays in the line", u"a\rb", {u"a\rb"}},
        {"lone LF stays in the line", u"a\nb\r\n", {u"a\nb"}},
        {"LF CR is no break", u"a\n\rb", {u"a\n\rb"}},
        {"CR before CR LF belongs to the line", u"a\r\r\nb", {u"a\r", u"b"}},
        {"LF after CR LF starts the next line", u"a\r\n\nb", {u"a", u"\nb"}},
        {"lone CR at the end", u"a\r", {u"a\r"}},
        {"spaces are kept", u" \r\n  ", {u" ", u"  "}},
        {"U+0000 is an ordinary unit",
         std::u16string(u"a\0\r\nb", 5),
         {std::u16string(u"a\0", 2), u"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::u16string_view> split = ui::SplitLines(c.text);
        // SplitLines yields views; they are copied into strings because vectors of different
        // element types cannot be compared with ==.
        EXPECT_EQ(std::vector<std::u16string>(split.begin(), split.end()), c.lines);
        const ui::TextLines lines(c.text);
        // This must be an assertion that stops the test: the loop below indexes c.lines up to
        // Count(), so a count too high would read past its end.
        ASSERT_EQ(lines.Count(), static_cast<int>(c.lines.size()));
        for (int i = 0; i < lines.Count(); ++i)
            EXPECT_EQ(lines.Get(i), c.lines[static_cast<std::size_t>(i)]);
    }
}

// Where the break goes depends on how the text ends. An empty text or one ending with CR LF takes
// the line and then a break; otherwise the break comes first and the line stays open: "a" plus "x"
// becomes "a\r\nx", two lines.
TEST(TextLines, AddInsertsTheLineAndABreakWhereTheTextBoxWould) {
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string line;
        // Holds only the units that are added, not the whole text afterwards.
        std::u16string inserted;
        int count;  // lines afterwards
    };
    const Case cases[] = {
        {"empty text", u"", u"x", u"x\r\n", 1},
        {"text ending with a break", u"a\r\n", u"x", u"x\r\n", 2},
        {"text without final break", u"a", u"x", u"\r\nx", 2},
        {"text ending with a lone CR", u"a\r", u"x", u"\r\nx", 2},
        {"text ending with a lone LF", u"a\n", u"x", u"\r\nx", 2},
        {"empty line into empty text", u"", u"", u"\r\n", 1},
        {"empty line after a break", u"a\r\n", u"", u"\r\n", 2},
        // The break is inserted, the empty line after it is not a line: as the text box answers.
        {"empty line after text without break", u"a", u"", u"\r\n", 1},
        {"line holding a break adds two lines", u"a\r\n", u"x\r\ny", u"x\r\ny\r\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::TextToAppend(c.text, c.line), c.inserted);
        ui::TextLines lines(c.text);
        lines.Add(c.line);
        // Add may only append: the old text has to remain unchanged in front of the inserted
        // units.
        EXPECT_EQ(lines.Text(), c.text + c.inserted);
        EXPECT_EQ(lines.Count(), c.count);
        EXPECT_EQ(ui::EndsWithLineBreak(lines.Text()), lines.Text().ends_with(u"\r\n"));
    }
}

// Three lines make 0 to 2 the valid indexes, so 3 is the first one past the end and -1 the last
// one before the start.
TEST(TextLines, GetOutsideTheLinesNamesIndexAndCount) {
    const ui::TextLines lines(u"a\r\nb\r\nc\r\n");
    for (const int index : {-1, 3, 1000}) {
        SCOPED_TRACE(index);
        try {
            lines.Get(index);
            // Reached only if Get returns. ADD_FAILURE records this and lets the loop go on to the
            // other indexes, where FAIL would end the test.
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()),
                      "line index " + std::to_string(index) + " out of range (3 lines)");
        }
    }
    // A default-constructed TextLines has no lines, so even index 0 is outside.
    EXPECT_THROW(ui::TextLines().Get(0), std::out_of_range);
}

// The search answers with the zero-based index of the first matching line, or -1. Equality is the
// locale's, not unit by unit: the separator followed by U+00AD has 36 units and still matches the
// 35 dashes, so unequal lengths alone do not rule a line out.
TEST(FindLine, FindsTheFirstLineEqualIgnoringCase) {
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string line;
        int index;
    };
    // A match must cover a whole line. Two separators joined by a lone CR are a single line of 71
    // units, and neither half of it is found.
    const Case cases[] = {
        {"separator as second line", u"format text\r\n" + kSeparator + u"\r\nrow\r\n", kSeparator,
         1},
        {"first of two separators", kSeparator + u"\r\nx\r\n" + kSeparator + u"\r\n", kSeparator,
         0},
        {"last line without break", u"x\r\n" + kSeparator, kSeparator, 1},
        {"empty text", u"", kSeparator, -1},
        {"case variant", u"Memo1\r\n", u"MEMO1", 0},
        {"non-ASCII case variant", u"x\r\n\u00C9T\u00C9\r\n", u"\u00E9t\u00E9", 1},
        {"soft hyphen is ignored", u"x\r\n" + kSeparator + u"\u00AD\r\n", kSeparator, 1},
        {"one dash short", kSeparator.substr(1) + u"\r\n", kSeparator, -1},
        {"trailing space", kSeparator + u" \r\n", kSeparator, -1},
        {"full-width dashes", std::u16string(35, u'\uFF0D') + u"\r\n", kSeparator, -1},
        {"lone CR joins two lines", kSeparator + u"\r" + kSeparator + u"\r\n", kSeparator, -1},
        {"lone LF joins two lines", u"x\n" + kSeparator + u"\r\n", kSeparator, -1},
        {"CR before the break stays in the line", kSeparator + u"\r\r\n", kSeparator, -1},
        {"empty place after the last break is not a line", u"a\r\n", u"", -1},
        {"empty line before the last break is one", u"a\r\n\r\n", u"", 1},
        {"empty text has no empty line", u"", u"", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::FindLine(c.text, c.line), c.index);
        EXPECT_EQ(ui::TextLines(c.text).IndexOf(c.line), c.index);
    }
}

// A line that is not there among many that are alike (how many full locale comparisons such a
// search needs is a figure of FormatBench).
TEST(FindLine, FindsNoLineThatIsNotThereAmongManyAlike) {
    struct Case {
        const char* what;
        std::u16string line;    // each of the 1,000 lines of the text
        std::u16string wanted;  // not among them
    };
    // The soft hyphen row has 34 dashes and U+00AD, 35 units like the separator. As the hyphen is
    // ignored, the line is still one dash short and must not match.
    const Case cases[] = {
        {"ASCII lines, ASCII wanted", u"%d             12345               ", kSeparator},
        {"lines with a soft hyphen", kSeparator.substr(1) + u"\u00AD", kSeparator},
        {"non-ASCII wanted", u"row", u"\u00E9t\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::TextLines lines;
        // The first Add to the empty text leaves a break at the end, so each later one starts a
        // new line and the text ends up with 1,000 equal lines.
        for (int i = 0; i < 1000; ++i) lines.Add(c.line);
        EXPECT_EQ(lines.IndexOf(c.wanted), -1);
    }
}

}  // namespace
