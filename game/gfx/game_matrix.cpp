// The game's own matrix library: in-place operations on a float matrix M
// (pre-multiplied: M := X x M; post-multiplied: M := M x X), and fixed-point
// twins that convert an Mtx to float on their frame, apply the float form
// and convert back.
#include "game/function.h"
#include "boot/math_library.h"
#include "game/sections.h"
#include "game/console_args.h"
#include "gfx/gu.h"

namespace {

using gu::kMtxSize;

constexpr uint32_t kConstantMatrixA = 0x800AA310;
constexpr uint32_t kConstantMatrixB = 0x800AA350;
constexpr uint32_t kAxisAngleToRadians = 0x800B2F70;  // f32

uint32_t elem(uint32_t mf, int i, int j) { return mf + 4 * (4 * i + j); }
float get(uint8_t* rdram, uint32_t mf, int i, int j) { return rd<float>(rdram, elem(mf, i, j)); }
void put(uint8_t* rdram, uint32_t mf, int i, int j, float v) { wr<float>(rdram, elem(mf, i, j), v); }

// Three words per step, then the last word alone, as the console copied.
void copy_matrix(uint8_t* rdram, uint32_t dst, uint32_t src) {
    for (uint32_t off = 0; off < 60; off += 12) {
        uint32_t a = rd<uint32_t>(rdram, src + off), b = rd<uint32_t>(rdram, src + off + 4);
        uint32_t c = rd<uint32_t>(rdram, src + off + 8);
        wr<uint32_t>(rdram, dst + off, a);
        wr<uint32_t>(rdram, dst + off + 4, b);
        wr<uint32_t>(rdram, dst + off + 8, c);
    }
    wr<uint32_t>(rdram, dst + 60, rd<uint32_t>(rdram, src + 60));
}

void scale_row(uint8_t* rdram, uint32_t mf, int i, float f) {
    if (f == 1.0f) return;
    for (int j = 0; j < 4; j++) put(rdram, mf, i, j, get(rdram, mf, i, j) * f);
}
void scale_column(uint8_t* rdram, uint32_t mf, int j, float f) {
    if (f == 1.0f) return;
    for (int i = 0; i < 4; i++) put(rdram, mf, i, j, get(rdram, mf, i, j) * f);
}

struct SinCos {
    float s, c;
};
SinCos sincos(uint8_t* rdram, zadove_context* ctx, float angle) {
    float s = game::call_f<fsin>(rdram, ctx, angle);
    return {s, game::call_f<fcos>(rdram, ctx, angle)};
}

// Pre-multiplied rotation mixing rows p and q: p' = c p + s q, q' = c q - s p.
void rotate_rows(uint8_t* rdram, zadove_context* ctx, int p, int q) {
    uint32_t mf = zadove_arg(rdram, ctx, 0);
    SinCos sc = sincos(rdram, ctx, zadove_arg_f(rdram, ctx, 1));
    for (int j = 0; j < 4; j++) {
        float a = get(rdram, mf, p, j), b = get(rdram, mf, q, j);
        put(rdram, mf, p, j, sc.c * a + sc.s * b);
        put(rdram, mf, q, j, sc.c * b - sc.s * a);
    }
}
// Post-multiplied rotation mixing columns p and q: p' = c p - s q,
// q' = s p + c q.
void rotate_columns(uint8_t* rdram, zadove_context* ctx, int p, int q) {
    uint32_t mf = zadove_arg(rdram, ctx, 0);
    SinCos sc = sincos(rdram, ctx, zadove_arg_f(rdram, ctx, 1));
    for (int i = 0; i < 4; i++) {
        float a = get(rdram, mf, i, p), b = get(rdram, mf, i, q);
        put(rdram, mf, i, p, sc.c * a - sc.s * b);
        put(rdram, mf, i, q, sc.s * a + sc.c * b);
    }
}

// Post-multiplied translation by (x, y, z) scaled by each row's w; only
// `axes` components are applied (2 for the 2D form).
void translate_post(uint8_t* rdram, uint32_t mf, const float* t, int axes) {
    for (int i = 0; i < 4; i++) {
        float w = get(rdram, mf, i, 3);
        if (w == 0.0f) continue;
        for (int j = 0; j < axes; j++) {
            float add = (i == 3 && w == 1.0f) ? t[j] : t[j] * w;
            put(rdram, mf, i, j, get(rdram, mf, i, j) + add);
        }
    }
}

}  // namespace

