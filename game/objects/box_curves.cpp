// Box overlap and containment tests, outcodes, Bezier and spline weights,
// fixed-point row transforms and small float and Mtx matrix builders.
#include "game/function.h"
#include "objects/object_utils.h"

using namespace game::objutil;

namespace {

// Matrix library routines on the console's fixed-point Mtx, each applied
// before the matrix (pre-multiplied).
constexpr uint32_t kMtxRotateX = 0x8007FF58;
constexpr uint32_t kMtxRotateY = 0x8007FF0C;
constexpr uint32_t kMtxRotateZ = 0x8007FEC8;
constexpr uint32_t kMtxTranslate = 0x8007FFF0;
constexpr uint32_t kMtxScale2D = 0x8007FE74;

// Degree-to-radian factors of the Mtx builders, one per axis and builder.
constexpr uint32_t kEulerFactors = 0x800B0ED4;
constexpr uint32_t kPoseFactors = 0x800B0EE0;
constexpr uint32_t kPoseOffsetFactors = 0x800B0EEC;

// Uniform cubic B-spline: the outer weights scale (1-t)^3 and t^3, the inner
// ones add a constant.
constexpr uint32_t kSplineOuterFirst = 0x800B0EF8;
constexpr uint32_t kSplineInner = 0x800B0EFC;
constexpr uint32_t kSplineOuterLast = 0x800B0F00;

uint32_t iabs(int32_t v) { return v < 0 ? 0u - (uint32_t)v : (uint32_t)v; }

bool within(int32_t a, int32_t b, int32_t half) { return (int32_t)iabs((int32_t)((uint32_t)a - (uint32_t)b)) <= half; }

int32_t overlap(int32_t a, int32_t b, int32_t half) {
    return (int32_t)((uint32_t)half - iabs((int32_t)((uint32_t)a - (uint32_t)b)));
}

float fabs_bits(float v) { return zadove_bits_to_float(zadove_float_to_bits(v) & 0x7FFFFFFFu); }

void spline_weights(uint8_t* rdram, float t, float w[4]) {
    if (t < 0.0f) t = 0.0f;
    if (t > 1.0f) t = 1.0f;
    float t2 = t * t;
    float u = 1.0f - t;
    float u2 = u * u;
    float u3 = u2 * u;
    float t3 = t2 * t;
    w[0] = u3 * rd<float>(rdram, kSplineOuterFirst);
    w[1] = 0.5f * t3 - t2 + rd<float>(rdram, kSplineInner);
    w[2] = 0.5f * u3 - u2 + rd<float>(rdram, kSplineInner);
    w[3] = t3 * rd<float>(rdram, kSplineOuterLast);
}

void write4(uint8_t* rdram, uint32_t addr, const float w[4]) {
    for (uint32_t i = 0; i < 4; i++) wr<float>(rdram, addr + 4 * i, w[i]);
}

// Weighted sum of four 2-float points.
void weighted_points(uint8_t* rdram, zadove_context* ctx) {
    uint32_t weights = U32(ctx->r4);
    uint32_t points[4] = {U32(ctx->r5), U32(ctx->r6), U32(ctx->r7), zadove_arg(rdram, ctx, 4)};
    uint32_t result = zadove_arg(rdram, ctx, 5);
    for (uint32_t axis = 0; axis < 2; axis++) {
        float sum = rd<float>(rdram, weights) * rd<float>(rdram, points[0] + 4 * axis);
        for (uint32_t i = 1; i < 4; i++) sum += rd<float>(rdram, weights + 4 * i) * rd<float>(rdram, points[i] + 4 * axis);
        wr<float>(rdram, result + 4 * axis, sum);
    }
}

int16_t round_half_away(float v) { return (int16_t)(int32_t)(v >= 0.0f ? v + 0.5f : v - 0.5f); }

// Dot products of a 3-float vector with three rows of three s16 values,
// each stored as an s16 `stride` bytes apart.
void row_transform(uint8_t* rdram, zadove_context* ctx, uint32_t stride) {
    uint32_t vec = U32(ctx->r4), rows = U32(ctx->r5), out = U32(ctx->r6);
    float x = rd<float>(rdram, vec), y = rd<float>(rdram, vec + 4), z = rd<float>(rdram, vec + 8);
    for (uint32_t r = 0; r < 3; r++) {
        uint32_t row = rows + 6 * r;
        float dot = x * (float)rd<int16_t>(rdram, row) + y * (float)rd<int16_t>(rdram, row + 2) +
                    z * (float)rd<int16_t>(rdram, row + 4);
        wr<int16_t>(rdram, out + stride * r, round_half_away(dot));
    }
}

void identity3(uint8_t* rdram, uint32_t m) {
    for (uint32_t r = 0; r < 3; r++)
        for (uint32_t c = 0; c < 3; c++) wr<float>(rdram, m + 16 * r + 4 * c, r == c ? 1.0f : 0.0f);
}
void translation_row(uint8_t* rdram, uint32_t m, uint32_t x, uint32_t y, uint32_t z) {
    wr<uint32_t>(rdram, m + 0x30, x);
    wr<uint32_t>(rdram, m + 0x34, y);
    wr<uint32_t>(rdram, m + 0x38, z);
}
void last_column(uint8_t* rdram, uint32_t m) {
    wr<float>(rdram, m + 0x0C, 0.0f);
    wr<float>(rdram, m + 0x1C, 0.0f);
    wr<float>(rdram, m + 0x2C, 0.0f);
    wr<float>(rdram, m + 0x3C, 1.0f);
}

void mtx_rotate(uint8_t* rdram, zadove_context* ctx, uint32_t fn, uint32_t mtx, float angle, uint32_t factor) {
    game::call_addr(rdram, ctx, fn, mtx, zadove_float_to_bits(angle * rd<float>(rdram, factor)));
}
void mtx_translate(uint8_t* rdram, zadove_context* ctx, uint32_t mtx, float x, float y, float z) {
    game::call<func_8007FFF0>(rdram, ctx, mtx, zadove_float_to_bits(x), zadove_float_to_bits(y), zadove_float_to_bits(z));
}
void mtx_scale(uint8_t* rdram, zadove_context* ctx, uint32_t mtx, float x, float y) {
    game::call<func_8007FE74>(rdram, ctx, mtx, zadove_float_to_bits(x), zadove_float_to_bits(y));
}
void mtx_rotate_xyz(uint8_t* rdram, zadove_context* ctx, uint32_t mtx, uint32_t angles, uint32_t factors) {
    mtx_rotate(rdram, ctx, kMtxRotateX, mtx, rd<float>(rdram, angles), factors);
    mtx_rotate(rdram, ctx, kMtxRotateY, mtx, rd<float>(rdram, angles + 4), factors + 4);
    mtx_rotate(rdram, ctx, kMtxRotateZ, mtx, rd<float>(rdram, angles + 8), factors + 8);
}

// The pose builders: position (3 floats), mirror flags (2 bytes), angles (3
// floats), scales (2 floats).
void pose_mtx(uint8_t* rdram, zadove_context* ctx, uint32_t factors) {
    uint32_t mtx = U32(ctx->r4), pos = U32(ctx->r5), mirror = U32(ctx->r6), angles = U32(ctx->r7);
    uint32_t scales = zadove_arg(rdram, ctx, 4);
    mtx_translate(rdram, ctx, mtx, rd<float>(rdram, pos), rd<float>(rdram, pos + 4), rd<float>(rdram, pos + 8));
    mtx_scale(rdram, ctx, mtx, rd<uint8_t>(rdram, mirror) ? -1.0f : 1.0f, rd<uint8_t>(rdram, mirror + 1) ? -1.0f : 1.0f);
    mtx_rotate_xyz(rdram, ctx, mtx, angles, factors);
    mtx_scale(rdram, ctx, mtx, rd<float>(rdram, scales), rd<float>(rdram, scales + 4));
}

}  // namespace

