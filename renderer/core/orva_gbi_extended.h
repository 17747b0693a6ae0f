// The renderer's own display-list commands: control commands inside the
// family's no-op, ordinary ones on the command byte a control command chose.
#pragma once

#include "orva_display_list.h"

namespace Orva {

struct GBI_EXTENDED {
    static void initialize();
    static void extendedOp(State* state, DisplayList** dl);
    static void noOpHook(State* state, DisplayList** dl);
};

}  // namespace Orva
