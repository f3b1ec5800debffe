// QtMemoTest.cpp: the line list over a real QPlainTextEdit answers as the in-memory list does
// for every text a user pastes over it, and the paste undoes as one step while appended lines
// stay; the user's typing undoes and redoes in steps around appended lines; a line separator
// assistive technology puts in is a line break (the platform's other ways in are conformance
// rows: PutInText).
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LineListCases.h"
#include "QtFixture.h"
#include "ui/Controls.h"
#include "ui/Forms.h"
#include "ui/QtBackend.h"
#include "ui/Strings.h"
#include "ui/Text.h"

namespace {

using testdata::TextCase;

const std::vector<TextCase>& Cases() {
    static const std::vector<TextCase> cases = testdata::Texts();
    return cases;
}

// What a paragraph-based box holds once `row`'s text is put in it.
const std::u16string& Held(const TextCase& row) {
    return row.paragraphs.empty() ? row.text : row.paragraphs;
}

QString ToQ(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

using testdata::ErrorOf;
using testdata::Shown;

// Lines to compare one by one: each Get reads the text anew, so a long text gets its first
// lines (a box may read those one by one), a spread in between and its end, besides the
// indexes out of range.
std::vector<int> IndexesToGet(int count) {
    std::vector<int> indexes;
    for (int index = -1; index <= count; ++index) {
        if (count <= 64 || index < 40 || index % 97 == 0 || index >= count - 2) {
            indexes.push_back(index);
        }
    }
    return indexes;
}

// The first answer in which the box differs from the in-memory list; empty when none does.
std::string Difference(const ui::TStrings& box, const ui::TextLines& list) {
    if (box.Text() != list.Text()) {
        return "Text '" + Shown(box.Text()) + "', list '" + Shown(list.Text()) + "'";
    }
    if (box.Count() != list.Count()) {
        return "Count " + std::to_string(box.Count()) + ", list " + std::to_string(list.Count());
    }
    for (const int index : IndexesToGet(list.Count())) {
        std::u16string fromBox;
        std::u16string fromList;
        const std::string boxError = ErrorOf([&] { fromBox = box.Get(index); });
        const std::string listError = ErrorOf([&] { fromList = list.Get(index); });
        if (fromBox != fromList || boxError != listError) {
            return "Get(" + std::to_string(index) + ") '" + Shown(fromBox) + "' " + boxError +
                   ", list '" + Shown(fromList) + "' " + listError;
        }
    }
    for (const std::u16string& needle : testdata::kNeedles) {
        if (box.IndexOf(needle) != list.IndexOf(needle)) {
            return "IndexOf('" + Shown(needle) + "') " + std::to_string(box.IndexOf(needle)) +
                   ", list " + std::to_string(list.IndexOf(needle));
        }
    }
    return {};
}

class QtMemo : public qttest::QtFixture {
protected:
    void SetUp() override {
        QtFixture::SetUp();
        m_form = std::make_unique<ui::TForm>(*ui::Application);
        m_memo = &m_form->AddControl<ui::TMemo>();
        m_memo->SetBounds({0, 31, 314, 137});
        m_memo->SetScrollBars(ui::TScrollStyle::ssBoth);
        m_memo->SetWordWrap(false);
    }
    void TearDown() override {
        m_form.reset();
        QtFixture::TearDown();
    }

    QPlainTextEdit& Edit() const {
        return *qobject_cast<QPlainTextEdit*>(&ui::qt::WidgetOf(*m_memo));
    }

    /// Shows the window, active, with the text box holding `text`.
    void ShowWith(std::u16string_view text) {
        QWidget& window = ui::qt::WindowOf(*m_form);
        window.resize(314, 168);
        window.show();
        ASSERT_TRUE(WaitUntil([&window] { return window.isActiveWindow(); }));
        m_memo->Lines().SetText(text);
        Edit().setFocus();
    }

    std::unique_ptr<ui::TForm> m_form;
    ui::TMemo* m_memo = nullptr;
};

// Put there by the user, pasted over the whole text: the box answers as the in-memory list of
// that text, lines added after it land where the list puts them, and one undo takes the paste
// back, never the appended lines.
TEST_F(QtMemo, LinesAnswerAsTheInMemoryListAfterAPaste) {
    ui::TStrings& box = m_memo->Lines();
    QPlainTextEdit& edit = Edit();
    for (const TextCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        ui::TextLines list(Held(c));
        box.SetText(u"typed over");
        edit.selectAll();
        edit.insertPlainText(ToQ(c.text));
        const std::string difference = Difference(box, list);
        EXPECT_TRUE(difference.empty()) << "pasted: " << difference;

        for (const std::u16string_view line : {u"new", u"", u"x\r\ny"}) {
            box.Add(line);
            list.Add(line);
            EXPECT_EQ(Shown(box.Text()), Shown(list.Text()))
                << "after Add('" << Shown(line) << "')";
        }
        const QTextCursor caret = edit.textCursor();
        EXPECT_FALSE(caret.hasSelection());
        EXPECT_EQ(caret.position(), edit.document()->characterCount() - 1);

        edit.undo();
        const std::u16string appended = list.Text().substr(Held(c).size());
        EXPECT_EQ(Shown(box.Text()), Shown(u"typed over" + appended));
        EXPECT_FALSE(edit.document()->isUndoAvailable());
    }
}

// Keys typed by the user stay undoable, in steps, around the lines the program appends; the
// appended lines never undo, and a redo brings the typing back.
TEST_F(QtMemo, TypingUndoesAroundAppendedLines) {
    ShowWith(u"Memo1\r\n");
    ui::TStrings& box = m_memo->Lines();
    QPlainTextEdit& edit = Edit();
    edit.moveCursor(QTextCursor::End);

    QTest::keyClicks(&edit, QStringLiteral("abc"));
    box.Add(u"row 1");
    box.Add(u"row 2");
    EXPECT_EQ(ToQ(box.Text()), QStringLiteral("Memo1\r\nabc\r\nrow 1\r\nrow 2"));
    EXPECT_EQ(edit.textCursor().position(), edit.document()->characterCount() - 1);

    QTest::keySequence(&edit, QKeySequence::Undo);
    EXPECT_EQ(ToQ(box.Text()), QStringLiteral("Memo1\r\n\r\nrow 1\r\nrow 2"));
    EXPECT_FALSE(edit.document()->isUndoAvailable());
    QTest::keySequence(&edit, QKeySequence::Undo);  // nothing left: the lines stay
    EXPECT_EQ(ToQ(box.Text()), QStringLiteral("Memo1\r\n\r\nrow 1\r\nrow 2"));
    QTest::keySequence(&edit, QKeySequence::Redo);
    EXPECT_EQ(ToQ(box.Text()), QStringLiteral("Memo1\r\nabc\r\nrow 1\r\nrow 2"));

    // Typing after the appends is a step of its own again.
    QTest::keyClicks(&edit, QStringLiteral("xy"));
    box.Add(u"row 3");
    QTest::keySequence(&edit, QKeySequence::Undo);
    EXPECT_EQ(ToQ(box.Text()), QStringLiteral("Memo1\r\nabc\r\nrow 1\r\nrow 2\r\nrow 3"));
}

// "\u2028x" put behind the separator line by assistive technology (its EditableText), inserted
// or as the whole text set anew: the box takes a paragraph break there, so the separator stays
// a line of its own; an insert undoes and redoes as one step.
TEST_F(QtMemo, ALineSeparatorFromAssistiveTechnologyBreaksTheLine) {
    const struct {
        const char* name;
        bool whole;  ///< the whole text set (Qt's own undo of that leaves the box empty)
    } kWays[] = {
        {"inserted (insertText)", false},
        {"the whole text set (replaceText over it all)", true},
    };
    const std::u16string separator = testdata::kSeparator;
    const std::u16string before = u"notes\r\n" + separator + u"\r\n";
    const std::u16string after = u"notes\r\n" + separator + u"\r\nx\r\n";
    ShowWith(before);
    ui::TStrings& box = m_memo->Lines();
    QPlainTextEdit& edit = Edit();
    for (const auto& way : kWays) {
        SCOPED_TRACE(way.name);
        box.SetText(before);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
        ASSERT_TRUE(accessible != nullptr && accessible->editableTextInterface() != nullptr);
        const int at = static_cast<int>(6 + separator.size());  // behind the separator
        if (way.whole) {
            QString whole = edit.toPlainText();
            whole.insert(at, QStringLiteral("\u2028x"));
            accessible->editableTextInterface()->replaceText(
                0, accessible->textInterface()->characterCount(), whole);
        } else {
            accessible->editableTextInterface()->insertText(at, QStringLiteral("\u2028x"));
        }
        EXPECT_EQ(Shown(box.Text()), Shown(after));
        EXPECT_EQ(box.IndexOf(separator), 1);
        EXPECT_FALSE(edit.document()->toRawText().contains(QChar(u'\u2028')));
        if (way.whole) continue;
        edit.undo();
        EXPECT_EQ(Shown(box.Text()), Shown(before)) << "undone";
        edit.redo();
        EXPECT_EQ(Shown(box.Text()), Shown(after)) << "redone";
    }
}

}  // namespace
