// FormatTest.cpp: Format against the C library's snprintf on ASCII templates, UTF-16 widths,
// templates that do not fit their arguments (exact messages), and Repeat.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/Format.h"
#include "ui/Text.h"

namespace {

using Args = std::vector<ui::FormatArg>;

// The templates and results compared with snprintf are ASCII, so the conversion yields one UTF-16
// unit per byte and the widths of both sides count the same thing.
std::u16string Ascii(const std::string& text) {
    return ui::Utf8ToUtf16(text);
}

// snprintf's answer for a template with one %d or %s directive.
template <class Value>
std::string Printf(const std::string& templ, Value value) {
    char buffer[256];
    const int length = std::snprintf(buffer, sizeof buffer, templ.c_str(), value);
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string. snprintf reports the length it wanted to write, so a result equal to or
    // above the buffer size means that the text was cut.
    EXPECT_TRUE(length >= 0 && static_cast<std::size_t>(length) < sizeof buffer) << templ;
    return buffer;
}

// The empty entry leaves the width out. A single \"0\" is accepted as a width of nothing, whereas
// a zero in front of further digits, as in %05d, is rejected in the test of faulty templates.
const char* const kWidths[] = {"", "0", "1", "5", "15", "20", "35"};

TEST(Format, IntegersMatchSnprintf) {
    // INT32_MIN has no positive counterpart in 32 bits, so printing it by negating first would
    // overflow. Its 11 characters also pass the widths 1 and 5 uncut and get four spaces at width
    // 15.
    const std::int32_t values[] = {INT32_MIN, INT32_MIN + 1, -12345, -1, 0, 7, 12345, INT32_MAX};
    for (const char* flag : {"", "-"}) {
        for (const char* width : kWidths) {
            for (const std::int32_t value : values) {
                // Literal text around the directive must stay in place, spaces included.
                const std::string templ = std::string("<%") + flag + width + "d> ";
                SCOPED_TRACE(templ + " with " + std::to_string(value));
                EXPECT_EQ(ui::Format(Ascii(templ), {value}), Ascii(Printf(templ, value)));
            }
        }
    }
}

TEST(Format, TextsMatchSnprintf) {
    // The texts lie on both sides of the widths: 15 and 20 characters match one exactly and need
    // no padding, and the last one exceeds 35 and must come out whole.
    const char* const texts[] = {"",
                                 "a",
                                 "format text",
                                 "123456789012345",
                                 "12345678901234567890",
                                 "a text longer than any width here, 40"};
    for (const char* flag : {"", "-"}) {
        for (const char* width : kWidths) {
            for (const char* text : texts) {
                const std::string templ = std::string("[%") + flag + width + "s]";
                SCOPED_TRACE(templ + " with \"" + text + "\"");
                // The converted text needs a name because a format argument only views it; passing
                // the conversion directly would be a temporary, which the assertions further down
                // forbid.
                const std::u16string argument = Ascii(text);
                EXPECT_EQ(ui::Format(Ascii(templ), {argument}), Ascii(Printf(templ, text)));
            }
        }
    }
}

TEST(Format, WholeTemplatesMatchSnprintf) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%-15s%-20s", "format text", "12345678901234567890");
    EXPECT_EQ(ui::Format(u"%-15s%-20s", {u"format text", u"12345678901234567890"}), Ascii(buffer));
    std::snprintf(buffer, sizeof buffer, "%d %d  %d", 12345, 12345, 12345);
    EXPECT_EQ(ui::Format(u"%d %d  %d", {12345, 12345, 12345}), Ascii(buffer));
    // A doubled percent gives one percent sign and takes no argument, even right next to a
    // directive. The result here is \"100% of \", then \"  -42\", \"%\", \"x  \", \"|\" and
    // \"%%\".
    std::snprintf(buffer, sizeof buffer, "100%% of %5d%%%-3s|%%%%", -42, "x");
    EXPECT_EQ(ui::Format(u"100%% of %5d%%%-3s|%%%%", {-42, u"x"}), Ascii(buffer));
    EXPECT_EQ(ui::Format(u"no directives at all", {}), u"no directives at all");
    EXPECT_EQ(ui::Format(u"", {}), u"");
}

TEST(Format, ManyDirectivesMatchSnprintf) {
    // Enough directives to pass any fixed number of pieces kept on the side, with and without
    // literal text after the last one.
    for (int count = 1; count <= 24; ++count) {
        for (const char* tail : {"", "|"}) {
            std::string templ;
            std::string expected;
            Args args;
            for (int i = 0; i < count; ++i) {
                if (i > 0) templ += "|";
                templ += "%-3d";
                // The values run from -50 up in steps of 7, so they all differ and an argument
                // used twice or out of order changes the text. Their lengths vary from one to
                // three characters, which makes the padding differ as well.
                args.emplace_back(i * 7 - 50);
                if (i > 0) expected += "|";
                expected += Printf("%-3d", i * 7 - 50);
            }
            templ += tail;
            expected += tail;
            SCOPED_TRACE(templ);
            EXPECT_EQ(ui::Format(Ascii(templ), args), Ascii(expected));
        }
    }
}

