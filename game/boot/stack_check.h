// Thread-stack registration and check, the debug name registry, the
// printer front ends over _Printf and the console-tick sleep.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"


// (entry, bottom, top, fill, minimum free space, name), the last two on the
// stack; entry 0 clears the list.
// r2: 0 enough untouched stack, 1 below the minimum, 2 none left; entry 0
// checks all and gives 1 when any is not 0.


// (output record, format, argument list) and (output record, format, ...).

// (64-bit tick count in r4:r5): sleeps the calling console thread.