// ---------------------------------------------------------------------------
// Boxes (x, y, half height, half width) and outcodes
// ---------------------------------------------------------------------------

// func_80065BC8(box A, box B on the stack): 1 when the boxes overlap.
GAME_FUNC(0x80065BC8, 0x7C) {
    Frame f(rdram, ctx);
    int32_t xa = f.arg_s32(0), ya = f.arg_s32(1), hha = f.arg_s32(2), hwa = f.arg_s32(3);
    int32_t xb = (int32_t)f.arg_u32(4), yb = (int32_t)f.arg_u32(5);
    int32_t hhb = (int32_t)f.arg_u32(6), hwb = (int32_t)f.arg_u32(7);
    f.ret(within(xa, xb, hwa + hwb) && within(ya, yb, hha + hhb) ? 1 : 0);
}

// func_80065C44(box A, box B, result x, result y): the overlaps, 1 when both
// are 0 or more.
GAME_FUNC(0x80065C44, 0x90) {
    Frame f(rdram, ctx);
    int32_t xa = f.arg_s32(0), ya = f.arg_s32(1), hha = f.arg_s32(2), hwa = f.arg_s32(3);
    int32_t xb = (int32_t)f.arg_u32(4), yb = (int32_t)f.arg_u32(5);
    int32_t hhb = (int32_t)f.arg_u32(6), hwb = (int32_t)f.arg_u32(7);
    int32_t ox = overlap(xa, xb, hwa + hwb), oy = overlap(ya, yb, hha + hhb);
    wr<int32_t>(rdram, f.arg_u32(8), ox);
    wr<int32_t>(rdram, f.arg_u32(9), oy);
    f.ret(ox >= 0 && oy >= 0 ? 1 : 0);
}

