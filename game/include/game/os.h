// The console library entry points that translated game code calls by name
// are the runtime's, declared once for both sides.
#pragma once

#include "zadove/console_library.h"
