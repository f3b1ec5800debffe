// FormBindingTest.cpp: a parsed description bound to a small form on the headless backend:
// controls, fields and handlers match by name both ways, property values are checked, and a
// description that fails leaves no control and no field behind.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ui/FormReader.h"
#include "ui/Forms.h"
#include "ui/NullBackend.h"
#include "ui/Text.h"

namespace {

// Loads form descriptions into a small form and checks both outcomes: a good text fills the fields
// and connects the click handler, a bad one raises an error with an exact position and leaves the
// form empty. The form publishes its fields and its handler by name through Binding, and Load
// passes that to the reader together with the text and the expected class. Most tests start from
// one good description, and the failing cases are single edits of it, so its layout fixes the
// positions they expect.
class TTestForm : public ui::TForm {
public:
    using ui::TForm::TForm;

    // Both fields start null, so a test can tell a field that was never filled, or was cleared
    // after a failure, from one that points to a control.
    ui::TButton* Button1 = nullptr;
    ui::TMemo* Memo1 = nullptr;
    int Clicks = 0;
    ui::TObject* LastSender = nullptr;
    void Button1Click(ui::TObject* Sender) {
        ++Clicks;
        LastSender = Sender;
    }

    // Publishes the fields themselves, not their present values: loading writes the created
    // controls into them. The handler is tied to this object, so the form has to outlive whatever
    // keeps the binding's events.
    ui::FormBinding Binding() {
        ui::FormBinding binding;
        binding.Control(u"Button1", Button1);
        binding.Control(u"Memo1", Memo1);
        binding.Handler(u"Button1Click", this, &TTestForm::Button1Click);
        return binding;
    }
    void Load(std::u16string_view text) {
        // "test.form" is the source name that error messages start with; "TTestForm" is the class
        // the description's root object must have.
        ui::LoadFormText(*this, text, u"test.form", u"TTestForm", Binding());
    }
};

constexpr std::u16string_view kGoodForm =
    u"object TestForm: TTestForm\n"
    u"  Caption = 'Test'\n"
    u"  ClientWidth = 200\n"
    u"  ClientHeight = 100\n"
    u"  object Button1: TButton\n"
    u"    Caption = 'Press'\n"
    u"    OnClick = Button1Click\n"
    u"  end\n"
    u"  object Memo1: TMemo\n"
    u"    Lines.Strings = ('a' 'b')\n"
    u"  end\n"
    u"end\n";

class FormBindingTest : public ::testing::Test {
protected:
    // The headless backend's state is global, so it is reset before each test to keep one test's
    // leftovers out of the next.
    void SetUp() override { ui::null::Reset(); }
    // A fixture member is destroyed after the test body's locals, so the application outlives
    // every form made with it.
    ui::TApplication m_app;
};

TEST_F(FormBindingTest, FillsFieldsAndConnectsTheHandler) {
    TTestForm form(m_app);
    form.Load(kGoodForm);

    EXPECT_EQ(form.Name(), u"TestForm");
    EXPECT_EQ(form.Caption(), u"Test");
    ASSERT_EQ(form.Controls().size(), 2u);
    ASSERT_NE(form.Button1, nullptr);
    ASSERT_NE(form.Memo1, nullptr);
    // The fields point to the very objects that Controls() holds, in the order the description
    // lists them.
    EXPECT_EQ(form.Button1, form.Controls()[0].get());
    EXPECT_EQ(form.Memo1, form.Controls()[1].get());
    EXPECT_EQ(form.Button1->Caption(), u"Press");
    // Each line of the memo ends in CR LF, the last one too.
    EXPECT_EQ(form.Memo1->Lines().Text(), u"a\r\nb\r\n");

    form.Button1->Click();
    form.Button1->Click();
    EXPECT_EQ(form.Clicks, 2);
    EXPECT_EQ(form.LastSender, form.Button1);
}

TEST_F(FormBindingTest, RootClassIsComparedIgnoringCase) {
    TTestForm form(m_app);
    // Calls the reader directly because Load fixes the expected class; here it is all capitals
    // while the text says TTestForm.
    ui::LoadFormText(form, kGoodForm, u"test.form", u"TTESTFORM", form.Binding());
    EXPECT_NE(form.Button1, nullptr);
}

// One faulty description and the error it must raise. The text is an owning string because Edited
// builds it on the fly; mustSay needs to be only a part of the message, so a case can leave out
// the rest of the wording.
struct BadBinding {
    const char* what;
    std::u16string text;
    int line;
    int column;
    const char* mustSay;
};

// kGoodForm with `from` replaced by `to` (which must occur).
std::u16string Edited(std::u16string_view from, std::u16string_view to) {
    std::u16string text(kGoodForm);
    const std::size_t at = text.find(from);
    // Thrown while the table of cases is being built, so a single edit that no longer matches
    // kGoodForm fails the whole test before its first case runs.
    if (at == std::u16string::npos) throw std::logic_error("edit does not apply");
    return text.replace(at, from.size(), to);
}

TEST_F(FormBindingTest, RejectsWhatDoesNotBindAndKeepsNothing) {
    // The position is that of the offending item: the name for an unknown property, the value for
    // a wrong value, the element for a bad set. In "    Anchors = [akLeft, akCenter]" the bracket
    // is at column 15, akLeft at 16 and akCenter at 24, hence 6, 24. What is missing from the
    // description altogether, such as an object for a field, is reported at the form itself, 1, 1.
    const BadBinding cases[] = {
        {"other form class", Edited(u"TestForm: TTestForm", u"TestForm: TOther"), 1, 1,
         "the form's class is 'TOther' but 'TTestForm' was expected"},
        {"unknown class", Edited(u"Memo1: TMemo", u"Memo1: TLabel"), 9, 3,
         "unknown class 'TLabel' of 'Memo1' (a control is a TButton or TMemo)"},
        {"form as a child", Edited(u"Memo1: TMemo", u"Memo1: TForm"), 9, 3,
         "unknown class 'TForm'"},
        {"unknown property of the form", Edited(u"  Caption = 'Test'", u"  Title = 'Test'"), 2, 3,
         "unknown property 'Title' of TForm"},
        {"unknown property of a control", Edited(u"    Caption = 'Press'", u"    Text = 'Press'"),
         6, 5, "unknown property 'Text' of TButton"},
        {"memo property on a button", Edited(u"    Caption = 'Press'", u"    WordWrap = False"), 6,
         5, "unknown property 'WordWrap' of TButton"},
        {"unknown font part", Edited(u"  Caption = 'Test'", u"  Font.Size = 8"), 2, 3,
         "unknown property 'Font.Size' of TForm"},
        {"number for a string", Edited(u"Caption = 'Press'", u"Caption = 5"), 6, 15,
         "'Caption' expects a string, found number 5"},
        {"string for a number", Edited(u"ClientWidth = 200", u"ClientWidth = '200'"), 3, 17,
         "'ClientWidth' expects a number, found string '200'"},
        {"negative size", Edited(u"ClientWidth = 200", u"ClientWidth = -1"), 3, 17,
         "'ClientWidth' must be 0 or more, found -1"},
        {"zero reference resolution", Edited(u"ClientWidth = 200", u"PixelsPerInch = 0"), 3, 19,
         "'PixelsPerInch' must be 1 or more, found 0"},
        {"string for a tab order", Edited(u"Caption = 'Press'", u"TabOrder = 'x'"), 6, 16,
         "'TabOrder' expects a number"},
        {"unknown enumeration value", Edited(u"Caption = 'Press'", u"Align = alMiddle"), 6, 13,
         "unknown value 'alMiddle' for 'Align' (expected alNone, alTop, alBottom or alClient)"},
        {"unsupported alignment", Edited(u"Caption = 'Press'", u"Align = alLeft"), 6, 13,
         "unknown value 'alLeft' for 'Align'"},
        {"string for a boolean", Edited(u"Lines.Strings = ('a' 'b')", u"WordWrap = 'False'"), 10,
         16, "'WordWrap' expects one of False or True, found string 'False'"},
        {"set element that is not an anchor",
         Edited(u"Caption = 'Press'", u"Anchors = [akLeft, akCenter]"), 6, 24,
         "'akCenter' cannot be in 'Anchors' (expected akLeft, akTop, akRight or akBottom)"},
        {"set element twice", Edited(u"Caption = 'Press'", u"Anchors = [akTop, akTop]"), 6, 23,
         "'akTop' appears twice in 'Anchors'"},
        {"anchor without brackets", Edited(u"Caption = 'Press'", u"Anchors = akLeft"), 6, 15,
         "'Anchors' expects a set of akLeft"},
        {"font style in anchors", Edited(u"Caption = 'Press'", u"Font.Style = [akLeft]"), 6, 19,
         "'akLeft' cannot be in 'Font.Style'"},
        {"colour out of range", Edited(u"  Caption = 'Test'", u"  Color = 16777216"), 2, 11,
         "'Color' expects a colour from 0 to 16777215, found 16777216"},
        {"unknown colour", Edited(u"  Caption = 'Test'", u"  Color = clPink"), 2, 11,
         "unknown value 'clPink' for 'Color'"},
        {"empty font name", Edited(u"  Caption = 'Test'", u"  Font.Name = ''"), 2, 15,
         "'Font.Name' must have 1 to 31 characters, found 0"},
        {"single string for lines", Edited(u"('a' 'b')", u"'a'"), 10, 21,
         "'Lines.Strings' expects a list of strings, found string 'a'"},
        {"duplicate name", Edited(u"Memo1: TMemo", u"button1: TMemo"), 9, 3,
         "duplicate name 'button1' (first at line 5)"},
        {"child named like the form", Edited(u"Memo1: TMemo", u"TestForm: TMemo"), 9, 3,
         "duplicate name 'TestForm' (first at line 1)"},
        {"object without a field", Edited(u"Memo1: TMemo", u"Memo2: TMemo"), 9, 3,
         "'Memo2' has no field in 'TTestForm'"},
        {"class that does not fit the field", Edited(u"Memo1: TMemo", u"Memo1: TButton"), 9, 3,
         "'Memo1' is a TButton here, but its field in 'TTestForm' is a TMemo"},
        {"field missing from the form",
         Edited(u"  object Memo1: TMemo\n    Lines.Strings = ('a' 'b')\n  end\n", u""), 1, 1,
         "'TTestForm' has a field 'Memo1' but the form has no such object"},
        {"OnClick naming no handler", Edited(u"OnClick = Button1Click", u"OnClick = Button2Click"),
         7, 15, "'OnClick' names 'Button2Click', which is not a handler of 'TTestForm'"},
        {"OnClick as a string", Edited(u"OnClick = Button1Click", u"OnClick = 'Button1Click'"), 7,
         15, "'OnClick' expects the name of a handler"},
        {"handler no event names", Edited(u"    OnClick = Button1Click\n", u""), 1, 1,
         "'TTestForm' has a handler 'Button1Click' that no event of the form names"},
        {"object inside a control",
         Edited(u"    OnClick = Button1Click\n",
                u"    OnClick = Button1Click\n    object Inner: TMemo\n    end\n"),
         8, 5, "'Button1: TButton' cannot hold other objects"},
    };
    for (const BadBinding& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form for each case, so that nothing bound by one case can hide or cause a failure
        // in the next.
        TTestForm form(m_app);
        try {
            form.Load(c.text);
            // Does not leave the test: the checks after the catch still run, and so do the
            // remaining cases.
            ADD_FAILURE() << "bound a bad description";
        } catch (const ui::FormError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_EQ(e.Column(), c.column) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mustSay), std::string::npos) << e.what();
            // rfind with position 0 can match only at the very start, so this asks whether the
            // message begins with the source name.
            EXPECT_EQ(std::string(e.what()).rfind("test.form:", 0), 0u) << e.what();
        }
        // Many of these errors lie after Button1's block, and an unused handler can be known only
        // once the whole text is read, so this also covers failures that come when part of the
        // form has already been described.
        EXPECT_TRUE(form.Controls().empty());
        EXPECT_EQ(form.Button1, nullptr);
        EXPECT_EQ(form.Memo1, nullptr);
    }
}