// Width is measured in UTF-16 units, not in visible characters: U+1F600 takes two of the five
// units in %5s and gets three spaces, while e with a combining mark takes two of three and gets
// one.
TEST(Format, WidthsCountUtf16CodeUnits) {
    struct Case {
        const char* what;
        std::u16string templ;
        std::u16string text;
        std::u16string expected;
    };
    // The texts with U+0000 are built with an explicit length, since a string made from a bare
    // literal pointer would end at the zero and the case would test a shorter text.
    const Case cases[] = {
        {"non-BMP character counts as two", u"%5s", u"\U0001F600", u"   \U0001F600"},
        {"combining mark counts as one", u"%-3s|", u"e\u0301", u"e\u0301 |"},
        {"precomposed letter counts as one", u"%3s", u"\u00E9", u"  \u00E9"},
        {"wide characters count as one each", u"%-4s|", u"\u65E5\u672C", u"\u65E5\u672C  |"},
        {"embedded U+0000 counts and stays", u"%-4s|", std::u16string(u"a\0b", 3),
         std::u16string(u"a\0b |", 5)},
        {"unpaired surrogate passes through", u"%2s", u"\xD800", u" \xD800"},
        {"longer text is never cut", u"%-2s|", u"\u00E9\u00E9\u00E9", u"\u00E9\u00E9\u00E9|"},
        {"literal text of any kind is copied", u"\u00FC%s\U0001F600", u"-", u"\u00FC-\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::Format(c.templ, {c.text}), c.expected);
    }
}

// The position is that of the directive's percent sign in UTF-16 units, so an emoji before it
// counts as two. When arguments are left over there is no directive to blame and the position is
// the template's length.
TEST(Format, TemplateThatDoesNotFitItsArgumentsIsRejected) {
    struct Case {
        const char* what;
        std::u16string templ;
        Args args;
        std::size_t position;
        const char* message;
    };
    // Templates are checked from left to right and the first fault is reported: %x%d without
    // arguments complains about x, not about the missing argument. The width of 23 digits shows
    // that the limit must be applied while digits are read, before the number can overflow. In
    // messages a zero or an unpaired surrogate becomes U+FFFD, written as EF BF BD.
    const Case cases[] = {
        {"lone percent", u"%", {}, 0, "format \"%\": directive at position 0 is incomplete"},
        {"flag only", u"%-", {1}, 0, "format \"%-\": directive at position 0 is incomplete"},
        {"width without type",
         u"ab%5",
         {1},
         2,
         "format \"ab%5\": directive at position 2 is incomplete"},
        {"percent at the end after a good directive",
         u"%d%",
         {1},
         2,
         "format \"%d%\": directive at position 2 is incomplete"},
        {"unknown type",
         u"%x",
         {1},
         0,
         "format \"%x\": directive at position 0 has unknown type 'x'"},
        {"length modifier",
         u"%ld",
         {1},
         0,
         "format \"%ld\": directive at position 0 has unknown type 'l'"},
        {"unknown type after flag and width",
         u"a %-5x",
         {1},
         2,
         "format \"a %-5x\": directive at position 2 has unknown type 'x'"},
        {"percent with a flag",
         u"%-%",
         {},
         0,
         "format \"%-%\": directive at position 0 has unknown type '%'"},
        {"space flag",
         u"% d",
         {1},
         0,
         "format \"% d\": directive at position 0 has unknown type ' '"},
        {"control character as type",
         u"%\n",
         {},
         0,
         "format \"%\n\": directive at position 0 has unknown type U+000A"},
        {"non-ASCII type; position in UTF-16 units",
         u"\U0001F600%\u00E9",
         {},
         2,
         "format \"\xF0\x9F\x98\x80%\xC3\xA9\": directive at position 2 has unknown type U+00E9"},
        {"zero padding",
         u"%05d",
         {1},
         0,
         "format \"%05d\": directive at position 0 has a width with a leading zero (zero padding "
         "is not supported)"},
        {"width just above the limit",
         u"%1000001s",
         {u"x"},
         0,
         "format \"%1000001s\": directive at position 0 has a width above 1000000"},
        {"width that overflows any integer",
         u"%-99999999999999999999999d",
         {1},
         0,
         "format \"%-99999999999999999999999d\": directive at position 0 has a width above "
         "1000000"},
        {"too few arguments",
         u"%d%d",
         {1},
         2,
         "format \"%d%d\": directive at position 2 has no argument (1 given)"},
        {"no arguments",
         u"x%s",
         {},
         1,
         "format \"x%s\": directive at position 1 has no argument (0 given)"},
        {"integer for a text",
         u"%d%s",
         {1, 2},
         2,
         "format \"%d%s\": directive at position 2 expects a text, got an integer (argument 2 of "
         "2)"},
        {"text for an integer",
         u"%d",
         {u"12345"},
         0,
         "format \"%d\": directive at position 0 expects an integer, got a text (argument 1 of 1)"},
        {"too many arguments",
         u"%d",
         {1, 2},
         2,
         "format \"%d\": template ends at position 2 with 1 of 2 arguments used"},
        {"arguments for a template without directives",
         u"%%",
         {u"x"},
         2,
         "format \"%%\": template ends at position 2 with 0 of 1 arguments used"},
        {"first fault wins",
         u"%x%d",
         {},
         0,
         "format \"%x%d\": directive at position 0 has unknown type 'x'"},
        {"unpaired surrogate in the message is replaced",
         u"\xD800%",
         {},
         1,
         "format \"\xEF\xBF\xBD%\": directive at position 1 is incomplete"},
        {"U+0000 in the message is replaced, so the message is not cut there",
         std::u16string(u"a\0%", 3),
         {},
         2,
         "format \"a\xEF\xBF\xBD%\": directive at position 2 is incomplete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A sentinel after the given arguments: Format must never reach for it.
        Args buffer = c.args;
        // The extra element turns a read past the end into a visible difference instead of
        // undefined behaviour: x%s with no arguments would find a text there and be accepted, and
        // the test would fail.
        buffer.emplace_back(u"sentinel");
        try {
            // The span is cut to the given count, so the sentinel lies directly behind its end.
            ui::Format(c.templ, std::span<const ui::FormatArg>(buffer.data(), c.args.size()));
            ADD_FAILURE() << "accepted";
        } catch (const ui::FormatError& e) {
            EXPECT_EQ(e.Position(), c.position);
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// An argument views its text: one made from a temporary string would dangle, so it must not
// compile, in braces or in an argument list, while named strings, views and literals still do.
template <class Text>
concept MakesArgument = requires(Text&& text) {
    // Forwarding keeps the kind of value under test: a plain type arrives here as a temporary,
    // while a type written with & arrives as a named string.
    ui::FormatArg{std::forward<Text>(text)};
};
static_assert(!MakesArgument<std::u16string>);
// The const temporary is checked separately because it would not bind to an overload taking a
// non-const rvalue and could slip through to one that takes a view.
static_assert(!MakesArgument<const std::u16string>);
// Convertibility covers the implicit conversion used in argument lists, which the brace form in
// the concept does not test.
static_assert(!std::is_convertible_v<std::u16string, ui::FormatArg>);
static_assert(MakesArgument<std::u16string&>);
static_assert(MakesArgument<const std::u16string&>);
static_assert(MakesArgument<std::u16string_view>);
static_assert(MakesArgument<const char16_t*>);

// One digit in a width of 1000000 leaves 999999 spaces, so the first character that is not a space
// must be at index 999999. With the rejected 1000001 this fixes the limit as inclusive.
TEST(Format, LargestWidthIsAccepted) {
    const std::u16string out = ui::Format(u"%1000000d", {1});
    ASSERT_EQ(out.size(), ui::kMaxFormatWidth);
    EXPECT_EQ(out.back(), u'1');
    EXPECT_EQ(out.find_first_not_of(u' '), ui::kMaxFormatWidth - 1);
}

// A count of zero or less gives an empty text. INT_MIN is included because negating it or
// multiplying it by the text's length in int would overflow, so the sign has to be tested first.
TEST(Repeat, WritesTheTextCountTimes) {
    struct Case {
        const char* what;
        std::u16string text;
        int count;
        std::u16string expected;
    };
    const Case cases[] = {
        {"separator", u"-", 35, std::u16string(35, u'-')},
        {"ruler", u"1234567890", 2, u"12345678901234567890"},
        {"count of one", u"ab", 1, u"ab"},
        {"count of zero", u"ab", 0, u""},
        {"negative count", u"ab", -3, u""},
        {"smallest int", u"ab", INT_MIN, u""},
        {"empty text", u"", 1000, u""},
        {"surrogate pairs stay whole", u"\U0001F600", 2, u"\U0001F600\U0001F600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ui::Repeat(c.text, c.count), c.expected);
    }
}

}  // namespace