GAME_FUNC(0x8007FCF0, 0x40) {
    Frame f(rdram, ctx);
    copy_matrix(rdram, f.arg_u32(0), kConstantMatrixA);
}
GAME_FUNC(0x80080050, 0x40) {
    Frame f(rdram, ctx);
    copy_matrix(rdram, f.arg_u32(0), kConstantMatrixB);
}
GAME_FUNC(0x8007FD30, 0x3C) {
    Frame f(rdram, ctx);
    copy_matrix(rdram, f.arg_u32(0), f.arg_u32(1));
}
GAME_FUNC(0x80080090, 0x3C) {
    Frame f(rdram, ctx);
    copy_matrix(rdram, f.arg_u32(0), f.arg_u32(1));
}

GAME_FUNC(0x800800CC, 0x374) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0), b = f.arg_u32(1);
    // Column by column; B is read as each element is formed.
    for (int j = 0; j < 4; j++) {
        float c[4];
        for (int k = 0; k < 4; k++) c[k] = get(rdram, m, k, j);
        for (int i = 0; i < 4; i++) {
            float v = ((get(rdram, b, i, 0) * c[0] + get(rdram, b, i, 1) * c[1]) + get(rdram, b, i, 2) * c[2]) +
                      get(rdram, b, i, 3) * c[3];
            put(rdram, m, i, j, v);
        }
    }
}

GAME_FUNC(0x80080440, 0xA0) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    scale_row(rdram, m, 0, f.arg_word_f(1));
    scale_row(rdram, m, 1, f.arg_word_f(2));
}
GAME_FUNC(0x80080824, 0xF0) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    scale_row(rdram, m, 0, f.arg_word_f(1));
    scale_row(rdram, m, 1, f.arg_word_f(2));
    scale_row(rdram, m, 2, f.arg_word_f(3));
}
GAME_FUNC(0x80080D54, 0xA0) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    scale_column(rdram, m, 0, f.arg_word_f(1));
    scale_column(rdram, m, 1, f.arg_word_f(2));
}

GAME_FUNC(0x800804E0, 0xE8) { rotate_rows(rdram, ctx, 0, 1); }
GAME_FUNC(0x800805C8, 0xE8) { rotate_rows(rdram, ctx, 2, 0); }
GAME_FUNC(0x800806B0, 0xE8) { rotate_rows(rdram, ctx, 1, 2); }
GAME_FUNC(0x80080FCC, 0xEC) { rotate_columns(rdram, ctx, 0, 1); }
GAME_FUNC(0x80080EE0, 0xEC) { rotate_columns(rdram, ctx, 2, 0); }
GAME_FUNC(0x80080DF4, 0xEC) { rotate_columns(rdram, ctx, 1, 2); }

GAME_FUNC(0x80080914, 0x370) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    float theta = f.arg_word_f(1) * rd<float>(rdram, kAxisAngleToRadians);
    SinCos sc = sincos(rdram, ctx, theta);
    float s = sc.s, c = sc.c, t = 1.0f - c;

    // The axis is read before this frame moves sp off the caller's z word.
    const uint32_t axis_words[3] = {f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)};
    ZadoveStackFrame frame(ctx, 16);
    uint32_t axis = frame.addr();
    for (int k = 0; k < 3; k++) wr<uint32_t>(rdram, axis + 4 * k, axis_words[k]);
    f.call<guNormalize>(axis, axis + 4, axis + 8);
    float x = rd<float>(rdram, axis), y = rd<float>(rdram, axis + 4), z = rd<float>(rdram, axis + 8);

    float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
    const float r[3][3] = {
        {xx + c - xx * c, t * xy + s * z, t * xz - s * y},
        {t * xy - s * z, yy + c - yy * c, t * yz + s * x},
        {t * xz + s * y, t * yz - s * x, zz + c - zz * c},
    };
    for (int j = 0; j < 4; j++) {
        float c0 = get(rdram, m, 0, j), c1 = get(rdram, m, 1, j), c2 = get(rdram, m, 2, j);
        for (int i = 0; i < 3; i++) put(rdram, m, i, j, r[i][0] * c0 + r[i][1] * c1 + r[i][2] * c2);
    }
}

