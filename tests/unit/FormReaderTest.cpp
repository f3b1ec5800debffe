// FormReaderTest.cpp: form description text to tokens and to a tree; malformed text and bytes are
// rejected with the line, column and reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/FormReader.h"

namespace {

// `read` must fail with a FormError at `line`:`column` whose message contains `mustSay`.
template <class Read>
void ExpectFormError(Read&& read, int line, int column, const char* mustSay) {
    // Only FormError is caught. Another exception type leaves the helper and makes GoogleTest fail
    // the test, so a wrong kind of error cannot pass as a rejection.
    try {
        read();
        ADD_FAILURE() << "accepted malformed input";
    } catch (const ui::FormError& e) {
        // The place must match exactly, the text only in part, so a case can name the telling
        // words and leave out the prefix with the source name. Each check prints the whole
        // message, since the numbers alone would not show which rule fired.
        EXPECT_EQ(e.Line(), line) << e.what();
        EXPECT_EQ(e.Column(), column) << e.what();
        EXPECT_NE(std::string(e.what()).find(mustSay), std::string::npos) << e.what();
    }
}

using Kind = ui::FormTokenKind;

TEST(FormLexer, TokensCarryTheirLineAndColumn) {
    // CR LF, a lone CR and LF each end a line; a tab and a character outside the BMP count one
    // column each.
    const std::u16string text =
        u"object A: B\r\n"
        u"\tFont.Height=-7 'it''s 😀' x\r"
        u"  [a,b] ('ゴ')\n"
        u"end";
    struct Expected {
        Kind kind;
        std::u16string_view text;
        int line;
        int column;
    };
    // A string token holds the decoded text but the column of its opening quote. The sign is a
    // token of its own, so joining it to the digits is left to the parser, while a dotted name
    // such as Font.Height stays one identifier.
    const Expected expected[] = {
        {Kind::Identifier, u"object", 1, 1},
        {Kind::Identifier, u"A", 1, 8},
        {Kind::Symbol, u":", 1, 9},
        {Kind::Identifier, u"B", 1, 11},
        {Kind::Identifier, u"Font.Height", 2, 2},
        {Kind::Symbol, u"=", 2, 13},
        {Kind::Symbol, u"-", 2, 14},
        {Kind::Integer, u"7", 2, 15},
        {Kind::String, u"it's 😀", 2, 17},
        {Kind::Identifier, u"x", 2, 27},
        {Kind::Symbol, u"[", 3, 3},
        {Kind::Identifier, u"a", 3, 4},
        {Kind::Symbol, u",", 3, 5},
        {Kind::Identifier, u"b", 3, 6},
        {Kind::Symbol, u"]", 3, 7},
        {Kind::Symbol, u"(", 3, 9},
        {Kind::String, u"ゴ", 3, 10},
        {Kind::Symbol, u")", 3, 13},
        {Kind::Identifier, u"end", 4, 1},
        {Kind::EndOfFile, u"", 4, 4},
    };
    const std::vector<ui::FormToken> tokens = ui::TokenizeForm(text, u"test.form");
    // This has to be a fatal check: the loop below indexes both sequences by the number of tokens
    // and would read past the shorter one.
    ASSERT_EQ(tokens.size(), std::size(expected));
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        SCOPED_TRACE("token " + std::to_string(i));
        EXPECT_EQ(tokens[i].Kind, expected[i].kind);
        EXPECT_EQ(tokens[i].Text, expected[i].text);
        EXPECT_EQ(tokens[i].Line, expected[i].line);
        EXPECT_EQ(tokens[i].Column, expected[i].column);
    }
    // Index 7 is the digit token after the minus sign; its number is the bare magnitude, without
    // the sign.
    EXPECT_EQ(tokens[7].Number, 7u);
}