// func_80065CD4: the float form of func_80065C44 (x, y of box A in f12, f14).
GAME_FUNC(0x80065CD4, 0x110) {
    Frame f(rdram, ctx);
    float xa = f.arg_f(0), ya = f.arg_f(1);
    float hha = zadove_bits_to_float(f.arg_u32(2)), hwa = zadove_bits_to_float(f.arg_u32(3));
    float xb = zadove_bits_to_float(f.arg_u32(4)), yb = zadove_bits_to_float(f.arg_u32(5));
    float hhb = zadove_bits_to_float(f.arg_u32(6)), hwb = zadove_bits_to_float(f.arg_u32(7));
    float ox = (hwa + hwb) - fabs_bits(xa - xb);
    float oy = (hha + hhb) - fabs_bits(ya - yb);
    wr<float>(rdram, f.arg_u32(8), ox);
    wr<float>(rdram, f.arg_u32(9), oy);
    f.ret(ox >= 0.0f && oy >= 0.0f ? 1 : 0);
}

// func_80065AEC(x1, y1, x2, y2, half height, half width): 1 when point 2 lies
// in the box around point 1.
GAME_FUNC(0x80065AEC, 0x64) {
    Frame f(rdram, ctx);
    int32_t hh = (int32_t)f.arg_u32(4), hw = (int32_t)f.arg_u32(5);
    f.ret(within(f.arg_s32(0), f.arg_s32(2), hw) && within(f.arg_s32(1), f.arg_s32(3), hh) ? 1 : 0);
}

// func_80065B50(x1, y1, x2, y2, half height, half width, result x, result y).
GAME_FUNC(0x80065B50, 0x78) {
    Frame f(rdram, ctx);
    int32_t hh = (int32_t)f.arg_u32(4), hw = (int32_t)f.arg_u32(5);
    int32_t ox = overlap(f.arg_s32(0), f.arg_s32(2), hw), oy = overlap(f.arg_s32(1), f.arg_s32(3), hh);
    wr<int32_t>(rdram, f.arg_u32(6), ox);
    wr<int32_t>(rdram, f.arg_u32(7), oy);
    f.ret(ox >= 0 && oy >= 0 ? 1 : 0);
}

// func_80065DE4(x1, y1, x2, y2): outcode of point 2 against point 1.
GAME_FUNC(0x80065DE4, 0x68) {
    Frame f(rdram, ctx);
    int32_t x1 = f.arg_s32(0), y1 = f.arg_s32(1), x2 = f.arg_s32(2), y2 = f.arg_s32(3);
    if (x1 == x2 && y1 == y2) {
        f.ret(15);
        return;
    }
    uint32_t code = 0;
    if (x2 < x1) code |= 1;
    if (x2 > x1) code |= 2;
    if (y2 < y1) code |= 8;
    if (y2 > y1) code |= 4;
    f.ret(code);
}

