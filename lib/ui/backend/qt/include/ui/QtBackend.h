// QtBackend.h: the hooks of the Qt backend for tests and tools: the native widgets behind the
// layer's controls.
#pragma once

#include "ui/Controls.h"
#include "ui/Forms.h"

class QWidget;

namespace ui::qt {

/// The widget behind a control of this backend; throws std::logic_error for any other.
QWidget& WidgetOf(const TControl& control);
/// The top-level widget behind a form of this backend; throws std::logic_error for any other.
QWidget& WindowOf(const TForm& form);

}  // namespace ui::qt