// The two extreme integers show that the range can be judged only with the sign known: 2147483648
// is accepted after a minus, although it is one more than the largest positive value. Empty
// strings, sets and lists must come through as values of their kind and not as missing ones.
TEST(FormParser, ReadsEveryKindOfValue) {
    const ui::FormNode root = ui::ParseForm(
        u"object Form1: TForm1\n"
        u"  Small = -2147483648\n"
        u"  Large = +2147483647\n"
        u"  Zero = 0\n"
        u"  Caption = 'It''s ＭＳ ゴシック'\n"
        u"  Empty = ''\n"
        u"  Color = clBtnFace\n"
        u"  Anchors = [akLeft, akBottom]\n"
        u"  Style = []\n"
        u"  Lines.Strings = (\n"
        u"    'one'\n"
        u"    ''\n"
        u"    'three')\n"
        u"  None = ()\n"
        u"  object Button1: TButton\n"
        u"  end\n"
        u"  object Memo1: TMemo\n"
        u"    Top = 31\n"
        u"  end\n"
        u"end\n",
        u"test.form");

    EXPECT_EQ(root.Name, u"Form1");
    EXPECT_EQ(root.ClassName, u"TForm1");
    EXPECT_EQ(root.Line, 1);
    EXPECT_EQ(root.Column, 1);
    // Fatal because the checks below index the properties directly. They are kept in the order of
    // the text, so p[3] is Caption and p[9] is None.
    ASSERT_EQ(root.Props.size(), 10u);
    using VK = ui::FormValue::Kind;
    const auto& p = root.Props;
    EXPECT_EQ(p[0].Name, u"Small");
    EXPECT_EQ(p[0].Value.Type, VK::Integer);
    EXPECT_EQ(p[0].Value.Integer, INT32_MIN);
    EXPECT_EQ(p[1].Value.Integer, INT32_MAX);
    EXPECT_EQ(p[2].Value.Integer, 0);
    EXPECT_EQ(p[3].Value.Type, VK::String);
    EXPECT_EQ(p[3].Value.Text, u"It's ＭＳ ゴシック");
    EXPECT_EQ(p[4].Value.Type, VK::String);
    EXPECT_EQ(p[4].Value.Text, u"");
    EXPECT_EQ(p[5].Value.Type, VK::Identifier);
    EXPECT_EQ(p[5].Value.Text, u"clBtnFace");
    EXPECT_EQ(p[6].Value.Type, VK::Set);
    ASSERT_EQ(p[6].Value.Items.size(), 2u);
    EXPECT_EQ(p[6].Value.Items[1].Text, u"akBottom");
    // Items carry their own place, not that of the property: Anchors starts at column 3, its
    // bracket at 13, akLeft at 14, and akBottom after the comma and a space at 22.
    EXPECT_EQ(p[6].Value.Items[1].Line, 8);
    EXPECT_EQ(p[6].Value.Items[1].Column, 22);
    EXPECT_EQ(p[7].Value.Type, VK::Set);
    EXPECT_TRUE(p[7].Value.Items.empty());
    EXPECT_EQ(p[8].Name, u"Lines.Strings");
    // Round brackets give a string list and square ones a set, so the two kinds stay distinct even
    // when both are empty, as Style and None are.
    EXPECT_EQ(p[8].Value.Type, VK::StringList);
    ASSERT_EQ(p[8].Value.Items.size(), 3u);
    EXPECT_EQ(p[8].Value.Items[0].Text, u"one");
    EXPECT_EQ(p[8].Value.Items[1].Text, u"");
    EXPECT_EQ(p[8].Value.Items[2].Text, u"three");
    EXPECT_EQ(p[9].Value.Type, VK::StringList);
    EXPECT_TRUE(p[9].Value.Items.empty());
    // The property's place is that of its name and the value's place is that of its first
    // character, here the opening quote at column 13. A later error about the value can thus point
    // at the value itself.
    EXPECT_EQ(p[3].Line, 5);
    EXPECT_EQ(p[3].Column, 3);
    EXPECT_EQ(p[3].Value.Line, 5);
    EXPECT_EQ(p[3].Value.Column, 13);

    ASSERT_EQ(root.Children.size(), 2u);
    EXPECT_EQ(root.Children[0].Name, u"Button1");
    EXPECT_EQ(root.Children[0].ClassName, u"TButton");
    EXPECT_TRUE(root.Children[0].Props.empty());
    EXPECT_EQ(root.Children[1].Line, 17);
    EXPECT_EQ(root.Children[1].Column, 3);
    ASSERT_EQ(root.Children[1].Props.size(), 1u);
    EXPECT_EQ(root.Children[1].Props[0].Value.Integer, 31);
}

std::u16string Nested(int depth) {
    std::u16string text;
    for (int i = 0; i < depth; ++i) text += u"object A: B\n";
    for (int i = 0; i < depth; ++i) text += u"end\n";
    return text;
}

