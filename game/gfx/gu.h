// The console graphics library's matrix and maths routines as the game
// linked them, and the game's own float/fixed-point matrix library. All have
// the translated shape. Float matrices are 16 f32, row-major, row vectors
// multiplied on the left; Mtx is the console's 64-byte s15.16 matrix.
#pragma once

#include "game/function.h"
#include "zadove/translated.h"

namespace gu {
constexpr uint32_t kMtxSize = 64;  // both the float matrix and Mtx
}  // namespace gu


// Matrices: (mf, m) conversions, F forms on float matrices, plain forms on Mtx.

// Maths: fsin/fcos take f32 radians in f12 and return f0; sins/coss take a
// 16-bit angle (0x10000 a turn) and return s16 (0x7FFF = 1.0).

// The game's matrix library: float operations in place on M (r4) ...
// ... and their fixed-point twins on an Mtx.

