// FormBinder.h: the third pass of the form reader: the class table that says which classes a
// description may name and which properties each one takes, and the context the setters report
// through.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/FormReader.h"

namespace ui::form {

/// What a property setter may ask while it works: where to report, which handlers exist.
class BindContext {
public:
    BindContext(std::u16string_view displayName, std::u16string_view formClass,
                const FormBinding& binding)
        : m_displayName(displayName), m_formClass(formClass), m_binding(binding) {}

    [[noreturn]] void Fail(int line, int column, std::string_view what) const {
        throw FormError(m_displayName, line, column, what);
    }
    [[noreturn]] void Fail(const FormValue& value, std::string_view what) const {
        Fail(value.Line, value.Column, what);
    }

    /// The class named by the root object, for messages.
    std::u16string_view FormClass() const noexcept { return m_formClass; }
    /// The handler `name`, or null; a handler found counts as used.
    const TNotifyEvent* UseHandler(std::u16string_view name);
    bool HandlerUsed(std::u16string_view name) const { return m_usedHandlers.contains(name); }

private:
    std::u16string_view m_displayName;
    std::u16string_view m_formClass;
    const FormBinding& m_binding;
    std::set<std::u16string, std::less<>> m_usedHandlers;
};

/// Sets one property on `target`, whose class is the one the setter was registered for.
using PropertySetter = void (*)(TObject& target, const FormProperty& property,
                                BindContext& context);

struct ClassInfo {
    std::u16string Name;
    /// Creates a control of this class on `parent`; empty for the form class.
    std::function<std::unique_ptr<TControl>(TForm& parent)> Create;
    std::map<std::u16string, PropertySetter, std::less<>> Properties;
};

/// The classes a form description may name, each with its property table.
class ClassTable {
public:
    /// Adds (or returns) the class `name`.
    ClassInfo& Add(std::u16string_view name);
    const ClassInfo* Find(std::u16string_view name) const;
    /// Names of the classes that can be created as controls, in registration order.
    std::vector<std::u16string> ControlClasses() const;

private:
    std::vector<std::unique_ptr<ClassInfo>> m_classes;
};

/// The name under which the form's own property table is registered.
inline constexpr std::u16string_view kFormClass = u"TForm";

/// Registers TForm (the root object of every description), TButton and TMemo.
void RegisterStandardClasses(ClassTable& table);

}  // namespace ui::form
