// TextTest.cpp: UTF-8 <-> UTF-16 conversion: every scalar value round-trips; malformed input is
// rejected at the right offset or replaced, one U+FFFD per broken sequence.
#include <gtest/gtest.h>

#include <string>

#include "ui/Text.h"

namespace {

// Checks the conversions in both directions against encodings worked out here by hand and against
// tables of broken input. Without a second argument a conversion is strict and throws TextError,
// whose Offset() tells where the broken part starts; with OnMalformed::Replace the same input must
// give a result instead. The overload that writes into a caller's buffer is held against the one
// that returns a string.
TEST(Text, EveryScalarValueRoundTrips) {
    std::string utf8;
    std::u16string utf16;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are code points but not scalar values, and well-formed UTF-8 and UTF-16
        // cannot carry one alone, so they have no round trip to check.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        utf8.clear();
        utf16.clear();
        // Reference encodings written out independently of the code under test.
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            // U+00E9 gives 0xC0 | 0x03 = C3 here and 0x80 | 0x29 = A9 on the next line.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // U+1F600 becomes F0 9F 98 80: the top three bits are 0, and the three groups of six
            // bits below them are 1F, 18 and 00.
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        if (c < 0x10000) {
            utf16 += static_cast<char16_t>(c);
        } else {
            // For U+1F600 the remainder is 0xF600: its upper ten bits, 0x3D, give D83D and its
            // lower ten, 0x200, give DE00.
            utf16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        // Compared by hand so that a single FAIL stops at the first bad value, instead of adding
        // an assertion for over a million.
        if (ui::Utf8ToUtf16(utf8) != utf16 || ui::Utf16ToUtf8(utf16) != utf8) {
            FAIL() << "U+" << std::hex << static_cast<unsigned>(c) << " does not round-trip";
        }
    }
}

// Holds one character of each UTF-8 length from one to four bytes, then U+FEFF: 13 bytes against 6
// units.
TEST(Text, ConvertsMixedText) {
    const std::string utf8 = "a\xC3\xA9\xE2\x80\x94\xF0\x9F\x98\x80\xEF\xBB\xBF";
    const std::u16string utf16 = u"a\u00E9\u2014\U0001F600\uFEFF";  // a BOM inside is a character
    EXPECT_EQ(ui::Utf8ToUtf16(utf8), utf16);
    EXPECT_EQ(ui::Utf16ToUtf8(utf16), utf8);
    // The explicit length is needed: built from the pointer alone, the string would end before the
    // zero.
    EXPECT_EQ(ui::Utf8ToUtf16(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

// The offset is where the broken sequence starts, not where the break is noticed. In E2 82 C3 A9
// the first two bytes are a valid beginning cut short, so they give one U+FFFD at offset 0 and C3
// A9 still decodes. In E0 80 AF the 80 may not follow E0, so each of the three bytes is replaced
// by itself.
TEST(Text, MalformedUtf8IsRejectedAtItsOffsetOrReplaced) {
    struct Case {
        const char* what;
        std::string input;
        std::size_t offset;
        std::u16string replaced;
    };
    const Case cases[] = {
        {"stray continuation byte", "a\x80z", 1, u"a\uFFFDz"},
        {"lead byte C0 (overlong)", "\xC0\xAFz", 0, u"\uFFFD\uFFFDz"},
        {"overlong three bytes", "a\xE0\x80\xAF", 1, u"a\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", 0, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80!", 0, u"\uFFFD\uFFFD\uFFFD!"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"byte F5", "\xF5", 0, u"\uFFFD"},
        {"byte FF", "ab\xFF", 2, u"ab\uFFFD"},
        {"truncated at the end", "ab\xE2\x82", 2, u"ab\uFFFD"},
        {"truncated by an ASCII byte", "\xF0\x9F\x98z", 0, u"\uFFFDz"},
        {"truncated by a new lead byte", "\xE2\x82\xC3\xA9", 0, u"\uFFFD\u00E9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ui::Utf8ToUtf16(c.input);
            ADD_FAILURE() << "accepted malformed UTF-8";
        } catch (const ui::TextError& e) {
            EXPECT_EQ(e.Offset(), c.offset);
        }
        EXPECT_EQ(ui::Utf8ToUtf16(c.input, ui::OnMalformed::Replace), c.replaced);
    }
}

// A high surrogate is paired only with the unit right behind it. In D83D D83D DE00 the first is
// replaced (EF BF BD) and the second still forms U+1F600, so one bad unit does not spoil the pair
// after it.
TEST(Text, UnpairedSurrogateIsRejectedAtItsOffsetOrReplaced) {
    struct Case {
        const char* what;
        std::u16string input;
        std::size_t offset;
        std::string replaced;
    };
    const Case cases[] = {
        {"high surrogate at the end", u"ab\xD83D", 2, "ab\xEF\xBF\xBD"},
        {"low surrogate alone", u"\xDE00z", 0, "\xEF\xBF\xBDz"},
        {"high surrogate before a letter", u"\xD83Dz", 0, "\xEF\xBF\xBDz"},
        {"two high surrogates then a low one", u"\xD83D\xD83D\xDE00", 0,
         "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"pair in the wrong order", u"\xDE00\xD83D", 0, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ui::Utf16ToUtf8(c.input);
            ADD_FAILURE() << "accepted an unpaired surrogate";
        } catch (const ui::TextError& e) {
            EXPECT_EQ(e.Offset(), c.offset);
        }
        EXPECT_EQ(ui::Utf16ToUtf8(c.input, ui::OnMalformed::Replace), c.replaced);
    }
}

// Offsets count from 0, in bytes for UTF-8 and in 16-bit units for UTF-16: C0 behind "abc" is byte
// 3.
TEST(Text, ErrorMessagesNameTheOffsetAndTheUnit) {
    try {
        ui::Utf8ToUtf16("abc\xC0");
        FAIL();
    } catch (const ui::TextError& e) {
        EXPECT_STREQ(e.what(), "malformed UTF-8 at byte 3 (0xC0)");
    }
    try {
        ui::Utf16ToUtf8(u"a\xDC00");
        FAIL();
    } catch (const ui::TextError& e) {
        EXPECT_STREQ(e.what(), "unpaired UTF-16 surrogate U+DC00 at unit 1");
    }
}

// ASCII is taken eight bytes at a time: runs that end at, before and after such a block, and
// sequences right behind one, decode as byte by byte; nothing is written past the units.
TEST(Text, DecodesIntoABufferAsIntoAString) {
    // Some literals are split after a hex escape because the letters or digits that follow would
    // otherwise be read as part of it.
    const std::string_view kCases[] = {
        "",
        "1234567",
        "12345678",
        "123456789",
        "12345678\xC3\xA9",
        "1234567\xE3\x81\x82"
        "abcdefghijklmnop",
        "abcdefgh\xF0\x9F\x98\x80ijklmnopq",
        "abcdefg\xC3(bad)12345678",
        "\xFF\xFE"
        "12345678abcdefgh\x80",
    };
    for (const std::string_view utf8 : kCases) {
        SCOPED_TRACE(std::string(utf8));
        // UTF-8 never decodes to more units than it has bytes, even when each byte is replaced, so
        // utf8.size() units are enough. The four '#' behind them are there to show a write beyond
        // that.
        std::u16string buffer(utf8.size() + 4, u'#');
        const std::size_t written = ui::Utf8ToUtf16(utf8, buffer.data(), ui::OnMalformed::Replace);
        // Only the returned count marks the end of the result, as no terminator is looked for:
        // "12345678" and C3 A9 are 10 bytes but 9 units.
        EXPECT_EQ(buffer.substr(0, written), ui::Utf8ToUtf16(utf8, ui::OnMalformed::Replace));
        EXPECT_EQ(buffer.substr(utf8.size()), u"####");
    }
}

}  // namespace