// func_80065E4C(x1, y1, z1, x2, y2, z2 floats): three-axis outcode.
GAME_FUNC(0x80065E4C, 0xE4) {
    Frame f(rdram, ctx);
    float x1 = f.arg_f(0), y1 = f.arg_f(1), z1 = zadove_bits_to_float(f.arg_u32(2));
    float x2 = zadove_bits_to_float(f.arg_u32(3));
    float y2 = zadove_bits_to_float(f.arg_u32(4)), z2 = zadove_bits_to_float(f.arg_u32(5));
    if (x1 == x2 && y1 == y2 && z1 == z2) {
        f.ret(63);
        return;
    }
    uint32_t code = 0;
    if (x2 < x1) code |= 1;
    if (x2 > x1) code |= 2;
    if (y2 < y1) code |= 8;
    if (y2 > y1) code |= 4;
    if (z2 < z1) code |= 0x20;
    if (z2 > z1) code |= 0x10;
    f.ret(code);
}

// ---------------------------------------------------------------------------
// Curves
// ---------------------------------------------------------------------------

// func_80066AD8(result table, step count, start t, t step as f32 bits): cubic
// Bezier weights, 16 bytes per step.
GAME_FUNC(0x80066AD8, 0x230) {
    Frame f(rdram, ctx);
    uint32_t table = f.arg_u32(0);
    int32_t count = f.arg_s32(1);
    float t = zadove_bits_to_float(f.arg_u32(2)), dt = zadove_bits_to_float(f.arg_u32(3));
    for (int32_t i = 0; i < count; i++, t += dt) {
        float u = 1.0f - t;
        float w[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
        write4(rdram, table + 16 * i, w);
    }
}

// func_800667D4(t, result): spline weights at t clamped to [0, 1].
GAME_FUNC(0x800667D4, 0xC0) {
    Frame f(rdram, ctx);
    float w[4];
    spline_weights(rdram, f.arg_f(0), w);
    write4(rdram, f.arg_u32(1), w);
}

// func_800664B0(result table, step count): spline weights for t = i / count.
GAME_FUNC(0x800664B0, 0x26C) {
    Frame f(rdram, ctx);
    uint32_t table = f.arg_u32(0);
    int32_t count = f.arg_s32(1);
    for (int32_t i = 0; i < count; i++) {
        float w[4];
        spline_weights(rdram, (float)i / (float)count, w);
        write4(rdram, table + 16 * i, w);
    }
}

// func_800669C0(weights, P0, P1, P2, P3, result): the weighted sum of four
// points.
GAME_FUNC(0x800669C0, 0x8C) { weighted_points(rdram, ctx); }

// func_80066A4C: its twin.
GAME_FUNC(0x80066A4C, 0x8C) { weighted_points(rdram, ctx); }

// func_8006692C(weights, four angle key pointers, result): the weighted sum
// of angle keys made continuous with each other first. The keys are adjusted
// in copies; the caller's keys stay as they are.
GAME_FUNC(0x8006692C, 0x94) {
    Frame f(rdram, ctx);
    uint32_t weights = f.arg_u32(0);
    uint32_t keys[4] = {f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)};
    uint32_t result = f.arg_u32(5);
    ZadoveStackFrame frame(ctx, 16);
    for (uint32_t i = 0; i < 4; i++) wr<float>(rdram, frame.addr(4 * i), rd<float>(rdram, keys[i]));
    for (uint32_t i = 1; i < 4; i++) f.call<func_80066894>(frame.addr(4 * (i - 1)), frame.addr(4 * i));
    float sum = rd<float>(rdram, weights) * rd<float>(rdram, frame.addr(0));
    for (uint32_t i = 1; i < 4; i++) sum += rd<float>(rdram, weights + 4 * i) * rd<float>(rdram, frame.addr(4 * i));
    wr<float>(rdram, result, sum);
}

// ---------------------------------------------------------------------------
// Fixed-point row transforms
// ---------------------------------------------------------------------------

// func_8006671C(vector, rows, result): three s16 results side by side.
GAME_FUNC(0x8006671C, 0xB8) { row_transform(rdram, ctx, 2); }

// func_80066D08(vector, rows, result): the same, one result per word.
GAME_FUNC(0x80066D08, 0xDC) { row_transform(rdram, ctx, 4); }

// ---------------------------------------------------------------------------
// Float 4x4 matrices
// ---------------------------------------------------------------------------

// func_800663F4(matrix): upper 3x3 identity.
GAME_FUNC(0x800663F4, 0x34) {
    Frame f(rdram, ctx);
    identity3(rdram, f.arg_u32(0)); }