struct BadText {
    const char* what;
    // The text is UTF-16, which lets a row contain an unpaired surrogate that no valid UTF-8 input
    // could deliver.
    std::u16string text;
    int line;
    int column;
    const char* mustSay;
};

TEST(FormParser, RejectsMalformedTextNamingThePlace) {
    // Signed numbers are reported at their digits, not at the sign: 2147483648 fails at column 10,
    // and -2147483649 at column 11. With a doubled quote at the end of a line the pair stands for
    // one quote character, so the string is still open when the line ends.
    const BadText cases[] = {
        {"empty text", u"", 1, 1, "expected 'object' to start the form, found end of file"},
        {"unclosed root", u"object Form1: TForm1\n  object Button1: TButton\n  end", 3, 6,
         "expected 'end' to close 'Form1: TForm1' (opened at line 1), found end of file"},
        {"unclosed child", u"object Form1: TForm1\n  object Button1: TButton\n", 3, 1,
         "'Button1: TButton' (opened at line 2)"},
        {"missing colon", u"object Form1 TForm1\nend", 1, 14,
         "expected ':' after object name 'Form1', found identifier 'TForm1'"},
        {"missing class", u"object Form1:\nend", 2, 1, "expected a class name"},
        {"missing name", u"object : TForm1\nend", 1, 8, "expected an object name"},
        {"dotted object name", u"object A.B: T\nend", 1, 8, "identifier 'A.B'"},
        {"stray end", u"object Form1: TForm1\nend\nend", 3, 1,
         "expected end of file after the form's last 'end', found 'end'"},
        {"second root", u"object A: T\nend\nobject B: T\nend", 3, 1, "found 'object'"},
        {"unterminated string", u"object F: T\n  Caption = 'abc\nend", 2, 13,
         "unterminated string"},
        {"string open at end of file", u"object F: T\n  Caption = 'abc", 2, 13,
         "unterminated string"},
        {"doubled quote at end of line", u"object F: T\n  Caption = 'a''\nend", 2, 13,
         "unterminated string"},
        {"control character in a string", u"object F: T\n  Caption = 'a\x01'\nend", 2, 15,
         "U+0001"},
        {"unpaired surrogate in a string", u"object F: T\n  Caption = '\xD800'\nend", 2, 14,
         "unpaired surrogate U+D800"},
        {"letters after digits", u"object F: T\n  Left = 12ab\nend", 2, 10,
         "malformed number '12ab'"},
        {"decimal point", u"object F: T\n  Left = 1.5\nend", 2, 10, "malformed number '1.5'"},
        {"too large", u"object F: T\n  Left = 2147483648\nend", 2, 10,
         "number 2147483648 is out of range"},
        {"too small", u"object F: T\n  Left = -2147483649\nend", 2, 11,
         "number 2147483649 is out of range"},
        {"far too large", u"object F: T\n  Left = 99999999999999999999999\nend", 2, 10,
         "is out of range"},
        {"sign without a number", u"object F: T\n  Left = -x\nend", 2, 11,
         "expected a number after '-', found identifier 'x'"},
        {"missing equals", u"object F: T\n  Left 5\nend", 2, 8,
         "expected '=' after property name 'Left', found number 5"},
        {"missing value", u"object F: T\n  Caption =\nend", 3, 1,
         "expected a value after 'Caption' =, found 'end'"},
        {"unexpected character", u"object F: T\n  Left = 5;\nend", 2, 11,
         "unexpected character ';'"},
        {"non-ASCII outside a string", u"object F: T\n  Caption = ゴ\nend", 2, 13,
         "unexpected character 'ゴ' (U+30B4)"},
        {"columns count characters", u"object F: T\n  Caption = '😀ゴ' ;\nend", 2, 18,
         "unexpected character ';'"},
        {"lone CR ends a line", u"object F: T\r  Left = 5;\rend", 2, 11,
         "unexpected character ';'"},
        {"set without commas", u"object F: T\n  Anchors = [akLeft akTop]\nend", 2, 21,
         "expected ',' or ']' in the set, found identifier 'akTop'"},
        {"set with a number", u"object F: T\n  Anchors = [1]\nend", 2, 14,
         "expected a name in the set, found number 1"},
        {"set with a trailing comma", u"object F: T\n  Anchors = [akLeft,]\nend", 2, 21,
         "expected a name in the set, found ']'"},
        {"unclosed set", u"object F: T\n  Anchors = [akLeft\nend", 3, 1,
         "expected ',' or ']' in the set, found 'end'"},
        {"identifier in a string list", u"object F: T\n  Lines.Strings = ('a' b)\nend", 2, 24,
         "expected a string or ')' in the list, found identifier 'b'"},
        {"property after a child", u"object F: T\n  object B: TButton\n  end\n  Caption = 'x'\nend",
         4, 3, "property 'Caption' must come before the objects inside 'F: T'"},
        {"property set twice", u"object F: T\n  Left = 1\n  Left = 2\nend", 3, 3,
         "property 'Left' is set twice (first at line 2)"},
        {"number where a property goes", u"object F: T\n  5\nend", 2, 3,
         "expected a property, 'object' or 'end' in 'F: T', found number 5"},
        {"nested too deep", Nested(40), 33, 1, "objects nested more than 32 deep"},
    };
    for (const BadText& c : cases) {
        SCOPED_TRACE(c.what);
        // The parse runs inside the lambda so that the exception is thrown within the helper's try
        // block.
        ExpectFormError([&] { ui::ParseForm(c.text, u"test.form"); }, c.line, c.column, c.mustSay);
    }
}