TEST_F(FormBindingTest, PublishingANameTwiceIsAProgrammingError) {
    ui::TButton* first = nullptr;
    ui::TButton* second = nullptr;
    ui::FormBinding binding;
    binding.Control(u"Button1", first);
    // The second call passes another variable, so it is the repeated name alone that is refused.
    // The exception is invalid_argument and not FormError, since the mistake is in the program and
    // not in a description.
    EXPECT_THROW(binding.Control(u"Button1", second), std::invalid_argument);
    binding.Handler(u"Click", [](ui::TObject*) {});
    EXPECT_THROW(binding.Handler(u"Click", [](ui::TObject*) {}), std::invalid_argument);
    // Uses a name not published before, so the throw can come only from the event being empty.
    EXPECT_THROW(binding.Handler(u"Empty", ui::TNotifyEvent()), std::invalid_argument);
}

TEST_F(FormBindingTest, LoadsAnEmbeddedResourceAndNamesItInErrors) {
    // A resource holds UTF-8 bytes, whereas the description above is UTF-16, hence the conversion.
    ui::null::RegisterResource(u"TTESTFORM", ui::Utf16ToUtf8(kGoodForm));
    TTestForm good(m_app);
    ui::LoadForm(good, u"TTESTFORM", good.Binding());
    EXPECT_NE(good.Memo1, nullptr);

    // Registering the same name again replaces the good text. The byte 0xFF can occur nowhere in
    // UTF-8; it stands right after the opening quote at column 13, so the error is expected at
    // 2:14, with the resource's name as the source.
    ui::null::RegisterResource(u"TTESTFORM",
                               "object TestForm: TTestForm\n  Caption = '\xFF'\nend\n");
    TTestForm malformed(m_app);
    try {
        ui::LoadForm(malformed, u"TTESTFORM", malformed.Binding());
        ADD_FAILURE() << "accepted malformed UTF-8";
    } catch (const ui::FormError& e) {
        EXPECT_STREQ(e.what(), "TTESTFORM:2:14: malformed UTF-8 (byte 0xFF)");
    }

    TTestForm missing(m_app);
    try {
        ui::LoadForm(missing, u"TNOSUCHFORM", missing.Binding());
        // A missing resource has no line or column to report, so the test asks only for a
        // runtime_error that mentions the name.
        ADD_FAILURE() << "loaded a missing resource";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("TNOSUCHFORM"), std::string::npos) << e.what();
    }
}

TEST_F(FormBindingTest, HandlerMayReplaceTheClickHandlerWhileItRuns) {
    TTestForm form(m_app);
    form.Load(kGoodForm);
    int replaced = 0;
    // Shared by the test and the handler, so the count can still be read after the handler that
    // raised it has been replaced.
    auto counter = std::make_shared<int>(0);
    form.Button1->OnClick = [&form, &replaced, counter](ui::TObject*) {
        // Assigning OnClick here discards the stored handler while it is running. Click has to
        // keep that handler alive until it returns, or the next line would use a captured pointer
        // that is already destroyed.
        form.Button1->OnClick = [&replaced](ui::TObject*) { ++replaced; };
        ++*counter;  // the running handler's own state is still alive
    };
    form.Button1->Click();
    form.Button1->Click();
    // The first click runs the original handler and the second its replacement, so each count ends
    // at 1.
    EXPECT_EQ(*counter, 1);
    EXPECT_EQ(replaced, 1);
}

}  // namespace