// func_80066428(matrix, x, y, z): the translation row.
GAME_FUNC(0x80066428, 0x20) {
    Frame f(rdram, ctx);
    translation_row(rdram, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// func_80066448(matrix): the last column (0, 0, 0, 1).
GAME_FUNC(0x80066448, 0x20) {
    Frame f(rdram, ctx);
    last_column(rdram, f.arg_u32(0)); }

// func_80066468(matrix, x, y, z): a translation matrix.
GAME_FUNC(0x80066468, 0x48) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    identity3(rdram, m);
    translation_row(rdram, m, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
    last_column(rdram, m);
}

// func_800662B8(matrix, angle in degrees, row i, row j): rotates rows i and j
// into each other.
GAME_FUNC(0x800662B8, 0x13C) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    float angle = zadove_bits_to_float(f.arg_u32(1));
    uint32_t ri = m + 16 * f.arg_u32(2), rj = m + 16 * f.arg_u32(3);
    if (angle == 0.0f) return;
    float s = f.call_f<func_80066DE4>(angle);
    float c = f.call_f<func_80066E88>(angle);
    for (uint32_t k = 0; k < 4; k++) {
        float a = rd<float>(rdram, ri + 4 * k), b = rd<float>(rdram, rj + 4 * k);
        wr<float>(rdram, ri + 4 * k, c * a + s * b);
        wr<float>(rdram, rj + 4 * k, c * b - s * a);
    }
}

// ---------------------------------------------------------------------------
// Fixed-point Mtx builders
// ---------------------------------------------------------------------------

// func_80065F30(Mtx, angle x, angle y, angle z, x, y, z): rotations x, y, z,
// then the translation (x, y, -z).
GAME_FUNC(0x80065F30, 0xA0) {
    Frame f(rdram, ctx);
    uint32_t mtx = f.arg_u32(0);
    float ax = zadove_bits_to_float(f.arg_u32(1)), ay = zadove_bits_to_float(f.arg_u32(2)), az = zadove_bits_to_float(f.arg_u32(3));
    float x = zadove_bits_to_float(f.arg_u32(4)), y = zadove_bits_to_float(f.arg_u32(5));
    float z = zadove_bits_to_float(f.arg_u32(6));
    mtx_rotate(rdram, ctx, kMtxRotateX, mtx, ax, kEulerFactors);
    mtx_rotate(rdram, ctx, kMtxRotateY, mtx, ay, kEulerFactors + 4);
    mtx_rotate(rdram, ctx, kMtxRotateZ, mtx, az, kEulerFactors + 8);
    mtx_translate(rdram, ctx, mtx, x, y, -z);
}

// func_80065FD0(Mtx, x, y, z, mirror x, mirror y, scale x, scale y).
GAME_FUNC(0x80065FD0, 0xAC) {
    Frame f(rdram, ctx);
    uint32_t mtx = f.arg_u32(0);
    float x = zadove_bits_to_float(f.arg_u32(1)), y = zadove_bits_to_float(f.arg_u32(2)), z = zadove_bits_to_float(f.arg_u32(3));
    bool mirror_x = f.arg_u32(4) != 0, mirror_y = f.arg_u32(5) != 0;
    float sx = zadove_bits_to_float(f.arg_u32(6)), sy = zadove_bits_to_float(f.arg_u32(7));
    mtx_translate(rdram, ctx, mtx, x, y, z);
    mtx_scale(rdram, ctx, mtx, mirror_x ? -1.0f : 1.0f, mirror_y ? -1.0f : 1.0f);
    mtx_scale(rdram, ctx, mtx, sx, sy);
}

// func_8006607C(Mtx, position, mirror flags, angles, scales).
GAME_FUNC(0x8006607C, 0x114) { pose_mtx(rdram, ctx, kPoseFactors); }

// func_80066190(Mtx, position, mirror flags, angles, scales, offset): the pose
// followed by a translation by the offset (3 floats).
GAME_FUNC(0x80066190, 0x128) {
    Frame f(rdram, ctx);
    uint32_t mtx = f.arg_u32(0);
    uint32_t offset = f.arg_u32(5);
    pose_mtx(rdram, ctx, kPoseOffsetFactors);
    mtx_translate(rdram, ctx, mtx, rd<float>(rdram, offset), rd<float>(rdram, offset + 4), rd<float>(rdram, offset + 8));
}

