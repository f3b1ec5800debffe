// Events.h: the exception barrier every backend puts around the program's event handlers, and
// the scope of one event, during which the core may keep what it learnt about a text box and
// hold back work until the event ends.
#pragma once

#include <exception>
#include <utility>

#include "ui/Forms.h"

namespace ui {

/// Work held back until the event being handled ends (see MemoLines: rows appended during one
/// event reach the control together).
class HeldWork {
public:
    /// Does the work now; may throw. Called once per EventScope::Hold.
    virtual void Complete() = 0;

protected:
    HeldWork() = default;
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;
    virtual ~HeldWork() = default;

private:
    friend class EventScope;
    // Held work is linked through itself: holding allocates nothing and cannot fail, and the
    // list needs no destructor, so owners destroyed at exit (forms the application still holds)
    // can still take themselves off it.
    HeldWork* m_nextHeld = nullptr;
    bool m_held = false;
};

/// Marks the time one event is handled. Nested scopes join the outermost one; when it ends,
/// the work held back for the event is completed and everything kept for it is dropped. The
/// user cannot change anything while a handler runs: the event loop is not entered again.
class EventScope {
public:
    /// An event of `application`'s: a failure of the work held for it is shown by that one.
    explicit EventScope(TApplication& application) noexcept;
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;
    /// The outermost scope completes what is still held back; a failure is shown by the
    /// application of that scope's event (HandleException), never thrown.
    ~EventScope();

    /// In the outermost scope (a nested one returns at once): completes all held work, also
    /// after one piece failed, and returns the first failure. Work held later is completed
    /// when the scope ends.
    [[nodiscard]] std::exception_ptr End() noexcept;

    /// True while some event is being handled.
    static bool Active() noexcept;
    /// Changes once per outermost event: facts noted under one generation hold until it ends.
    static unsigned long Generation() noexcept;
    /// Holds `work` back until the event ends; once however often it is asked. Only while
    /// Active().
    static void Hold(HeldWork& work) noexcept;
    /// Forgets `work` without completing it (its owner is going away).
    static void Forget(HeldWork& work) noexcept;

private:
    static std::exception_ptr CompleteHeld() noexcept;

    TApplication& m_application;
};

/// Runs `handler` as the event loop runs an event handler: within an EventScope, and with an
/// exception that escapes handed to the application's HandleException once the event has
/// ended, so the error box shows over the text the handler left. Nothing escapes.
template <class Handler>
void DeliverEvent(TApplication& application, Handler&& handler) noexcept {
    std::exception_ptr failure;
    std::exception_ptr unfinished;
    {
        EventScope scope(application);
        try {
            std::forward<Handler>(handler)();
        } catch (...) {
            failure = std::current_exception();
        }
        unfinished = scope.End();
    }
    application.HandleException(failure);
    application.HandleException(unfinished);
}

}  // namespace ui
