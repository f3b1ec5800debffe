// MemoLinesTest.cpp: the core's line list over a text box that hands its text out in pieces of
// any size answers as the in-memory list does, inside one event as outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Events.h"
#include "ExpectedTable.h"
#include "LineScan.h"
#include "MemoLines.h"
#include "Unit1.h"
#include "ui/Compare.h"
#include "ui/NullBackend.h"
#include "ui/Strings.h"
#include "ui/backend/Backend.h"

namespace {

const std::u16string kSeparator(expected_table::kSeparator);

// A text box that holds its text in a string and hands it out `pieceSize` units at a time.
ui::null::TextBox PieceMemo(std::u16string text, std::size_t pieceSize,
                            ui::LineBreakStorage storage = ui::LineBreakStorage::CrLf) {
    return ui::null::TextBox({storage, pieceSize}, std::move(text));
}

const std::u16string kTexts[] = {
    u"",
    u"Memo1\r\n",
    u"a\r\nb",
    u"\r\n\r\n",
    u"a\rb\r\n",
    u"a\r\r\nb\r",
    u"x\n\r\n\ny",
    expected_table::Top() + u"%d             12345",
    u"typed\r\n" + kSeparator + u" \r\n",
    u"\u00e9\u00c5\r\n-----------------------------------\u00ad\r\n",
};

TEST(MemoLines, AnswersAsTheInMemoryListForEveryPieceSize) {
    for (const std::u16string& text : kTexts) {
        for (const std::size_t pieceSize :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{1000}}) {
            SCOPED_TRACE(testing::Message()
                         << "text of " << text.size() << " units, pieces of " << pieceSize);
            ui::null::TextBox memo = PieceMemo(text, pieceSize);
            ui::MemoLines lines(memo);
            const ui::TextLines expected(text);
            EXPECT_EQ(lines.Text(), expected.Text());
            ASSERT_EQ(lines.Count(), expected.Count());
            for (int i = 0; i < expected.Count(); ++i) EXPECT_EQ(lines.Get(i), expected.Get(i));
            EXPECT_THROW(static_cast<void>(lines.Get(expected.Count())), std::out_of_range);
            for (const std::u16string_view wanted :
                 {std::u16string_view(kSeparator), std::u16string_view(u"b"),
                  std::u16string_view(u"A")}) {
                EXPECT_EQ(lines.IndexOf(wanted), expected.IndexOf(wanted));
            }
        }
    }
}

// Whatever breaks the native control stores, every text given to the list reads back the same:
// its breaks made CR LF (a lone CR or LF, U+2028 and U+2029 included), also in pieces that cut
// a break in two, and rows land where the in-memory list puts them.
TEST(MemoLines, EveryStoragePresentsTheSameText) {
    for (const ui::LineBreakStorage storage :
         {ui::LineBreakStorage::CrLf, ui::LineBreakStorage::Lf, ui::LineBreakStorage::Paragraphs}) {
        for (const std::u16string& given :
             {kTexts[2], kTexts[5], kTexts[6], kTexts[7], kTexts[9],
              std::u16string(u"a\u2028b\u2029c\r\n"), std::u16string(u"\n")}) {
            for (const std::size_t pieceSize : {std::size_t{1}, std::size_t{3}, std::size_t{0}}) {
                SCOPED_TRACE(testing::Message() << "storage " << static_cast<int>(storage)
                                                << ", pieces of " << pieceSize);
                ui::null::TextBox memo = PieceMemo(u"", pieceSize, storage);
                ui::MemoLines lines(memo);
                lines.SetText(given);
                ui::TextLines expected(ui::NormalizeLineBreaks(given));
                EXPECT_EQ(lines.Text(), expected.Text());
                EXPECT_EQ(lines.Count(), expected.Count());
                EXPECT_EQ(lines.IndexOf(u"b"), expected.IndexOf(u"b"));
                // Against the comparison itself, line by line: the line search takes shortcuts.
                int separatorAt = -1;
                for (int i = expected.Count() - 1; i >= 0; --i) {
                    if (ui::LocaleEqualsIgnoreCase(expected.Get(i), kSeparator)) separatorAt = i;
                }
                EXPECT_EQ(lines.IndexOf(kSeparator), separatorAt);
                lines.Add(u"row");
                expected.Add(u"row");
                EXPECT_EQ(lines.Text(), expected.Text());
            }
        }
    }
}

TEST(MemoLines, RejectsWhatATextBoxCannotHold) {
    ui::null::TextBox memo = PieceMemo(u"a", 4);
    ui::MemoLines lines(memo);
    EXPECT_THROW(lines.Add(std::u16string(u"x\0y", 3)), std::invalid_argument);
    EXPECT_THROW(lines.SetText(std::u16string(u"\0", 1)), std::invalid_argument);
    EXPECT_EQ(lines.Text(), u"a");
}

