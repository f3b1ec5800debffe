// QtMemoTest.cpp: the line list over a real QPlainTextEdit answers as the in-memory list does
// for every text a user can leave in it, however the text got there (a line separator the box
// shows as a break is one, by every way in); appends leave the caret behind them and no undo
// step of their own, while the user's steps still undo.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "LineListCases.h"
#include "QtDrop.h"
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

}  // namespace

class QtMemoTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_form = std::make_unique<ui::TForm>(*ui::Application);
        m_memo = &m_form->AddControl<ui::TMemo>();
        m_memo->SetBounds({0, 31, 314, 137});
        m_memo->SetScrollBars(ui::TScrollStyle::ssBoth);
        m_memo->SetWordWrap(false);
    }
    void cleanup() { m_form.reset(); }

    void linesAnswerAsTheInMemoryList_data() {
        QTest::addColumn<int>("row");
        for (std::size_t row = 0; row < Cases().size(); ++row) {
            QTest::newRow(Cases()[row].name) << static_cast<int>(row);
        }
    }

    void linesAnswerAsTheInMemoryList() {
        QFETCH(int, row);
        const TextCase& c = Cases()[static_cast<std::size_t>(row)];
        ui::TStrings& box = m_memo->Lines();
        QPlainTextEdit& edit = Edit();
        ui::TextLines list(Held(c));

        // Put there by the program: every line break the box would make is made CR LF first,
        // so the box takes the whole text, as a user sees it.
        const std::string setError = ErrorOf([&] { box.SetText(c.text); });
        QVERIFY2(setError == "(no error)", setError.c_str());
        std::string difference = Difference(box, list);
        QVERIFY2(difference.empty(), ("set: " + difference).c_str());

        // Put there by the user: pasted over the whole text, one step to undo.
        box.SetText(u"typed over");
        edit.selectAll();
        edit.insertPlainText(ToQ(c.text));
        difference = Difference(box, list);
        QVERIFY2(difference.empty(), ("pasted: " + difference).c_str());

        for (const std::u16string_view line : {u"new", u"", u"x\r\ny"}) {
            box.Add(line);
            list.Add(line);
            QVERIFY2(box.Text() == list.Text(),
                     ("after Add('" + Shown(line) + "') '" + Shown(box.Text()) + "', list '" +
                      Shown(list.Text()) + "'")
                         .c_str());
        }
        const QTextCursor caret = edit.textCursor();
        QVERIFY(!caret.hasSelection());
        QCOMPARE(caret.position(), edit.document()->characterCount() - 1);

        // Undo takes back the paste, never the appended lines.
        edit.undo();
        const std::u16string appended = list.Text().substr(Held(c).size());
        QVERIFY2(box.Text() == u"typed over" + appended, Shown(box.Text()).c_str());
        QVERIFY(!edit.document()->isUndoAvailable());

        box.Clear();
        QVERIFY(box.Text().empty());
        QCOMPARE(box.Count(), 0);
    }

    // Keys typed by the user stay undoable, in steps, around the lines the program appends;
    // the appended lines never undo.
    void typingUndoesAroundAppendedLines() {
        QWidget& window = ui::qt::WindowOf(*m_form);
        window.resize(314, 168);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        m_memo->SetFocus();
        ui::TStrings& box = m_memo->Lines();
        box.SetText(u"Memo1\r\n");
        QPlainTextEdit& edit = Edit();
        edit.moveCursor(QTextCursor::End);

        QTest::keyClicks(&edit, QStringLiteral("abc"));
        box.Add(u"row 1");
        box.Add(u"row 2");
        QCOMPARE(ToQ(box.Text()), QStringLiteral("Memo1\r\nabc\r\nrow 1\r\nrow 2"));
        QCOMPARE(edit.textCursor().position(), edit.document()->characterCount() - 1);

        QTest::keySequence(&edit, QKeySequence::Undo);
        QCOMPARE(ToQ(box.Text()), QStringLiteral("Memo1\r\n\r\nrow 1\r\nrow 2"));
        QVERIFY(!edit.document()->isUndoAvailable());
        QTest::keySequence(&edit, QKeySequence::Undo);  // nothing left: the lines stay
        QCOMPARE(ToQ(box.Text()), QStringLiteral("Memo1\r\n\r\nrow 1\r\nrow 2"));
        QTest::keySequence(&edit, QKeySequence::Redo);
        QCOMPARE(ToQ(box.Text()), QStringLiteral("Memo1\r\nabc\r\nrow 1\r\nrow 2"));

        // Typing after the appends is a step of its own again.
        QTest::keyClicks(&edit, QStringLiteral("xy"));
        box.Add(u"row 3");
        QTest::keySequence(&edit, QKeySequence::Undo);
        QCOMPARE(ToQ(box.Text()), QStringLiteral("Memo1\r\nabc\r\nrow 1\r\nrow 2\r\nrow 3"));
    }

    // The audit's case: "\u2028x" put at the end of the separator line. Whichever way it gets
    // in, the box takes a paragraph break there, so the separator stays a line of its own (a
    // press appends instead of replacing the user's rows); one undo takes the insert back.
    void lineSeparatorBreaksTheLineByEveryWayIn_data() {
        QTest::addColumn<int>("way");
        for (std::size_t way = 0; way < WaysIn().size(); ++way) {
            QTest::newRow(WaysIn()[way].name) << static_cast<int>(way);
        }
    }

    void lineSeparatorBreaksTheLineByEveryWayIn() {
        QFETCH(int, way);
        QWidget& window = ui::qt::WindowOf(*m_form);
        window.resize(314, 168);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ui::TStrings& box = m_memo->Lines();
        const std::u16string separator = testdata::kSeparator;
        const std::u16string before = u"notes\r\n" + separator + u"\r\n";
        box.SetText(before);
        QPlainTextEdit& edit = Edit();
        edit.setFocus();
        QTextCursor caret = edit.textCursor();
        caret.setPosition(static_cast<int>(6 + separator.size()));  // behind the separator
        edit.setTextCursor(caret);

        WaysIn()[static_cast<std::size_t>(way)].put(edit, QStringLiteral("\u2028x"));

        const std::u16string after = u"notes\r\n" + separator + u"\r\nx\r\n";
        QVERIFY2(box.Text() == after, Shown(box.Text()).c_str());
        QCOMPARE(box.IndexOf(separator), 1);
        QVERIFY(!edit.document()->toRawText().contains(QChar(u'\u2028')));
        if (!WaysIn()[static_cast<std::size_t>(way)].undoes) return;
        edit.undo();
        QVERIFY2(box.Text() == before, ("undone: " + Shown(box.Text())).c_str());
        edit.redo();
        QVERIFY2(box.Text() == after, ("redone: " + Shown(box.Text())).c_str());
    }

