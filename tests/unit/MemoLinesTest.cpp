// MemoLinesTest.cpp: the core's line list over a text box that hands its text out in pieces of
// any size answers as the in-memory list does, inside one event as outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../../lib/ui/core/Backend.h"
#include "../../lib/ui/core/Events.h"
#include "../../lib/ui/core/MemoLines.h"
#include "ExpectedTable.h"
#include "Unit1.h"
#include "ui/Strings.h"

namespace {

const std::u16string kSeparator(expected_table::kSeparator);

// A text box that holds its text in a string and hands it out `pieceSize` units at a time.
class PieceMemo final : public ui::MemoImpl {
public:
    PieceMemo(std::u16string text, std::size_t pieceSize)
        : m_text(std::move(text)), m_pieceSize(pieceSize) {}

    std::size_t TextLength() const override { return m_text.size(); }
    void ReadText(const ui::TextReader& read) const override {
        const std::u16string_view text = m_text;
        for (std::size_t at = 0; at < text.size(); at += m_pieceSize) {
            if (!read(text.substr(at, m_pieceSize))) return;
        }
    }
    std::u16string TextEnd(std::size_t count) const override {
        return m_text.substr(m_text.size() - std::min(count, m_text.size()));
    }
    void SetText(std::u16string_view text) override { m_text = text; }
    void AppendText(std::u16string_view text) override { m_text += text; }
    void SetScrollBars(ui::TScrollStyle) override {}
    void SetWordWrap(bool) override {}
    void SetBounds(const ui::TRect&) override {}
    void SetFont(const ui::TFont&) override {}
    void SetTabOrder(int) override {}
    void SetFocus() override {}
    bool Focused() const override { return false; }

private:
    std::u16string m_text;
    std::size_t m_pieceSize;
};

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
            PieceMemo memo(text, pieceSize);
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

TEST(MemoLines, RejectsWhatATextBoxCannotHold) {
    PieceMemo memo(u"a", 4);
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
        PieceMemo memo(text, 5);
        ui::MemoLines lines(memo);
        ui::TextLines expected(text);
        ProbeFormats(expected);
        {
            ui::EventScope press;
            ProbeFormats(lines);
        }
        EXPECT_EQ(lines.Text(), expected.Text());
        // Outside an event every lookup reads afresh: an edit in between counts.
        memo.SetText(u"edited");
        EXPECT_EQ(lines.IndexOf(kSeparator), -1);
    }
}

}  // namespace