// A press handled as one event gives the text a press on the in-memory list gives, though the
// rows it appends itself are not scanned again (how often it reads the text is a figure of
// FormatBench).
TEST(MemoLines, APressInOneEventWritesWhatAFreshScanWould) {
    for (const std::u16string& text : kTexts) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " units");
        ui::null::TextBox memo = PieceMemo(text, 5);
        ui::MemoLines lines(memo);
        ui::TextLines expected(text);
        ProbeFormats(expected);
        {
            ui::EventScope press(*ui::Application);
            ProbeFormats(lines);
        }
        EXPECT_EQ(lines.Text(), expected.Text());
        // Outside an event every lookup reads afresh: an edit in between counts.
        memo.SetText(u"edited");
        EXPECT_EQ(lines.IndexOf(kSeparator), -1);
    }
}

// The break search goes eight units at a time where it can: it finds what a plain search finds,
// wherever the unit lies against those eight, whatever the search starts from, for units above
// U+7FFF too.
TEST(LineScan, FindUnitFindsWhatAPlainSearchFinds) {
    for (const char16_t unit : {u'\n', u'\r', u'\u2028'}) {
        for (std::size_t size = 0; size <= 40; ++size) {
            for (std::size_t place = 0; place <= size; ++place) {
                std::u16string text(size, u'x');
                if (place < size) text[place] = unit;
                if (size > 30) text[size - 1] = unit;  // a second one behind
                for (std::size_t from = 0; from <= size + 1; ++from) {
                    EXPECT_EQ(ui::detail::FindUnit(text, unit, from),
                              std::u16string_view(text).find(unit, from))
                        << "size " << size << ", at " << place << ", from " << from;
                }
            }
        }
    }
}

// The search for line feeds tells whether each line is printable ASCII on the way: it answers
// as the two plain searches wherever the breaks and a unit outside ASCII lie against the eight
// units read at a time (two breaks in one eight, an odd unit just behind a break, none), and
// stops where it is told to.
TEST(LineScan, LineFeedSearchTellsWhatThePlainChecksTell) {
    for (const char16_t odd : {u'\x7F', u'\u00E9', u'\r'}) {
        for (std::size_t size = 0; size <= 20; ++size) {
            for (std::size_t place = 0; place <= size; ++place) {
                for (std::size_t first = 0; first <= size; ++first) {
                    std::u16string text(size, u'x');
                    if (place < size) text[place] = odd;
                    if (first < size) text[first] = u'\n';
                    if (first + 3 < size) text[first + 3] = u'\n';
                    std::vector<std::pair<std::size_t, bool>> expected;
                    const std::u16string_view view(text);
                    for (std::size_t at = view.find(u'\n'), from = 0;
                         at != std::u16string_view::npos;
                         from = at + 1, at = view.find(u'\n', from)) {
                        expected.emplace_back(
                            at, ui::detail::IsPrintableAscii(view.substr(from, at - from)));
                    }
                    std::vector<std::pair<std::size_t, bool>> got;
                    EXPECT_FALSE(
                        ui::detail::ForEachLineFeed(text, [&](std::size_t at, bool printable) {
                            got.emplace_back(at, printable);
                            return false;
                        }));
                    EXPECT_EQ(got, expected)
                        << "size " << size << ", odd unit at " << place << ", LF at " << first;
                    if (!expected.empty()) {
                        int calls = 0;
                        EXPECT_TRUE(ui::detail::ForEachLineFeed(text, [&](std::size_t, bool) {
                            ++calls;
                            return true;
                        }));
                        EXPECT_EQ(calls, 1);
                    }
                }
            }
        }
    }
}

// The ASCII check also goes eight units at a time, its last eight overlapping: a unit just
// outside printable ASCII, on either side, is seen wherever it lies.
TEST(LineScan, PrintableAsciiCheckSeesEveryUnit) {
    for (const char16_t unit : {u'\x1F', u'\x7F', u'\n', u'\u00E9', u'\uFF0D'}) {
        for (std::size_t size = 0; size <= 40; ++size) {
            const std::u16string plain(size, u'~');
            EXPECT_TRUE(ui::detail::IsPrintableAscii(plain)) << "size " << size;
            for (std::size_t place = 0; place < size; ++place) {
                std::u16string text(size, u' ');
                text[place] = unit;
                EXPECT_FALSE(ui::detail::IsPrintableAscii(text))
                    << "size " << size << ", U+" << std::hex << static_cast<int>(unit) << " at "
                    << std::dec << place;
            }
        }
    }
}

}  // namespace
