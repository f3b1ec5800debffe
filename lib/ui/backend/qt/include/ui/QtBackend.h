// QtBackend.h: the hooks of the Qt backend for tests and tools: where the error box goes, and
// the native widgets behind the layer's controls.
#pragma once

#include <functional>
#include <string_view>

#include "ui/Controls.h"
#include "ui/Forms.h"

class QWidget;

namespace ui::qt {

/// Receives what the error box would show.
using ErrorSink = std::function<void(std::u16string_view title, std::u16string_view message)>;
/// Sends the error boxes to `sink` instead of showing them (tests must not block on a modal
/// box); an empty sink shows them again.
void SetErrorSink(ErrorSink sink);

/// The widget behind a control of this backend; throws std::logic_error for any other.
QWidget& WidgetOf(const TControl& control);
/// The top-level widget behind a form of this backend; throws std::logic_error for any other.
QWidget& WindowOf(const TForm& form);

}  // namespace ui::qt
