// QtAccessible.cpp: the form window's accessible interface: a window named by its caption.
#include "QtAccessible.h"

#include <memory>
#include <mutex>

#include <QAccessible>
#include <QAccessibleWidget>

#include "QtWidgets.h"

namespace ui::qt {
namespace {

// Screen readers announce a top level by the roles "frame" or "window"; Qt gives a top-level
// QWidget the role of a client area ("filler"), which they pass over. Named, as any window, by
// its caption; the child widgets keep Qt's own interfaces.
class FormWindowInterface final : public QAccessibleWidget {
public:
    explicit FormWindowInterface(FormWindow& window)
        : QAccessibleWidget(&window, QAccessible::Window) {}
    ~FormWindowInterface() override = default;
    FormWindowInterface(const FormWindowInterface&) = delete;
    FormWindowInterface& operator=(const FormWindowInterface&) = delete;
};

QAccessibleInterface* InterfaceFor(const QString& /*className*/, QObject* object) {
    auto* window = dynamic_cast<FormWindow*>(object);
    if (window == nullptr) return nullptr;
    // Qt keeps the interface in its cache and deletes it when the widget goes.
    return std::make_unique<FormWindowInterface>(*window).release();
}

}  // namespace

void InstallAccessibleFactory() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(InterfaceFor); });
}

}  // namespace ui::qt
