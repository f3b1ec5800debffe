// Input.h: the core's entry points is public now (ui/backend/Input.h); this name stays for sources
// outside the layer that still include it from here.
#pragma once

#include "ui/backend/Input.h"
