// Events.cpp: the scope of one event and the work held back until it ends (see Events.h).
#include "Events.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// One thread runs every event: plain counters suffice.
int g_depth = 0;
unsigned long g_generation = 0;

std::vector<HeldWork*>& Held() {
    static std::vector<HeldWork*> held;
    return held;
}

// Completes held work until none is left (completing one piece may hold another), also after
// a failure; returns the first failure.
std::exception_ptr CompleteHeld() noexcept {
    std::exception_ptr first;
    std::vector<HeldWork*>& held = Held();
    while (!held.empty()) {
        HeldWork* work = held.front();
        held.erase(held.begin());
        try {
            work->Complete();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    return first;
}

}  // namespace

EventScope::EventScope() noexcept {
    if (g_depth++ == 0) {
        ++g_generation;
        if (g_generation == 0) ++g_generation;  // 0 means "nothing kept"
    }
}

EventScope::~EventScope() {
    if (g_depth == 1) Application->HandleException(CompleteHeld());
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

void EventScope::Hold(HeldWork& work) {
    std::vector<HeldWork*>& held = Held();
    if (std::find(held.begin(), held.end(), &work) == held.end()) held.push_back(&work);
}

void EventScope::Forget(HeldWork& work) noexcept {
    std::erase(Held(), &work);
}

}  // namespace ui
