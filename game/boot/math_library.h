// The game's single-precision maths helpers, rounding wrappers and the
// float <-> fixed-point matrix conversion. Floats come in f12 (and f14),
// float results in f0, integer results in r2; the double forms use the
// double views of the same registers.
#pragma once

#include "zadove/translated.h"

extern "C" {

void Math_FTanF(uint8_t* rdram, zadove_context* ctx);
void Math_FAtanContFracF(uint8_t* rdram, zadove_context* ctx);
void fatan2(uint8_t* rdram, zadove_context* ctx);
void Math_FAsinF(uint8_t* rdram, zadove_context* ctx);
void Math_FAcosF(uint8_t* rdram, zadove_context* ctx);

void Math_FFloorF(uint8_t* rdram, zadove_context* ctx);
void Math_FCeilF(uint8_t* rdram, zadove_context* ctx);
void Math_FTruncF(uint8_t* rdram, zadove_context* ctx);
void Math_FRoundF(uint8_t* rdram, zadove_context* ctx);
void Math_FNearbyIntF(uint8_t* rdram, zadove_context* ctx);
void Math_FAbsF(uint8_t* rdram, zadove_context* ctx);
void Math_FAbs(uint8_t* rdram, zadove_context* ctx);

void floorf_zadove(uint8_t* rdram, zadove_context* ctx);
void floor_zadove(uint8_t* rdram, zadove_context* ctx);
void lfloorf(uint8_t* rdram, zadove_context* ctx);
void lfloor(uint8_t* rdram, zadove_context* ctx);
void ceilf_zadove(uint8_t* rdram, zadove_context* ctx);
void ceil_zadove(uint8_t* rdram, zadove_context* ctx);
void lceilf(uint8_t* rdram, zadove_context* ctx);
void lceil(uint8_t* rdram, zadove_context* ctx);
void truncf_zadove(uint8_t* rdram, zadove_context* ctx);
void trunc_zadove(uint8_t* rdram, zadove_context* ctx);
void ltruncf(uint8_t* rdram, zadove_context* ctx);
void ltrunc(uint8_t* rdram, zadove_context* ctx);
void nearbyintf_zadove(uint8_t* rdram, zadove_context* ctx);
void nearbyint_zadove(uint8_t* rdram, zadove_context* ctx);
void lnearbyintf(uint8_t* rdram, zadove_context* ctx);
void lnearbyint(uint8_t* rdram, zadove_context* ctx);
void roundf_zadove(uint8_t* rdram, zadove_context* ctx);
void round_zadove(uint8_t* rdram, zadove_context* ctx);
void lroundf_zadove(uint8_t* rdram, zadove_context* ctx);
void lround_zadove(uint8_t* rdram, zadove_context* ctx);

// (destination Mtx, source float matrix) and (destination float matrix,
// source Mtx).
void MtxConv_F2L(uint8_t* rdram, zadove_context* ctx);
void MtxConv_L2F(uint8_t* rdram, zadove_context* ctx);

}  // extern "C"
