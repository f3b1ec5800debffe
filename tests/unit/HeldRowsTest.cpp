// HeldRowsTest.cpp: rows a text box's line list appends during one event reach the control in one
// write when the event ends, on every path (a throwing handler too, and before its error box
// shows); meanwhile every answer includes them, and outside an event each row is written at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Events.h"
#include "ExpectedTable.h"
#include "MemoLines.h"
#include "Unit1.h"
#include "ui/NullBackend.h"
#include "ui/Strings.h"
#include "ui/backend/Backend.h"

namespace {

const std::u16string kSeparator(expected_table::kSeparator);

// A text box that counts its writes, notes how many error boxes had been shown at the last one,
// and can be told to lose what it is given.
class CountingMemo final : public ui::null::TextBox {
public:
    explicit CountingMemo(std::u16string text, Options options = {})
        : TextBox(options, std::move(text)) {
        OnAppend = [this] { BoxesAtLastAppend = ui::null::ShownErrors().size(); };
    }
    const std::u16string& Held() const { return NativeText(); }
    std::size_t BoxesAtLastAppend = 0;
};

// Every answer of `lines` against the in-memory list holding what the text should be.
void ExpectSameAnswers(const ui::TStrings& lines, const ui::TextLines& expected) {
    EXPECT_EQ(lines.Text(), expected.Text());
    ASSERT_EQ(lines.Count(), expected.Count());
    for (int i = 0; i < expected.Count(); ++i) EXPECT_EQ(lines.Get(i), expected.Get(i));
    EXPECT_THROW(static_cast<void>(lines.Get(expected.Count())), std::out_of_range);
    for (const std::u16string_view wanted :
         {std::u16string_view(kSeparator), std::u16string_view(u"Memo1"),
          std::u16string_view(u"%d             12345")}) {
        EXPECT_EQ(lines.IndexOf(wanted), expected.IndexOf(wanted));
    }
}

class HeldRows : public testing::Test {
protected:
    void SetUp() override { ui::null::Reset(); }
    void TearDown() override { ui::null::Reset(); }
};

const std::u16string kStartTexts[] = {
    u"",                                     // empty
    u"Memo1",                                // no final break
    u"Memo1\r\n",                            // the start text
    u"typed\r\n" + kSeparator + u"\r\nrow",  // a table started by hand
    expected_table::Top(),                   // a table without rows
    u"a\r",                                  // a lone CR last
};

// Also for a control that stores each break as one LF, read in pieces that cut lines: its lines
// are found where it stores them, the held rows behind them.
TEST_F(HeldRows, APressWritesOnceWhenTheEventEndsAndAnswersMeanwhileIncludeTheRows) {
    const ui::null::TextBox::Options controls[] = {{ui::LineBreakStorage::CrLf, 0},
                                                   {ui::LineBreakStorage::Lf, 0},
                                                   {ui::LineBreakStorage::Lf, 3}};
    for (const auto& control : controls) {
        for (const std::u16string& start : kStartTexts) {
            SCOPED_TRACE(testing::Message()
                         << "start text of " << start.size() << " units, storage "
                         << static_cast<int>(control.Storage) << ", pieces of "
                         << control.PieceSize);
            CountingMemo memo(ui::ToNativeBreaks(start, control.Storage), control);
            ui::MemoLines lines(memo);
            ui::TextLines expected(start);
            {
                ui::EventScope event(*ui::Application);
                ProbeFormats(lines);
                ProbeFormats(expected);
                EXPECT_EQ(memo.Appends, 0);
                ExpectSameAnswers(lines, expected);
                lines.Add(u"one more");  // added after answers were given: still held
                expected.Add(u"one more");
                ExpectSameAnswers(lines, expected);
            }
            EXPECT_EQ(memo.Appends, 1);
            EXPECT_EQ(memo.Held(), ui::ToNativeBreaks(expected.Text(), control.Storage));
            ExpectSameAnswers(lines, expected);
        }
    }
}

TEST_F(HeldRows, OutsideAnEventEveryRowIsWrittenAtOnce) {
    CountingMemo memo(u"Memo1");
    ui::MemoLines lines(memo);
    lines.Add(u"a");
    EXPECT_EQ(memo.Held(), u"Memo1\r\na");
    lines.Add(u"b");
    EXPECT_EQ(memo.Appends, 2);
}

// Clear and SetText take effect at once and drop what was held: the control ends as if every
// row had been written in order.
TEST_F(HeldRows, ReplacingTheTextDropsHeldRows) {
    struct Case {
        const char* what;
        void (*edit)(ui::TStrings&);
        int sets;
    };
    const Case cases[] = {
        {"add, clear, add",
         [](ui::TStrings& l) {
             l.Add(u"lost");
             l.Clear();
             l.Add(u"kept");
         },
         1},
        {"add, set text, add",
         [](ui::TStrings& l) {
             l.Add(u"lost");
             l.SetText(u"new\r\n");
             l.Add(u"kept");
         },
         1},
        {"add, clear",
         [](ui::TStrings& l) {
             l.Add(u"lost");
             l.Clear();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CountingMemo memo(u"start\r\n");
        ui::MemoLines lines(memo);
        ui::TextLines expected(u"start\r\n");
        {
            ui::EventScope event(*ui::Application);
            c.edit(lines);
            c.edit(expected);
            ExpectSameAnswers(lines, expected);
        }
        EXPECT_EQ(memo.Held(), expected.Text());
        EXPECT_EQ(memo.Sets, c.sets);
        EXPECT_LE(memo.Appends, 1);
    }
}

// A handler that throws half-way: the rows it added are in the control before the error box
// shows, and the box names the handler's error.
TEST_F(HeldRows, AThrowingHandlersRowsAreWrittenBeforeItsErrorShows) {
    CountingMemo memo(u"start\r\n");
    ui::MemoLines lines(memo);
    ui::DeliverEvent(*ui::Application, [&] {
        lines.Add(u"first");
        lines.Add(u"second");
        throw std::runtime_error("handler failed");
    });
    EXPECT_EQ(memo.Held(), u"start\r\nfirst\r\nsecond\r\n");
    EXPECT_EQ(memo.Appends, 1);
    EXPECT_EQ(memo.BoxesAtLastAppend, 0u);
    ASSERT_EQ(ui::null::ShownErrors().size(), 1u);
    EXPECT_EQ(ui::null::ShownErrors()[0].Message, u"handler failed.");
}

// A write the control does not take is reported like a handler's error, after it, whichever way
// the event ends; nothing escapes.
TEST_F(HeldRows, AFailedWriteIsReportedNeverThrown) {
    const std::u16string lost =
        u"the text box did not take the new lines: it holds 7 characters, expected 14.";
    {
        SCOPED_TRACE("delivered event whose handler throws too");
        CountingMemo memo(u"start\r\n");
        memo.LoseAppends = true;
        ui::MemoLines lines(memo);
        ui::DeliverEvent(*ui::Application, [&] {
            lines.Add(u"first");
            throw std::runtime_error("handler failed");
        });
        ASSERT_EQ(ui::null::ShownErrors().size(), 2u);
        EXPECT_EQ(ui::null::ShownErrors()[0].Message, u"handler failed.");
        EXPECT_EQ(ui::null::ShownErrors()[1].Message, lost);
        // The list answers from the control again: the lost row is not pretended to be there.
        EXPECT_EQ(lines.Text(), u"start\r\n");
    }
    ui::null::Reset();
    {
        SCOPED_TRACE("scope left without ending it");
        CountingMemo memo(u"start\r\n");
        memo.LoseAppends = true;
        ui::MemoLines lines(memo);
        EXPECT_NO_THROW({
            ui::EventScope event(*ui::Application);
            lines.Add(u"first");
        });
        ASSERT_EQ(ui::null::ShownErrors().size(), 1u);
        EXPECT_EQ(ui::null::ShownErrors()[0].Message, lost);
    }
}

// Nested events join the outermost one; a list that goes away while it holds rows writes none.
TEST_F(HeldRows, NestedEventsWriteWhenTheOutermostEndsAndAGoneListWritesNothing) {
    CountingMemo memo(u"");
    {
        ui::EventScope outer(*ui::Application);
        ui::MemoLines lines(memo);
        {
            ui::EventScope inner(*ui::Application);
            lines.Add(u"a");
        }
        EXPECT_EQ(memo.Appends, 0);
        lines.Add(u"b");
        EXPECT_TRUE(ui::EventScope::Active());
        auto gone = std::make_unique<ui::MemoLines>(memo);
        gone->Add(u"never");
        gone.reset();
        static_cast<void>(outer.End());
        EXPECT_EQ(memo.Held(), u"a\r\nb\r\n");
    }
    EXPECT_EQ(memo.Appends, 1);
    EXPECT_TRUE(ui::null::ShownErrors().empty());
}

}  // namespace
