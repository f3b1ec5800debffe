// FormReader.h: reads a form description into a plain tree (lexer, then parser) and binds the
// tree to a form: creates its controls, sets their properties, fills the form's fields and
// connects the handlers. Every mistake is a FormError naming the place.
//
// A form description is UTF-8 text:
//
//     object Form1: TForm1
//       Caption = 'Form1'
//       Font.Height = -11
//       object Memo1: TMemo
//         Anchors = [akLeft, akTop]
//         Lines.Strings = (
//           'first line'
//           'it''s the second')
//       end
//     end
//
// Values are integers (optionally signed), strings in single quotes ('' for a quote, never
// spanning a line), identifiers, sets of identifiers in brackets, and lists of strings in
// parentheses. Property names may be dotted; properties come before the child objects.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Controls.h"
#include "ui/Forms.h"

namespace ui {

/// A malformed or unbindable form description. The message reads
/// `<display name>:<line>:<column>: <what>`; lines and columns count from 1, columns in
/// characters (code points).
class FormError : public std::runtime_error {
public:
    FormError(std::u16string_view displayName, int line, int column, std::string_view what);
    int Line() const noexcept { return m_line; }
    int Column() const noexcept { return m_column; }

private:
    int m_line;
    int m_column;
};

enum class FormTokenKind { Identifier, Integer, String, Symbol, EndOfFile };

/// One token. Identifiers keep their dots ("Font.Height"); an Integer carries its magnitude (the
/// sign is a Symbol of its own); a String carries its text with quotes resolved; a Symbol is one
/// of = : [ ] ( ) , - +.
struct FormToken {
    FormTokenKind Kind = FormTokenKind::EndOfFile;
    std::u16string Text;
    std::uint32_t Number = 0;
    int Line = 0;
    int Column = 0;
};

/// Splits `text` into tokens, ending with one EndOfFile token; throws FormError on a character
/// that starts no token, an unterminated string or a malformed or too large number.
std::vector<FormToken> TokenizeForm(std::u16string_view text, std::u16string_view displayName);

/// One element of a set or a string list, with its place.
struct FormItem {
    std::u16string Text;
    int Line = 0;
    int Column = 0;
};

struct FormValue {
    enum class Kind { Integer, String, Identifier, Set, StringList };
    Kind Type = Kind::Integer;
    std::int32_t Integer = 0;
    std::u16string Text;          ///< String and Identifier
    std::vector<FormItem> Items;  ///< Set (identifiers) and StringList (strings)
    int Line = 0;
    int Column = 0;
};

struct FormProperty {
    std::u16string Name;  ///< dotted where the description dots it, e.g. "Font.Height"
    FormValue Value;
    int Line = 0;
    int Column = 0;
};

/// One `object Name: Class ... end` block.
struct FormNode {
    std::u16string Name;
    std::u16string ClassName;
    int Line = 0;  ///< of the word `object`
    int Column = 0;
    std::vector<FormProperty> Props;
    std::vector<FormNode> Children;
};

/// Parses `text` (one root object and nothing after it). `displayName` only names the text in
/// errors, e.g. "Unit1.form".
FormNode ParseForm(std::u16string_view text, std::u16string_view displayName);

/// Decodes the bytes of a form description (UTF-8; a leading byte order mark is skipped);
/// malformed UTF-8 is a FormError at the line and column of the offending byte.
std::u16string DecodeFormText(std::string_view bytes, std::u16string_view displayName);

/// What a form class publishes to its description: its control fields and its handlers, by
/// name. Every child object of the description must have a field here, every field must be found
/// in the description, and every handler must be named by some event.
class FormBinding {
public:
    /// Publishes `field` under `name`; the binder stores the control there, after checking that
    /// the description's class for it is a T.
    template <std::derived_from<TControl> T>
    void Control(std::u16string_view name, T*& field) {
        T** target = &field;
        AddControl(
            ControlField{std::u16string(name), std::u16string(FieldClassName<T>()),
                         [](TControl& control) { return dynamic_cast<T*>(&control) != nullptr; },
                         [target](TControl* control) { *target = static_cast<T*>(control); }});
    }
    /// Publishes the method `method` of `self` as the handler `name` (`void F::M(TObject*)`).
    template <class F>
    void Handler(std::u16string_view name, F* self, void (F::*method)(TObject*)) {
        Handler(name, [self, method](TObject* sender) { (self->*method)(sender); });
    }
    /// Publishes `handler` under `name`. Publishing a name twice, or an empty handler, throws
    /// std::invalid_argument (as Control does for a field name published twice).
    void Handler(std::u16string_view name, TNotifyEvent handler);

    struct ControlField {
        std::u16string Name;
        std::u16string FieldClass;
        std::function<bool(TControl&)> Accepts;
        std::function<void(TControl*)> Store;
    };
    struct HandlerEntry {
        std::u16string Name;
        TNotifyEvent Handler;
    };
    const std::vector<ControlField>& Controls() const noexcept { return m_controls; }
    const std::vector<HandlerEntry>& Handlers() const noexcept { return m_handlers; }

private:
    template <class T>
    static constexpr std::u16string_view FieldClassName() {
        if constexpr (std::same_as<T, TButton>) {
            return u"TButton";
        } else if constexpr (std::same_as<T, TMemo>) {
            return u"TMemo";
        } else {
            return u"TControl";
        }
    }
    void AddControl(ControlField field);

    std::vector<ControlField> m_controls;
    std::vector<HandlerEntry> m_handlers;
};

/// Builds `form` from a parsed description: the root object's class must be `formClass`
/// (compared ignoring ASCII case), its properties go to the form, its children become the form's
/// controls. On a FormError the form gains no control and no field is set (properties of the
/// form itself may already be set: a form whose load failed is to be discarded). Does not call
/// Loaded.
void BindForm(TForm& form, const FormNode& root, std::u16string_view displayName,
              std::u16string_view formClass, const FormBinding& binding);

/// Parses and binds `text` between `form.BeginLoad()` and `form.Loaded()`.
void LoadFormText(TForm& form, std::u16string_view text, std::u16string_view displayName,
                  std::u16string_view formClass, const FormBinding& binding);

/// Reads the embedded resource `resourceName` (the form class's name in upper case, e.g.
/// "TFORM1"), decodes, parses and binds it as LoadFormText does. Errors name the resource.
///
///     ui::LoadForm(*this, u"TFORM1", binding);  // root object must be `object Form1: TForm1`
void LoadForm(TForm& form, std::u16string_view resourceName, const FormBinding& binding);

}  // namespace ui