private:
    struct WayIn {
        const char* name;
        std::function<void(QPlainTextEdit& edit, const QString& text)> put;
        // Qt's own undo of a whole text replaced leaves the box empty, line separator or not.
        bool undoes = true;
    };

    // Every way text gets into the box besides typing, at the caret.
    static const std::vector<WayIn>& WaysIn() {
        static const std::vector<WayIn> ways = {
            {"pasted (Ctrl+V)",
             [](QPlainTextEdit& edit, const QString& text) {
                 QApplication::clipboard()->setText(text);
                 QTest::keySequence(&edit, QKeySequence::Paste);
             }},
            {"dropped", DropText},
            {"committed by an input method",
             [](QPlainTextEdit& edit, const QString& text) {
                 QInputMethodEvent commit;
                 commit.setCommitString(text);
                 QApplication::sendEvent(&edit, &commit);
             }},
            {"inserted by assistive technology",
             [](QPlainTextEdit& edit, const QString& text) {
                 QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
                 QVERIFY(accessible != nullptr && accessible->editableTextInterface() != nullptr);
                 accessible->editableTextInterface()->insertText(edit.textCursor().position(),
                                                                 text);
             }},
            {"set whole by assistive technology (setTextContents)",
             [](QPlainTextEdit& edit, const QString& text) {
                 QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
                 QVERIFY(accessible != nullptr && accessible->editableTextInterface() != nullptr);
                 const int at = edit.textCursor().position();
                 QString whole = edit.toPlainText();
                 whole.insert(at, text);
                 accessible->editableTextInterface()->replaceText(
                     0, accessible->textInterface()->characterCount(), whole);
             },
             false},
        };
        return ways;
    }

    QPlainTextEdit& Edit() const {
        auto* edit = qobject_cast<QPlainTextEdit*>(&ui::qt::WidgetOf(*m_memo));
        Q_ASSERT(edit != nullptr);
        return *edit;
    }

    std::unique_ptr<ui::TForm> m_form;
    ui::TMemo* m_memo = nullptr;
};

QTEST_MAIN(QtMemoTest)
#include "QtMemoTest.moc"