TEST(FormParser, ErrorMessageNamesTheTextLineAndColumn) {
    try {
        ui::ParseForm(u"object F: T\n  Caption = 'abc\nend", u"Unit1.form");
        FAIL() << "accepted an unterminated string";
    } catch (const ui::FormError& e) {
        // The whole message is fixed here, which the substring checks of the other cases leave
        // open: source name, line and column joined by colons, then the reason.
        EXPECT_STREQ(e.what(), "Unit1.form:2:13: unterminated string: it must close on its line");
    }
}

// Together with the 40-level case, which fails at its 33rd object, this pins the limit from both
// sides: 32 levels pass and one more does not.
TEST(FormParser, AcceptsTheDeepestAllowedNesting) {
    EXPECT_NO_THROW(ui::ParseForm(Nested(32), u"test.form"));
}

// The three bytes EF BB BF at the start are dropped and do not become a U+FEFF character in the
// text, where the form reader would meet it before 'object'.
TEST(FormDecoder, DecodesUtf8AndSkipsAByteOrderMark) {
    EXPECT_EQ(ui::DecodeFormText("\xEF\xBB\xBF"
                                 "object A: B\nend",
                                 u"t.form"),
              u"object A: B\nend");
    // Each three-byte sequence becomes one UTF-16 unit: EF BC AD is U+FF2D and EF BC B3 is U+FF33.
    // The quotes pass through untouched, as decoding does not interpret the form syntax.
    EXPECT_EQ(ui::DecodeFormText("'\xEF\xBC\xAD\xEF\xBC\xB3'", u"t.form"), u"'ＭＳ'");
}

// Columns count decoded characters, not bytes. After the quote at column 13 two three-byte
// characters take columns 14 and 15, so the stray 0x80 is at 16; counting bytes would give 20.
TEST(FormDecoder, RejectsMalformedUtf8AtItsLineAndColumn) {
    struct Case {
        const char* what;
        std::string bytes;
        int line;
        int column;
        const char* mustSay;
    };
    // A skipped byte order mark takes no column, so the 0xC0 after it is at 1:1. C0 AF is an
    // overlong form and ED A0 80 encodes a surrogate; both have the bit pattern of UTF-8 but are
    // forbidden by it. A sequence cut off by the end of the text is reported where it starts.
    const Case cases[] = {
        {"stray byte", "object F: T\n  Caption = 'a\xFF'\nend", 2, 15,
         "malformed UTF-8 (byte 0xFF)"},
        {"after multi-byte characters", "object F: T\r\n  Caption = '\xE3\x82\xB4\xE3\x82\xB4\x80'",
         2, 16, "byte 0x80"},
        {"after a byte order mark", "\xEF\xBB\xBF\xC0\xAF", 1, 1, "byte 0xC0"},
        {"encoded surrogate", "a\nb\n\xED\xA0\x80", 3, 1, "byte 0xED"},
        {"truncated at the end", "object\n\xE3\x82", 2, 1, "malformed UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFormError([&] { ui::DecodeFormText(c.bytes, u"t.form"); }, c.line, c.column,
                        c.mustSay);
    }
}

}  // namespace
