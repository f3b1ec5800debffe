// FormParser.cpp: the second pass of the form reader: tokens to a tree of objects and their
// properties, by recursive descent; the first mistake ends the parse with a FormError.
#include <string>

#include "FormDetail.h"
#include "ui/FormReader.h"

namespace ui {

namespace {

// Deeper nesting is never meaningful and must not exhaust the stack.
constexpr int kMaxNesting = 32;

using form::Describe;
using form::Narrow;
using form::Quoted;

// Each parsing method starts with the cursor on its construct's first token, or just after the
// bracket for Set and StringList, and leaves it just past the last. One token of lookahead decides
// every branch, so nothing is ever read twice.
class Parser {
public:
    Parser(std::vector<FormToken> tokens, std::u16string_view displayName)
        : m_tokens(std::move(tokens)), m_displayName(displayName) {}

    FormNode Run() {
        // An empty text also ends here, with "found end of file".
        if (!IsKeyword(Peek(), form::kObjectKeyword)) {
            Fail(Peek(), "expected 'object' to start the form, found " + Describe(Peek()));
        }
        FormNode root = Object(1);
        // A form has exactly one outermost object; a second one after it is refused here.
        if (Peek().Kind != FormTokenKind::EndOfFile) {
            Fail(Peek(),
                 "expected end of file after the form's last 'end', found " + Describe(Peek()));
        }
        return root;
    }

private:
    [[noreturn]] void Fail(const FormToken& at, std::string_view what) const {
        throw FormError(m_displayName, at.Line, at.Column, what);
    }

    // Unchecked: the index stays in range because the token list ends with EndOfFile and Take
    // never moves past that token.
    const FormToken& Peek() const { return m_tokens[m_next]; }
    // The reference points into m_tokens, which is not changed after construction, so it remains
    // valid after further calls. Value depends on this when it names the sign after taking it.
    const FormToken& Take() {
        const FormToken& token = m_tokens[m_next];
        if (token.Kind != FormTokenKind::EndOfFile) {
            ++m_next;
        }
        return token;
    }

    static bool IsKeyword(const FormToken& token, std::u16string_view keyword) {
        return token.Kind == FormTokenKind::Identifier && token.Text == keyword;
    }
    static bool IsSymbol(const FormToken& token, char16_t symbol) {
        return token.Kind == FormTokenKind::Symbol && token.Text.size() == 1 &&
               token.Text[0] == symbol;
    }
    // A plain name: an identifier without dots that is not a keyword.
    static bool IsName(const FormToken& token) {
        // Dotted names such as Font.Height are thus refused as object names, class names,
        // identifier values and set items. They remain usable as property names, because Object
        // sends any other identifier to Property without this test.
        return token.Kind == FormTokenKind::Identifier &&
               token.Text.find(u'.') == std::u16string::npos &&
               token.Text != form::kObjectKeyword && token.Text != form::kEndKeyword;
    }

    // object Name: Class  properties  children  end
    FormNode Object(int depth) {
        // The callers have already checked that this is 'object', so it is taken untested. Its
        // position becomes the node's.
        const FormToken& keyword = Take();
        FormNode node;
        node.Line = keyword.Line;
        node.Column = keyword.Column;
        if (!IsName(Peek())) {
            Fail(Peek(), "expected an object name after 'object', found " + Describe(Peek()));
        }
        node.Name = Take().Text;
        if (!IsSymbol(Peek(), u':')) {
            Fail(Peek(), "expected ':' after object name " + Quoted(node.Name) + ", found " +
                             Describe(Peek()));
        }
        Take();
        if (!IsName(Peek())) {
            Fail(Peek(), "expected a class name after " + Quoted(node.Name) + ":, found " +
                             Describe(Peek()));
        }
        node.ClassName = Take().Text;
        // Kept for messages only, in the form 'Name: Class'.
        const std::string heading = Quoted(node.Name + u": " + node.ClassName);

        for (;;) {
            const FormToken& token = Peek();
            // Both keyword tests must come before the general identifier test below, since
            // keywords are identifiers to the lexer and 'end' would otherwise be read as a
            // property name.
            if (IsKeyword(token, form::kEndKeyword)) {
                Take();
                return node;
            }
            if (IsKeyword(token, form::kObjectKeyword)) {
                // The root has depth 1, so 32 levels are accepted. An object at depth 32 that
                // meets another 'object' fails before the recursion goes deeper.
                if (depth >= kMaxNesting) {
                    Fail(token,
                         "objects nested more than " + std::to_string(kMaxNesting) + " deep");
                }
                node.Children.push_back(Object(depth + 1));
                continue;
            }
            if (token.Kind == FormTokenKind::Identifier) {
                // The first child closes the property section: from then on only further objects
                // or 'end' may follow.
                if (!node.Children.empty()) {
                    Fail(token, "property " + Quoted(token.Text) +
                                    " must come before the objects inside " + heading);
                }
                node.Props.push_back(Property());
                CheckUnique(node.Props);
                continue;
            }
            // Reported at the end of the file, where 'end' was expected, so the opening line is
            // added to show which object is still open.
            if (token.Kind == FormTokenKind::EndOfFile) {
                Fail(token, "expected 'end' to close " + heading + " (opened at line " +
                                std::to_string(node.Line) + "), found end of file");
            }
            Fail(token, "expected a property, 'object' or 'end' in " + heading + ", found " +
                            Describe(token));
        }
    }

