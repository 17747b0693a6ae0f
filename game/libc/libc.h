// The console's utility library as the game linked it: block and string
// routines, division helpers, the printf engine, controller-pak page helpers
// and a few OS internals. All have the translated shape; names with several
// entries are one routine.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"


// Memory and strings. bcopy(source, destination, n) is overlap-safe;
// memcpy_zadove copies upward one byte at a time.
// (result record, numerator, divisor): quotient then remainder, C's rules.

// Formatted printing. _Printf(output routine address, its argument, format,
// argument list) returns the characters handed out.

// Controller-pak pages and checksums, drive ROM, task copy, OS globals.

