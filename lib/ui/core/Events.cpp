// Events.cpp: the scope of one event and the work held back until it ends (see Events.h).
#include "Events.h"

namespace ui {
namespace {

// One thread runs every event: plain counters suffice.
int g_depth = 0;
unsigned long g_generation = 0;

// The work held for the current event, first held first. Plain pointers: constant-initialised
// and never destroyed (see HeldWork).
HeldWork* g_firstHeld = nullptr;
HeldWork* g_lastHeld = nullptr;

}  // namespace

EventScope::EventScope(TApplication& application) noexcept : m_application(application) {
    if (g_depth++ == 0) {
        ++g_generation;
        if (g_generation == 0) ++g_generation;  // 0 means "nothing kept"
    }
}

EventScope::~EventScope() {
    if (g_depth == 1) m_application.HandleException(CompleteHeld());
    --g_depth;
}

std::exception_ptr EventScope::End() noexcept {
    // Still inside the event while completing: what the work sends to its controls comes back
    // as nested events, and what it learns stays kept until the scope is left.
    return g_depth == 1 ? CompleteHeld() : nullptr;
}

bool EventScope::Active() noexcept {
    return g_depth > 0;
}

unsigned long EventScope::Generation() noexcept {
    return g_generation;
}

void EventScope::Hold(HeldWork& work) noexcept {
    if (work.m_held) return;
    work.m_held = true;
    work.m_nextHeld = nullptr;
    (g_lastHeld != nullptr ? g_lastHeld->m_nextHeld : g_firstHeld) = &work;
    g_lastHeld = &work;
}

void EventScope::Forget(HeldWork& work) noexcept {
    if (!work.m_held) return;
    HeldWork* previous = nullptr;
    for (HeldWork* at = g_firstHeld; at != nullptr; previous = at, at = at->m_nextHeld) {
        if (at != &work) continue;
        (previous != nullptr ? previous->m_nextHeld : g_firstHeld) = work.m_nextHeld;
        if (g_lastHeld == &work) g_lastHeld = previous;
        break;
    }
    work.m_held = false;
    work.m_nextHeld = nullptr;
}

// Completes held work until none is left (completing one piece may hold another), also after
// a failure; returns the first failure.
std::exception_ptr EventScope::CompleteHeld() noexcept {
    std::exception_ptr first;
    while (HeldWork* work = g_firstHeld) {
        g_firstHeld = work->m_nextHeld;
        if (g_firstHeld == nullptr) g_lastHeld = nullptr;
        work->m_held = false;
        work->m_nextHeld = nullptr;
        try {
            work->Complete();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    return first;
}

}  // namespace ui
