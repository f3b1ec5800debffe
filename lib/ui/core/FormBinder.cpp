// FormBinder.cpp: the third pass of the form reader: a parsed description becomes the form's
// controls, fields and handlers; every name must match both ways, and nothing is kept from a
// description that fails.
#include "FormBinder.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "FormDetail.h"
#include "ui/backend/Backend.h"

namespace ui {

namespace {

// Only A to Z are folded, so the result does not depend on the locale, and letters outside ASCII
// must match exactly. The length test comes first because the loop indexes both views by the same
// `i`.
bool EqualsIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The table is built on the first call and shared by every later bind. It is never changed
// afterwards, so the ClassInfo pointers that Find returns stay good for a whole BindForm.
const form::ClassTable& StandardClasses() {
    static const form::ClassTable table = [] {
        form::ClassTable classes;
        form::RegisterStandardClasses(classes);
        return classes;
    }();
    return table;
}

// Joins the names for an error message: nothing before the first, " or " before the last, a comma
// between the others. The standard table gives "TButton or TMemo"; the form class is left out
// because it cannot be created as a control.
std::string ClassList(const form::ClassTable& table) {
    const std::vector<std::u16string> names = table.ControlClasses();
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += i == 0 ? "" : (i + 1 == names.size() ? " or " : ", ");
        list += form::Narrow(names[i]);
    }
    return list;
}

// Setters run in the order the description lists the properties. A name must match its table entry
// exactly, case included. Fail does not return, so `setter` is a real entry when it is called.
void ApplyProperties(TObject& target, const form::ClassInfo& info,
                     const std::vector<FormProperty>& props, form::BindContext& context) {
    for (const FormProperty& property : props) {
        const auto setter = info.Properties.find(property.Name);
        if (setter == info.Properties.end()) {
            context.Fail(property.Line, property.Column,
                         "unknown property " + form::Quoted(property.Name) + " of " +
                             form::Narrow(info.Name));
        }
        setter->second(target, property, context);
    }
}

}  // namespace

namespace form {

// Looking a handler up is also what marks it used, which BindForm relies on for its closing check.
// Names go into a set, so two buttons sharing one handler are fine.
const TNotifyEvent* BindContext::UseHandler(std::u16string_view name) {
    for (const FormBinding::HandlerEntry& entry : m_binding.Handlers()) {
        if (entry.Name == name) {
            m_usedHandlers.emplace(name);
            return &entry.Handler;
        }
    }
    return nullptr;
}

}  // namespace form

// Names are compared exactly here, while BindForm refuses objects whose names differ only in case.
// Two fields such as `Memo` and `memo` are therefore both accepted here, but no description can
// satisfy them together. A repeated name is a mistake in the program, not in a description, hence
// invalid_argument instead of FormError.
void FormBinding::AddControl(ControlField field) {
    for (const ControlField& existing : m_controls) {
        if (existing.Name == field.Name) {
            throw std::invalid_argument("FormBinding: the field '" + form::Narrow(field.Name) +
                                        "' is published twice");
        }
    }
    m_controls.push_back(std::move(field));
}

// Empty handlers are refused at this point, so a non-null result of UseHandler can be assigned to
// an event without another test.
void FormBinding::Handler(std::u16string_view name, TNotifyEvent handler) {
    if (!handler) {
        throw std::invalid_argument("FormBinding: the handler '" + form::Narrow(name) +
                                    "' is empty");
    }
    for (const HandlerEntry& existing : m_handlers) {
        if (existing.Name == name) {
            throw std::invalid_argument("FormBinding: the handler '" + form::Narrow(name) +
                                        "' is published twice");
        }
    }
    m_handlers.push_back({std::u16string(name), std::move(handler)});
}