    // Compares only the newest property with the earlier ones, which suffices because it runs
    // after each addition. It needs a non-empty list. Names must match exactly: Left and left
    // count as two properties.
    void CheckUnique(const std::vector<FormProperty>& props) const {
        const FormProperty& last = props.back();
        for (std::size_t i = 0; i + 1 < props.size(); ++i) {
            if (props[i].Name == last.Name) {
                throw FormError(m_displayName, last.Line, last.Column,
                                "property " + Quoted(last.Name) + " is set twice (first at line " +
                                    std::to_string(props[i].Line) + ")");
            }
        }
    }

    // Name = value
    FormProperty Property() {
        // Object calls this only on an identifier that is not a keyword, so the name needs no test
        // here.
        const FormToken& name = Take();
        FormProperty property;
        property.Name = name.Text;
        property.Line = name.Line;
        property.Column = name.Column;
        if (!IsSymbol(Peek(), u'=')) {
            Fail(Peek(), "expected '=' after property name " + Quoted(property.Name) + ", found " +
                             Describe(Peek()));
        }
        Take();
        property.Value = Value(property.Name);
        return property;
    }

    // The value's position is that of its first token, so for -5 it is the sign's. The property
    // name serves only the error message.
    FormValue Value(const std::u16string& propertyName) {
        const FormToken& token = Peek();
        FormValue value;
        value.Line = token.Line;
        value.Column = token.Column;
        if (IsSymbol(token, u'-') || IsSymbol(token, u'+')) {
            const bool negative = token.Text[0] == u'-';
            Take();
            // Blanks leave no token, so "- 5" reads the same as "-5". A second sign, as in "--5",
            // fails here.
            if (Peek().Kind != FormTokenKind::Integer) {
                Fail(Peek(), "expected a number after '" + Narrow(token.Text) + "', found " +
                                 Describe(Peek()));
            }
            // Type is not assigned for numbers, here or below, so FormValue's default kind has to
            // be Integer.
            value.Integer = Integer(Take(), negative);
        } else if (token.Kind == FormTokenKind::Integer) {
            value.Integer = Integer(Take(), false);
        } else if (token.Kind == FormTokenKind::String) {
            value.Type = FormValue::Kind::String;
            // A keyword or a dotted name fails IsName and ends in the last branch as "expected a
            // value".
            value.Text = Take().Text;
        } else if (IsName(token)) {
            value.Type = FormValue::Kind::Identifier;
            value.Text = Take().Text;
        } else if (IsSymbol(token, u'[')) {
            value.Type = FormValue::Kind::Set;
            Take();
            Set(value);
        } else if (IsSymbol(token, u'(')) {
            value.Type = FormValue::Kind::StringList;
            Take();
            StringList(value);
        } else {
            Fail(token,
                 "expected a value after " + Quoted(propertyName) + " =, found " + Describe(token));
        }
        return value;
    }

    std::int32_t Integer(const FormToken& token, bool negative) const {
        // The lexer lets magnitudes up to 2^31 through; only a minus sign makes 2^31 fit.
        if (!negative && token.Number > 2147483647u) {
            Fail(token, "number " + Narrow(token.Text) + " is out of range");
        }
        // Widened before negating, because 2147483648 has no positive int32 form: with a minus
        // sign it becomes -2147483648, which fits. Without the minus it was refused above.
        const std::int64_t magnitude = token.Number;
        return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    }

    // [a, b, c] or [] -- after the '['.
    void Set(FormValue& value) {
        // The empty set is accepted only here. After a comma the loop insists on a name, so [a,]
        // is an error.
        if (IsSymbol(Peek(), u']')) {
            Take();
            return;
        }
        for (;;) {
            if (!IsName(Peek())) {
                Fail(Peek(), "expected a name in the set, found " + Describe(Peek()));
            }
            const FormToken& item = Take();
            // Items keep their order, their own positions and any repeats; no check for duplicates
            // is made here.
            value.Items.push_back({item.Text, item.Line, item.Column});
            if (IsSymbol(Peek(), u']')) {
                Take();
                return;
            }
            if (!IsSymbol(Peek(), u',')) {
                Fail(Peek(), "expected ',' or ']' in the set, found " + Describe(Peek()));
            }
            Take();
        }
    }

    // ('one' 'two') or () -- after the '('.
    void StringList(FormValue& value) {
        // Strings follow one another without commas: ('a', 'b') fails at the comma. With no blank
        // between them, 'a''b' arrives from the lexer as a single item.
        for (;;) {
            if (IsSymbol(Peek(), u')')) {
                Take();
                return;
            }
            if (Peek().Kind != FormTokenKind::String) {
                Fail(Peek(), "expected a string or ')' in the list, found " + Describe(Peek()));
            }
            const FormToken& item = Take();
            value.Items.push_back({item.Text, item.Line, item.Column});
        }
    }

    std::vector<FormToken> m_tokens;
    std::size_t m_next = 0;
    // Not copied, so the name must outlive the parser; ParseForm uses both within one call.
    std::u16string_view m_displayName;
};

}  // namespace

// The whole text is tokenized before parsing starts, so a bad character on the last line is
// reported ahead of a grammar mistake on the first.
FormNode ParseForm(std::u16string_view text, std::u16string_view displayName) {
    return Parser(TokenizeForm(text, displayName), displayName).Run();
}

}  // namespace ui
