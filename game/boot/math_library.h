// The game's single-precision maths helpers, rounding wrappers and the
// float <-> fixed-point matrix conversion. Floats come in f12 (and f14),
// float results in f0, integer results in r2; the double forms use the
// double views of the same registers.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"





// (destination Mtx, source float matrix) and (destination float matrix,
// source Mtx).

