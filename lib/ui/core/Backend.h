// Backend.h: the backend contract is public now (ui/backend/Backend.h); this name stays for sources
// outside the layer that still include it from here.
#pragma once

#include "ui/backend/Backend.h"