GAME_FUNC(0x80080798, 0x8C) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    float x = f.arg_word_f(1), y = f.arg_word_f(2);
    for (int j = 0; j < 4; j++) {
        put(rdram, m, 3, j, get(rdram, m, 3, j) + (x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j)));
    }
}
GAME_FUNC(0x80080C84, 0xD0) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    float x = f.arg_word_f(1), y = f.arg_word_f(2), z = f.arg_word_f(3);
    for (int j = 0; j < 4; j++) {
        float add = (x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j)) + z * get(rdram, m, 2, j);
        put(rdram, m, 3, j, get(rdram, m, 3, j) + add);
    }
}
GAME_FUNC(0x800810B8, 0x118) {
    Frame f(rdram, ctx);
    const float t[2] = {f.arg_word_f(1), f.arg_word_f(2)};
    translate_post(rdram, f.arg_u32(0), t, 2);
}
GAME_FUNC(0x800811D0, 0x174) {
    Frame f(rdram, ctx);
    const float t[3] = {f.arg_word_f(1), f.arg_word_f(2), f.arg_word_f(3)};
    translate_post(rdram, f.arg_u32(0), t, 3);
}

GAME_FUNC(0x80081344, 0x9C) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(0), in = f.arg_u32(1), m = f.arg_u32(2);
    float x = rd<float>(rdram, in), y = rd<float>(rdram, in + 4), z = rd<float>(rdram, in + 8);
    for (int j = 0; j < 3; j++) {
        float v = ((x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j)) + z * get(rdram, m, 2, j)) + get(rdram, m, 3, j);
        wr<float>(rdram, out + 4 * j, v);
    }
}
GAME_FUNC(0x800813E0, 0x70) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(0), in = f.arg_u32(1), m = f.arg_u32(2);
    float x = rd<float>(rdram, in), y = rd<float>(rdram, in + 4);
    for (int j = 0; j < 2; j++) {
        wr<float>(rdram, out + 4 * j, x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j) + get(rdram, m, 3, j));
    }
}

namespace {
// A twin: Mtx (r4) to float on this frame, the float routine with the
// remaining argument words, and back.
template <class... Args>
void twin(uint8_t* rdram, zadove_context* ctx, zadove_func_ptr float_form, Args... rest) {
    uint32_t mtx = zadove_arg(rdram, ctx, 0);
    ZadoveStackFrame frame(ctx, kMtxSize);
    uint32_t mf = frame.addr();
    game::call<MtxConv_L2F>(rdram, ctx, mf, mtx);
    zadove_call(rdram, ctx, float_form, mf, rest...);
    game::call<MtxConv_F2L>(rdram, ctx, mtx, mf);
}
}  // namespace

GAME_FUNC(0x8007FD6C, 0x50) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, 2 * kMtxSize);
    uint32_t af = frame.addr(0), bf = frame.addr(kMtxSize);
    f.call<MtxConv_L2F>(af, a);
    f.call<MtxConv_L2F>(bf, b);
    f.call<func_800800CC>(af, bf);
    f.call<MtxConv_F2L>(a, af);
}
GAME_FUNC(0x8007FE74, 0x4C) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_80080440, f.arg_u32(1), f.arg_u32(2));
}
GAME_FUNC(0x8007FE20, 0x54) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_80080824, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}
GAME_FUNC(0x8007FEC8, 0x44) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_800804E0, f.arg_u32(1)); }
GAME_FUNC(0x8007FF0C, 0x44) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_800805C8, f.arg_u32(1)); }
GAME_FUNC(0x8007FF58, 0x44) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_800806B0, f.arg_u32(1)); }
GAME_FUNC(0x8007FDC4, 0x5C) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_80080914, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4));
}
GAME_FUNC(0x8007FFA4, 0x4C) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_80080798, f.arg_u32(1), f.arg_u32(2));
}
GAME_FUNC(0x8007FFF0, 0x54) {
    Frame f(rdram, ctx);
    twin(rdram, ctx, func_80080C84, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// Empty entries between the twins.
GAME_FUNC(0x8007FDBC, 0x8) {}
GAME_FUNC(0x8007FEC0, 0x8) {}
GAME_FUNC(0x8007FF50, 0x8) {}
GAME_FUNC(0x8007FF9C, 0x8) {}
GAME_FUNC(0x80080044, 0xC) {}

