// FormClasses.cpp: the classes a form description may name (TForm for the root, TButton, TMemo)
// and, for each, the table of its properties with the type and range each one accepts.
#include <climits>
#include <span>
#include <string>
#include <utility>

#include "FormBinder.h"
#include "FormDetail.h"
#include "ui/Controls.h"
#include "ui/Forms.h"

namespace ui::form {

namespace {

// GDI keeps a face name in 32 characters, the terminator included.
constexpr std::size_t kMaxFontName = 31;
// The largest value that fits in three bytes, 16777215 in the decimal form ColorOf prints.
constexpr std::int32_t kMaxRgb = 0xFFFFFF;

// One row of a table that maps a spelling in the description to its value. The same tables supply
// the choices listed in error messages, so a new row is accepted and advertised at once.
template <class T>
struct Named {
    std::u16string_view Name;
    T Value;
};

constexpr Named<TAlign> kAligns[] = {{u"alNone", TAlign::alNone},
                                     {u"alTop", TAlign::alTop},
                                     {u"alBottom", TAlign::alBottom},
                                     {u"alClient", TAlign::alClient}};
// SetOf combines these values with OR and recognises a repeat by an overlapping bit, so each row
// needs a bit of its own. The same holds for kFontStyles.
constexpr Named<std::uint8_t> kAnchors[] = {
    {u"akLeft", akLeft}, {u"akTop", akTop}, {u"akRight", akRight}, {u"akBottom", akBottom}};
constexpr Named<std::uint8_t> kFontStyles[] = {{u"fsBold", fsBold},
                                               {u"fsItalic", fsItalic},
                                               {u"fsUnderline", fsUnderline},
                                               {u"fsStrikeOut", fsStrikeOut}};
constexpr Named<TFontCharset> kCharsets[] = {{u"ANSI_CHARSET", TFontCharset::Ansi},
                                             {u"DEFAULT_CHARSET", TFontCharset::Default},
                                             {u"SHIFTJIS_CHARSET", TFontCharset::ShiftJis}};
// Only these names are understood; any other colour has to be written as a number, which ColorOf
// takes as well.
constexpr Named<TColor> kColors[] = {
    {u"clBtnFace", clBtnFace}, {u"clWindowText", clWindowText}, {u"clWindow", clWindow}};
constexpr Named<TScrollStyle> kScrollStyles[] = {{u"ssNone", TScrollStyle::ssNone},
                                                 {u"ssHorizontal", TScrollStyle::ssHorizontal},
                                                 {u"ssVertical", TScrollStyle::ssVertical},
                                                 {u"ssBoth", TScrollStyle::ssBoth}};
constexpr Named<TPosition> kPositions[] = {{u"poDesigned", TPosition::poDesigned},
                                           {u"poDefault", TPosition::poDefault},
                                           {u"poDefaultPosOnly", TPosition::poDefaultPosOnly},
                                           {u"poDefaultSizeOnly", TPosition::poDefaultSizeOnly},
                                           {u"poScreenCenter", TPosition::poScreenCenter},
                                           {u"poDesktopCenter", TPosition::poDesktopCenter},
                                           {u"poMainFormCenter", TPosition::poMainFormCenter},
                                           {u"poOwnerFormCenter", TPosition::poOwnerFormCenter}};
// Spelling is exact, as in the other tables: `True` is accepted, `true` is not.
constexpr Named<bool> kBooleans[] = {{u"False", false}, {u"True", true}};

// Lists a table's names in row order for error messages, for example "ANSI_CHARSET,
// DEFAULT_CHARSET or SHIFTJIS_CHARSET", or "False or True" for a table of two.
template <class T>
std::string Choices(std::span<const Named<T>> table) {
    std::string list;
    for (std::size_t i = 0; i < table.size(); ++i) {
        list += i == 0 ? "" : (i + 1 == table.size() ? " or " : ", ");
        list += Narrow(table[i].Name);
    }
    return list;
}

std::string Name(const FormProperty& property) {
    return Quoted(property.Name);
}

// Every reader below calls this, or tests the kind itself, before it touches the value's Integer,
// Text or Items. Nothing is converted: a number in quotes is a string and fails where a number is
// expected. The error points at the value, not at the property's name.
void Expect(const FormProperty& property, BindContext& context, FormValue::Kind kind,
            std::string_view what) {
    if (property.Value.Type != kind) {
        context.Fail(property.Value, Name(property) + " expects " + std::string(what) + ", found " +
                                         Describe(property.Value));
    }
}

// `least` is inclusive, and its default lets every int through. With 0, a width of 0 passes and -5
// fails with "must be 0 or more, found -5".
int IntegerOf(const FormProperty& property, BindContext& context, int least = INT_MIN) {
    Expect(property, context, FormValue::Kind::Integer, "a number");
    if (property.Value.Integer < least) {
        context.Fail(property.Value, Name(property) + " must be " + std::to_string(least) +
                                         " or more, found " +
                                         std::to_string(property.Value.Integer));
    }
    return property.Value.Integer;
}

std::u16string StringOf(const FormProperty& property, BindContext& context) {
    Expect(property, context, FormValue::Kind::String, "a string");
    return property.Value.Text;
}

// Names are compared exactly, case included. The function can end without a return because Fail is
// [[noreturn]] and always throws.
template <class T>
T EnumOf(const FormProperty& property, BindContext& context, std::span<const Named<T>> table) {
    Expect(property, context, FormValue::Kind::Identifier, "one of " + Choices(table));
    for (const Named<T>& entry : table) {
        if (entry.Name == property.Value.Text) {
            return entry.Value;
        }
    }
    context.Fail(property.Value, "unknown value " + Quoted(property.Value.Text) + " for " +
                                     Name(property) + " (expected " + Choices(table) + ")");
}

// Reads a set such as [akLeft, akTop] into one byte by OR-ing the bits of its items; an empty set
// gives 0. The result is the complete new value and is not merged with what the target had before.
std::uint8_t SetOf(const FormProperty& property, BindContext& context,
                   std::span<const Named<std::uint8_t>> table) {
    Expect(property, context, FormValue::Kind::Set, "a set of " + Choices(table));
    std::uint8_t bits = 0;
    for (const FormItem& item : property.Value.Items) {
        const Named<std::uint8_t>* found = nullptr;
        for (const auto& entry : table) {
            if (entry.Name == item.Text) {
                found = &entry;
            }
        }
        // Reported at the item's own position, so in a long set the error leads to the one wrong
        // name.
        if (found == nullptr) {
            context.Fail(item.Line, item.Column,
                         Quoted(item.Text) + " cannot be in " + Name(property) + " (expected " +
                             Choices(table) + ")");
        }
        // The bit is already set only if the same name came earlier, since no two rows of a table
        // share a bit.
        if ((bits & found->Value) != 0) {
            context.Fail(item.Line, item.Column,
                         Quoted(item.Text) + " appears twice in " + Name(property));
        }
        bits = static_cast<std::uint8_t>(bits | found->Value);
    }
    return bits;
}

bool BoolOf(const FormProperty& property, BindContext& context) {
    return EnumOf<bool>(property, context, kBooleans);
}

// A colour may be a number or one of the names in kColors. Numbers run from 0 to kMaxRgb
// inclusive, so -1 and 16777216 both fail. Every other kind of value falls through to EnumOf,
// whose Expect rejects it.
TColor ColorOf(const FormProperty& property, BindContext& context) {
    if (property.Value.Type == FormValue::Kind::Integer) {
        const std::int32_t rgb = property.Value.Integer;
        if (rgb < 0 || rgb > kMaxRgb) {
            context.Fail(property.Value, Name(property) + " expects a colour from 0 to " +
                                             std::to_string(kMaxRgb) + ", found " +
                                             std::to_string(rgb));
        }
        // The number is taken over as it stands, with no reordering of its bytes.
        return static_cast<TColor>(rgb);
    }
    return EnumOf<TColor>(property, context, kColors);
}

// Setters. `Target` is the class the table belongs to; the binder only ever calls a setter with
// an object of that class.

template <class Target>
Target& As(TObject& object) {
    // Nothing is checked at run time: a setter registered in the table of an unrelated class would
    // be undefined behaviour. The shared control setters use TControl here, which works because
    // TButton and TMemo both derive from it.
    return static_cast<Target&>(object);
}

// Changes a copy of the font and hands the whole back through SetFont, so each Font.* setter
// carries the other fields along unchanged. With Font.Name followed by Font.Height, the second
// call starts from the font that already has the new name.
template <class Target, class Modify>
void ChangeFont(TObject& object, Modify&& modify) {
    auto& target = As<Target>(object);
    TFont font = target.Font();
    modify(font);
    target.SetFont(font);
}

// PropertySetter is a plain function pointer, so the outer lambdas cannot capture anything; the
// class they work on has to come in as the template argument. Each one reads and checks its value
// before ChangeFont, so a bad value never reaches SetFont.
template <class Target>
void RegisterFont(ClassInfo& info) {
    info.Properties[u"Font.Charset"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const TFontCharset charset = EnumOf<TFontCharset>(p, c, kCharsets);
        ChangeFont<Target>(o, [&](TFont& font) { font.Charset = charset; });
    };
    info.Properties[u"Font.Color"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const TColor color = ColorOf(p, c);
        ChangeFont<Target>(o, [&](TFont& font) { font.Color = color; });
    };
    // No lower limit is given, so negative heights are accepted.
    info.Properties[u"Font.Height"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const int height = IntegerOf(p, c);
        ChangeFont<Target>(o, [&](TFont& font) { font.Height = height; });
    };
    info.Properties[u"Font.Name"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        std::u16string name = StringOf(p, c);
        // The length is counted in UTF-16 units: 31 pass, 32 fail. The check must stay ahead of
        // the call below, which moves the name away.
        if (name.empty() || name.size() > kMaxFontName) {
            c.Fail(p.Value, Name(p) + " must have 1 to " + std::to_string(kMaxFontName) +
                                " characters, found " + std::to_string(name.size()));
        }
        ChangeFont<Target>(o, [&](TFont& font) { font.Name = std::move(name); });
    };
    info.Properties[u"Font.Style"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const std::uint8_t style = SetOf(p, c, kFontStyles);
        ChangeFont<Target>(o, [&](TFont& font) { font.Style = style; });
    };
}

// The same read, change and write back as ChangeFont. Bounds hold a position and a size, so
// setting Left moves the control and keeps its Width.
template <class Modify>
void ChangeBounds(TObject& object, Modify&& modify) {
    auto& control = As<TControl>(object);
    TRect bounds = control.Bounds();
    modify(bounds);
    control.SetBounds(bounds);
}

// Properties every control has.
void RegisterControl(ClassInfo& info) {
    // Left and Top may be negative; Width and Height below start at 0.
    info.Properties[u"Left"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const int left = IntegerOf(p, c);
        ChangeBounds(o, [&](TRect& bounds) { bounds.Left = left; });
    };
    info.Properties[u"Top"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const int top = IntegerOf(p, c);
        ChangeBounds(o, [&](TRect& bounds) { bounds.Top = top; });
    };
    info.Properties[u"Width"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const int width = IntegerOf(p, c, 0);
        ChangeBounds(o, [&](TRect& bounds) { bounds.Width = width; });
    };
    info.Properties[u"Height"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        const int height = IntegerOf(p, c, 0);
        ChangeBounds(o, [&](TRect& bounds) { bounds.Height = height; });
    };
    info.Properties[u"Align"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TControl>(o).SetAlign(EnumOf<TAlign>(p, c, kAligns));
    };
    // Replaces all anchors at once: an empty set leaves the control with none, and a side not
    // named is not kept from the default.
    info.Properties[u"Anchors"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TControl>(o).SetAnchors(SetOf(p, c, kAnchors));
    };
    // Only the range is checked here; two controls with the same TabOrder are not reported.
    info.Properties[u"TabOrder"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TControl>(o).SetTabOrder(IntegerOf(p, c, 0));
    };
    info.Properties[u"ParentFont"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TControl>(o).SetParentFont(BoolOf(p, c));
    };
    RegisterFont<TControl>(info);
}

// Create stays empty on purpose: it keeps the form class out of ControlClasses and makes BindForm
// refuse a TForm inside a form. The size is given as ClientWidth and ClientHeight; plain Width and
// Height have no row, so a root that uses them fails as having an unknown property.
void RegisterForm(ClassInfo& info) {
    info.Properties[u"Left"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetLeft(IntegerOf(p, c));
    };
    info.Properties[u"Top"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetTop(IntegerOf(p, c));
    };
    info.Properties[u"Caption"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetCaption(StringOf(p, c));
    };
    info.Properties[u"ClientWidth"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetClientWidth(IntegerOf(p, c, 0));
    };
    info.Properties[u"ClientHeight"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetClientHeight(IntegerOf(p, c, 0));
    };
    info.Properties[u"Color"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetColor(ColorOf(p, c));
    };
    info.Properties[u"OldCreateOrder"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetOldCreateOrder(BoolOf(p, c));
    };
    info.Properties[u"Position"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetPosition(EnumOf<TPosition>(p, c, kPositions));
    };
    // Both are divisors of the scaling at load.
    info.Properties[u"PixelsPerInch"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetPixelsPerInch(IntegerOf(p, c, 1));
    };
    info.Properties[u"TextHeight"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TForm>(o).SetTextHeight(IntegerOf(p, c, 1));
    };
    RegisterFont<TForm>(info);
}

// The shared properties are registered first and the class's own after them. Entries are assigned
// by name, so an own property with a shared name would replace the shared setter.
void RegisterButton(ClassInfo& info) {
    info.Create = [](TForm& parent) -> std::unique_ptr<TControl> {
        return std::make_unique<TButton>(parent);
    };
    RegisterControl(info);
    info.Properties[u"Caption"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TButton>(o).SetCaption(StringOf(p, c));
    };
    // The value is a bare identifier, not a string. UseHandler both finds the handler and marks it
    // used; a setter for another event has to go through it too, or BindForm would report the
    // handler as one that no event names.
    info.Properties[u"OnClick"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        Expect(p, c, FormValue::Kind::Identifier, "the name of a handler");
        const TNotifyEvent* handler = c.UseHandler(p.Value.Text);
        if (handler == nullptr) {
            c.Fail(p.Value, Name(p) + " names " + Quoted(p.Value.Text) +
                                ", which is not a handler of " + Quoted(c.FormClass()));
        }
        // The handler is copied into the button, so the same published handler can serve several
        // buttons.
        As<TButton>(o).OnClick = *handler;
    };
}

void RegisterMemo(ClassInfo& info) {
    info.Create = [](TForm& parent) -> std::unique_ptr<TControl> {
        return std::make_unique<TMemo>(parent);
    };
    RegisterControl(info);
    // The lines are joined into one text and set in a single call, which replaces the previous
    // content. An empty list gives an empty text.
    info.Properties[u"Lines.Strings"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        Expect(p, c, FormValue::Kind::StringList, "a list of strings");
        std::u16string text;
        for (const FormItem& line : p.Value.Items) {
            // Each line gets a break after it, the last one included: "a" and "b" become a, break,
            // b, break. An empty string in the list thus still counts as a line.
            text += line.Text;
            text += kLineBreak;
        }
        As<TMemo>(o).Lines().SetText(text);
    };
    info.Properties[u"ScrollBars"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TMemo>(o).SetScrollBars(EnumOf<TScrollStyle>(p, c, kScrollStyles));
    };
    info.Properties[u"WordWrap"] = [](TObject& o, const FormProperty& p, BindContext& c) {
        As<TMemo>(o).SetWordWrap(BoolOf(p, c));
    };
}

}  // namespace

// Asking for a name already present returns the existing entry, so a class cannot be listed twice.
// Each ClassInfo is allocated on its own, so references handed out earlier survive when the vector
// grows.
ClassInfo& ClassTable::Add(std::u16string_view name) {
    for (const auto& info : m_classes) {
        if (info->Name == name) {
            return *info;
        }
    }
    m_classes.push_back(std::make_unique<ClassInfo>());
    m_classes.back()->Name = name;
    return *m_classes.back();
}

// The comparison is exact, so `tbutton` is not found and gives null. The form class is found as
// well; callers that want to create a control must also test Create.
const ClassInfo* ClassTable::Find(std::u16string_view name) const {
    for (const auto& info : m_classes) {
        if (info->Name == name) {
            return info.get();
        }
    }
    return nullptr;
}

// Create is what tells a control from the form class, so a new control class shows up in the
// "unknown class" message as soon as it has one.
std::vector<std::u16string> ClassTable::ControlClasses() const {
    std::vector<std::u16string> names;
    for (const auto& info : m_classes) {
        if (info->Create) {
            names.push_back(info->Name);
        }
    }
    return names;
}

// The order here is the order in which error messages list the classes. Running it again on the
// same table only rewrites the same entries, because Add returns the class it already has.
void RegisterStandardClasses(ClassTable& table) {
    RegisterForm(table.Add(kFormClass));
    RegisterButton(table.Add(u"TButton"));
    RegisterMemo(table.Add(u"TMemo"));
}

}  // namespace ui::form
