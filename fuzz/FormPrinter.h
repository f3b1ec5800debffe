// FormPrinter.h: writes a parsed form tree back as form text, noting where each part lands, and
// compares trees; the form reader's fuzzer parses what it prints.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "ui/FormReader.h"

namespace fuzz {

/// The tree as form text, and a copy of it whose lines and columns say where the printer put
/// each object, property, value and item.
struct PrintedForm {
    std::u16string Text;
    ui::FormNode Placed;
};

/// Prints `root` one property per line, each string of a list on a line of its own, lines ended
/// by `lineBreak` (CR LF, CR or LF: the reader takes each).
class FormPrinter {
public:
    explicit FormPrinter(std::u16string_view lineBreak) : m_lineBreak(lineBreak) {}

    PrintedForm Print(const ui::FormNode& root) {
        m_out.clear();
        m_line = 1;
        m_column = 1;
        PrintedForm printed;
        printed.Placed = Object(root, 0);
        printed.Text = std::move(m_out);
        return printed;
    }

private:
    ui::FormNode Object(const ui::FormNode& node, int depth) {
        ui::FormNode placed = node;
        Indent(depth);
        Place(placed.Line, placed.Column);
        Write(u"object " + node.Name + u": " + node.ClassName);
        Break();
        for (ui::FormProperty& property : placed.Props) {
            Indent(depth + 1);
            Place(property.Line, property.Column);
            Write(property.Name + u" = ");
            Value(property.Value, depth + 2);
            Break();
        }
        for (ui::FormNode& child : placed.Children) child = Object(child, depth + 1);
        Indent(depth);
        Write(u"end");
        Break();
        return placed;
    }

    void Value(ui::FormValue& value, int depth) {
        using Kind = ui::FormValue::Kind;
        Place(value.Line, value.Column);
        switch (value.Type) {
            case Kind::Integer: {
                const std::string digits = std::to_string(value.Integer);
                Write(std::u16string(digits.begin(), digits.end()));
                break;
            }
            case Kind::String:
                Write(Quote(value.Text));
                break;
            case Kind::Identifier:
                Write(value.Text);
                break;
            case Kind::Set:
                Write(u"[");
                for (std::size_t i = 0; i < value.Items.size(); ++i) {
                    if (i > 0) Write(u", ");
                    Place(value.Items[i].Line, value.Items[i].Column);
                    Write(value.Items[i].Text);
                }
                Write(u"]");
                break;
            case Kind::StringList:
                Write(u"(");
                for (ui::FormItem& item : value.Items) {
                    Break();
                    Indent(depth);
                    Place(item.Line, item.Column);
                    Write(Quote(item.Text));
                }
                Write(u")");
                break;
        }
    }

    static std::u16string Quote(std::u16string_view text) {
        std::u16string quoted = u"'";
        for (const char16_t c : text) {
            quoted += c;
            if (c == u'\'') quoted += c;
        }
        return quoted + u'\'';
    }

    void Indent(int depth) { Write(std::u16string(static_cast<std::size_t>(depth) * 2, u' ')); }
    void Place(int& line, int& column) const {
        line = m_line;
        column = m_column;
    }
    // Never given a line break; a surrogate pair is one column, as any other character.
    void Write(std::u16string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() &&
                              text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (pair) ++i;
            ++m_column;
        }
        m_out += text;
    }
    void Break() {
        m_out += m_lineBreak;
        ++m_line;
        m_column = 1;
    }

    std::u16string_view m_lineBreak;
    std::u16string m_out;
    int m_line = 1;
    int m_column = 1;
};

/// The same tree: names, classes, properties, values and items; with `places`, every line and
/// column too.
inline bool SameTree(const ui::FormNode& a, const ui::FormNode& b, bool places) {
    const auto samePlace = [places](const auto& x, const auto& y) {
        return !places || (x.Line == y.Line && x.Column == y.Column);
    };
    if (a.Name != b.Name || a.ClassName != b.ClassName || !samePlace(a, b) ||
        a.Props.size() != b.Props.size() || a.Children.size() != b.Children.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Props.size(); ++i) {
        const ui::FormProperty& p = a.Props[i];
        const ui::FormProperty& q = b.Props[i];
        if (p.Name != q.Name || !samePlace(p, q) || p.Value.Type != q.Value.Type ||
            p.Value.Integer != q.Value.Integer || p.Value.Text != q.Value.Text ||
            !samePlace(p.Value, q.Value) || p.Value.Items.size() != q.Value.Items.size()) {
            return false;
        }
        for (std::size_t k = 0; k < p.Value.Items.size(); ++k) {
            if (p.Value.Items[k].Text != q.Value.Items[k].Text ||
                !samePlace(p.Value.Items[k], q.Value.Items[k])) {
                return false;
            }
        }
    }
    for (std::size_t i = 0; i < a.Children.size(); ++i) {
        if (!SameTree(a.Children[i], b.Children[i], places)) return false;
    }
    return true;
}

}  // namespace fuzz
