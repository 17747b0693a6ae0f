// The console graphics library's matrix and maths routines as the game
// linked them, and the game's own float/fixed-point matrix library. All have
// the translated shape. Float matrices are 16 f32, row-major, row vectors
// multiplied on the left; Mtx is the console's 64-byte s15.16 matrix.
#pragma once

#include "zadove/translated.h"

namespace gu {
constexpr uint32_t kMtxSize = 64;  // both the float matrix and Mtx
}  // namespace gu

extern "C" {

// Matrices: (mf, m) conversions, F forms on float matrices, plain forms on Mtx.
void guMtxF2L(uint8_t* rdram, zadove_context* ctx);
void guMtxL2F(uint8_t* rdram, zadove_context* ctx);
void guMtxIdentF(uint8_t* rdram, zadove_context* ctx);
void gMtxIdent(uint8_t* rdram, zadove_context* ctx);
void guScaleF(uint8_t* rdram, zadove_context* ctx);
void guScale(uint8_t* rdram, zadove_context* ctx);
void guTranslateF(uint8_t* rdram, zadove_context* ctx);
void guTranslate(uint8_t* rdram, zadove_context* ctx);
void guOrthoF(uint8_t* rdram, zadove_context* ctx);
void guOrtho(uint8_t* rdram, zadove_context* ctx);
void guPerspectiveF(uint8_t* rdram, zadove_context* ctx);
void guPerspective(uint8_t* rdram, zadove_context* ctx);
void guLookAtF(uint8_t* rdram, zadove_context* ctx);
void guLookAt(uint8_t* rdram, zadove_context* ctx);
void guMtxCatF(uint8_t* rdram, zadove_context* ctx);
void guMtxCatL(uint8_t* rdram, zadove_context* ctx);
void guMtxXFMF(uint8_t* rdram, zadove_context* ctx);
void guMtxXFML(uint8_t* rdram, zadove_context* ctx);

// Maths: fsin/fcos take f32 radians in f12 and return f0; sins/coss take a
// 16-bit angle (0x10000 a turn) and return s16 (0x7FFF = 1.0).
void fsin(uint8_t* rdram, zadove_context* ctx);
void sinf_zadove(uint8_t* rdram, zadove_context* ctx);
void __sinf_zadove(uint8_t* rdram, zadove_context* ctx);
void fcos(uint8_t* rdram, zadove_context* ctx);
void cosf_zadove(uint8_t* rdram, zadove_context* ctx);
void __cosf_zadove(uint8_t* rdram, zadove_context* ctx);
void sins(uint8_t* rdram, zadove_context* ctx);
void coss(uint8_t* rdram, zadove_context* ctx);
void sqrtf_zadove(uint8_t* rdram, zadove_context* ctx);
void guNormalize(uint8_t* rdram, zadove_context* ctx);

// The game's matrix library: float operations in place on M (r4) ...
void func_8007FCF0(uint8_t* rdram, zadove_context* ctx);
void func_80080050(uint8_t* rdram, zadove_context* ctx);
void func_8007FD30(uint8_t* rdram, zadove_context* ctx);
void func_80080090(uint8_t* rdram, zadove_context* ctx);
void func_800800CC(uint8_t* rdram, zadove_context* ctx);
void func_80080440(uint8_t* rdram, zadove_context* ctx);
void func_80080824(uint8_t* rdram, zadove_context* ctx);
void func_80080D54(uint8_t* rdram, zadove_context* ctx);
void func_800804E0(uint8_t* rdram, zadove_context* ctx);
void func_800805C8(uint8_t* rdram, zadove_context* ctx);
void func_800806B0(uint8_t* rdram, zadove_context* ctx);
void func_80080FCC(uint8_t* rdram, zadove_context* ctx);
void func_80080EE0(uint8_t* rdram, zadove_context* ctx);
void func_80080DF4(uint8_t* rdram, zadove_context* ctx);
void func_80080914(uint8_t* rdram, zadove_context* ctx);
void func_80080798(uint8_t* rdram, zadove_context* ctx);
void func_80080C84(uint8_t* rdram, zadove_context* ctx);
void func_800810B8(uint8_t* rdram, zadove_context* ctx);
void func_800811D0(uint8_t* rdram, zadove_context* ctx);
void func_80081344(uint8_t* rdram, zadove_context* ctx);
void func_800813E0(uint8_t* rdram, zadove_context* ctx);
// ... and their fixed-point twins on an Mtx.
void func_8007FD6C(uint8_t* rdram, zadove_context* ctx);
void func_8007FE74(uint8_t* rdram, zadove_context* ctx);
void func_8007FE20(uint8_t* rdram, zadove_context* ctx);
void func_8007FEC8(uint8_t* rdram, zadove_context* ctx);
void func_8007FF0C(uint8_t* rdram, zadove_context* ctx);
void func_8007FF58(uint8_t* rdram, zadove_context* ctx);
void func_8007FDC4(uint8_t* rdram, zadove_context* ctx);
void func_8007FFA4(uint8_t* rdram, zadove_context* ctx);
void func_8007FFF0(uint8_t* rdram, zadove_context* ctx);
void func_8007FDBC(uint8_t* rdram, zadove_context* ctx);
void func_8007FEC0(uint8_t* rdram, zadove_context* ctx);
void func_8007FF50(uint8_t* rdram, zadove_context* ctx);
void func_8007FF9C(uint8_t* rdram, zadove_context* ctx);
void func_80080044(uint8_t* rdram, zadove_context* ctx);

}  // extern "C"
