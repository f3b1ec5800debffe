// Events.h: the exception barrier every backend puts around the program's event handlers, and
// the scope of one event, during which the core may keep what it learnt about a text box.
#pragma once

#include <exception>
#include <utility>

#include "ui/Forms.h"

namespace ui {

/// Marks the time one event is handled. Nested scopes join the outermost one; when it ends,
/// everything kept for the event is dropped (see MemoLines). The user cannot change anything
/// while a handler runs: the event loop is not entered again.
class EventScope {
public:
    EventScope() noexcept;
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
    ~EventScope();

    /// True while some event is being handled.
    static bool Active() noexcept;
    /// Changes once per outermost event: facts noted under one generation hold until it ends.
    static unsigned long Generation() noexcept;
};

/// Runs `handler` as the event loop runs an event handler: within an EventScope, and with an
/// exception that escapes handed to the application's HandleException. Nothing escapes.
template <class Handler>
void DeliverEvent(TApplication& application, Handler&& handler) noexcept {
    try {
        EventScope scope;
        std::forward<Handler>(handler)();
    } catch (...) {
        application.HandleException(std::current_exception());
    }
}

}  // namespace ui
