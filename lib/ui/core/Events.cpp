// Events.cpp: the scope of one event (see Events.h).
#include "Events.h"

namespace ui {
namespace {

// One thread runs every event: plain counters suffice.
int g_depth = 0;
unsigned long g_generation = 0;

}  // namespace

EventScope::EventScope() noexcept {
    if (g_depth++ == 0) {
        ++g_generation;
        if (g_generation == 0) ++g_generation;  // 0 means "nothing kept"
    }
}

EventScope::~EventScope() {
    --g_depth;
}

bool EventScope::Active() noexcept {
    return g_depth > 0;
}

unsigned long EventScope::Generation() noexcept {
    return g_generation;
}

}  // namespace ui