void BindForm(TForm& form, const FormNode& root, std::u16string_view displayName,
              std::u16string_view formClass, const FormBinding& binding) {
    using form::Narrow;
    using form::Quoted;
    const form::ClassTable& classes = StandardClasses();
    form::BindContext context(displayName, root.ClassName, binding);

    // LoadForm passes the resource name as `formClass`, so a resource asked for in another case
    // than the description's class still matches.
    if (!EqualsIgnoringAsciiCase(root.ClassName, formClass)) {
        context.Fail(root.Line, root.Column,
                     "the form's class is " + Quoted(root.ClassName) + " but " + Quoted(formClass) +
                         " was expected");
    }
    const std::string owner = Quoted(root.ClassName);
    form.SetName(root.Name);
    // The root names its own form class, which has no table of its own, so the properties come
    // from the entry under kFormClass. RegisterStandardClasses adds that entry, which is why Find
    // is dereferenced unchecked.
    ApplyProperties(form, *classes.Find(form::kFormClass), root.Props, context);

    // Controls stay here until everything has been checked; a failure drops them all.
    struct Staged {
        std::unique_ptr<TControl> Control;
        const FormBinding::ControlField* Field;
    };
    std::vector<Staged> staged;
    // Names are compared as the platform's identifiers are: ignoring ASCII case.
    std::vector<std::pair<std::u16string_view, int>> names{{root.Name, root.Line}};
    for (const FormNode& child : root.Children) {
        for (const auto& [name, line] : names) {
            if (EqualsIgnoringAsciiCase(name, child.Name)) {
                context.Fail(child.Line, child.Column,
                             "duplicate name " + Quoted(child.Name) + " (first at line " +
                                 std::to_string(line) + ")");
            }
        }
        names.emplace_back(child.Name, child.Line);
        const form::ClassInfo* info = classes.Find(child.ClassName);
        // A nested TForm is found in the table but has no Create, so it is refused like a class
        // nobody registered.
        if (info == nullptr || !info->Create) {
            context.Fail(child.Line, child.Column,
                         "unknown class " + Quoted(child.ClassName) + " of " + Quoted(child.Name) +
                             " (a control is a " + ClassList(classes) + ")");
        }
        // Controls sit directly on the form. The error points at the first inner object, not at
        // the control that holds it.
        if (!child.Children.empty()) {
            const FormNode& inner = child.Children.front();
            context.Fail(
                inner.Line, inner.Column,
                Quoted(child.Name + u": " + child.ClassName) + " cannot hold other objects");
        }
        // AddControl keeps names unique, so at most one candidate matches and the loop needs no
        // break. Unlike the duplicate test, this comparison respects case.
        const FormBinding::ControlField* field = nullptr;
        for (const FormBinding::ControlField& candidate : binding.Controls()) {
            if (candidate.Name == child.Name) {
                field = &candidate;
            }
        }
        if (field == nullptr) {
            context.Fail(child.Line, child.Column,
                         Quoted(child.Name) + " has no field in " + owner);
        }
        // Accepts judges a finished object, so the control is created first. It must pass before
        // Store is ever given this control.
        std::unique_ptr<TControl> control = info->Create(form);
        if (!field->Accepts(*control)) {
            context.Fail(child.Line, child.Column,
                         Quoted(child.Name) + " is a " + Narrow(child.ClassName) +
                             " here, but its field in " + owner + " is a " +
                             Narrow(field->FieldClass));
        }
        control->SetName(child.Name);
        ApplyProperties(*control, *info, child.Props, context);
        staged.push_back({std::move(control), field});
    }

    // The other direction: Store below runs only for staged controls, so a field without an object
    // would never be set. Fields are compared by address, and the error takes the root's position
    // because no line of the description is at fault.
    for (const FormBinding::ControlField& field : binding.Controls()) {
        const bool found = std::any_of(staged.begin(), staged.end(),
                                       [&](const Staged& s) { return s.Field == &field; });
        if (!found) {
            context.Fail(
                root.Line, root.Column,
                owner + " has a field " + Quoted(field.Name) + " but the form has no such object");
        }
    }
    // This must wait until every child's properties have been applied, since the OnClick setters
    // are what mark handlers as used.
    for (const FormBinding::HandlerEntry& handler : binding.Handlers()) {
        if (!context.HandlerUsed(handler.Name)) {
            context.Fail(root.Line, root.Column,
                         owner + " has a handler " + Quoted(handler.Name) +
                             " that no event of the form names");
        }
    }

    // All checks are behind us, so ownership can pass to the form, in the order of the
    // description. The field receives the address of the adopted control, which the form owns from
    // here on.
    for (Staged& entry : staged) {
        TControl& control = form.AdoptControl(std::move(entry.Control));
        entry.Field->Store(&control);
    }
}

// Parsing comes before BeginLoad, so a syntax error leaves the form untouched. Loaded is reached
// only when the binding succeeded.
void LoadFormText(TForm& form, std::u16string_view text, std::u16string_view displayName,
                  std::u16string_view formClass, const FormBinding& binding) {
    const FormNode root = ParseForm(text, displayName);
    form.BeginLoad();
    BindForm(form, root, displayName, formClass, binding);
    form.Loaded();
}

// The resource name serves three purposes: it finds the bytes, names the source in error messages
// and is the class the root object must have.
void LoadForm(TForm& form, std::u16string_view resourceName, const FormBinding& binding) {
    const std::string bytes = LoadResource(resourceName);
    const std::u16string text = DecodeFormText(bytes, resourceName);
    LoadFormText(form, text, resourceName, resourceName, binding);
}

}  // namespace ui
