// Box overlap and containment tests, outcodes, Bezier and spline weights,
// fixed-point row transforms and small float and Mtx matrix builders.
#include "game/function.h"
#include "game/records/matrix.h"
#include "game/records/object_math.h"

using namespace game;

namespace game::objects {
namespace {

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
    w[0] = u3 * ObjectMathData::spline_outer_first.get(rdram);
    w[1] = 0.5f * t3 - t2 + ObjectMathData::spline_inner.get(rdram);
    w[2] = 0.5f * u3 - u2 + ObjectMathData::spline_inner.get(rdram);
    w[3] = t3 * ObjectMathData::spline_outer_last.get(rdram);
}

void write4(const Frame& f, uint32_t addr, const float w[4]) {
    for (uint32_t i = 0; i < 4; i++) f.wr<float>(addr + 4 * i, w[i]);
}

// Weighted sum of four 2-float points.
// (weights, P0, P1, P2, P3, result).
void weighted_points(const Frame& f) {
    const uint32_t weights = f.arg_u32(0);
    const uint32_t points[4] = {f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)};
    const uint32_t result = f.arg_u32(5);
    for (uint32_t axis = 0; axis < 2; axis++) {
        float sum = f.rd<float>(weights) * f.rd<float>(points[0] + 4 * axis);
        for (uint32_t i = 1; i < 4; i++) sum += f.rd<float>(weights + 4 * i) * f.rd<float>(points[i] + 4 * axis);
        f.wr<float>(result + 4 * axis, sum);
    }
}

int16_t round_half_away(float v) { return (int16_t)(int32_t)(v >= 0.0f ? v + 0.5f : v - 0.5f); }

// (vector, rows, result): dot products of a 3-float vector with three rows
// of three s16 values, stored as three s16 side by side.
void row_transform(const Frame& f) {
    const uint32_t vec = f.arg_u32(0), rows = f.arg_u32(1), out = f.arg_u32(2);
    float v[3];
    for (uint32_t i = 0; i < 3; i++) v[i] = f.rd<float>(vec + 4 * i);
    for (uint32_t r = 0; r < 3; r++) {
        float dot = 0.0f;
        for (uint32_t i = 0; i < 3; i++) dot += v[i] * static_cast<float>(f.rd<int16_t>(rows + 6 * r + 2 * i));
        f.wr<int16_t>(out + 2 * r, round_half_away(dot));
    }
}

void identity3(const Frame& f, uint32_t m) {
    for (uint32_t r = 0; r < 3; r++) {
        for (uint32_t c = 0; c < 3; c++) f.set(m, MtxF::m[4 * r + c], r == c ? 1.0f : 0.0f);
    }
}
// Row 3: the words as given.
void translation_row(const Frame& f, uint32_t m, uint32_t x, uint32_t y, uint32_t z) {
    const uint32_t words[3] = {x, y, z};
    for (uint32_t c = 0; c < 3; c++) f.wr<uint32_t>(MtxF::m.at(m, 12 + c), words[c]);
}
void last_column(const Frame& f, uint32_t m) {
    for (uint32_t r = 0; r < 4; r++) f.set(m, MtxF::m[4 * r + 3], r == 3 ? 1.0f : 0.0f);
}

// The Mtx routines take their floats as argument words.
template <auto Rotate>
void mtx_rotate(const Frame& f, uint32_t mtx, float angle, Global<float> factor) {
    f.call<Rotate>(mtx, zadove_float_to_bits(angle * f.get(factor)));
}
void mtx_translate(const Frame& f, uint32_t mtx, float x, float y, float z) {
    f.call<mtx_translate_pre>(mtx, zadove_float_to_bits(x), zadove_float_to_bits(y), zadove_float_to_bits(z));
}
void mtx_scale(const Frame& f, uint32_t mtx, float x, float y) {
    f.call<mtx_scale_2d_pre>(mtx, zadove_float_to_bits(x), zadove_float_to_bits(y));
}
void mtx_rotate_xyz(const Frame& f, uint32_t mtx, const float angles[3], GlobalArray<float, 3> factors) {
    mtx_rotate<mtx_rotate_x_pre>(f, mtx, angles[0], factors[0]);
    mtx_rotate<mtx_rotate_y_pre>(f, mtx, angles[1], factors[1]);
    mtx_rotate<mtx_rotate_z_pre>(f, mtx, angles[2], factors[2]);
}
// A translation by the three floats at `pos`.
void mtx_translate_at(const Frame& f, uint32_t mtx, uint32_t pos) {
    mtx_translate(f, mtx, f.rd<float>(pos), f.rd<float>(pos + 4), f.rd<float>(pos + 8));
}

// The pose builders (Mtx, position, mirror flags, angles, scales): position
// (3 floats), mirror flags (2 bytes), angles (3 floats), scales (2 floats).
void pose_mtx(const Frame& f, GlobalArray<float, 3> factors) {
    const uint32_t mtx = f.arg_u32(0), pos = f.arg_u32(1), mirror = f.arg_u32(2), angles = f.arg_u32(3);
    const uint32_t scales = f.arg_u32(4);
    mtx_translate_at(f, mtx, pos);
    mtx_scale(f, mtx, f.rd<uint8_t>(mirror) ? -1.0f : 1.0f, f.rd<uint8_t>(mirror + 1) ? -1.0f : 1.0f);
    const float a[3] = {f.rd<float>(angles), f.rd<float>(angles + 4), f.rd<float>(angles + 8)};
    mtx_rotate_xyz(f, mtx, a, factors);
    mtx_scale(f, mtx, f.rd<float>(scales), f.rd<float>(scales + 4));
}

}  // namespace
}  // namespace game::objects

using namespace game::objects;

// ---------------------------------------------------------------------------
// Boxes (x, y, half height, half width) and outcodes
// ---------------------------------------------------------------------------

// box_overlap_test(box A, box B on the stack): 1 when the boxes overlap.
GAME_FUNC(0x80065BC8, 0x7C, box_overlap_test) {
    Frame f(rdram, ctx);
    int32_t xa = f.arg_s32(0), ya = f.arg_s32(1), hha = f.arg_s32(2), hwa = f.arg_s32(3);
    int32_t xb = (int32_t)f.arg_u32(4), yb = (int32_t)f.arg_u32(5);
    int32_t hhb = (int32_t)f.arg_u32(6), hwb = (int32_t)f.arg_u32(7);
    f.ret(within(xa, xb, hwa + hwb) && within(ya, yb, hha + hhb) ? 1 : 0);
}

// box_overlap_measure(box A, box B, result x, result y): the overlaps, 1 when both
// are 0 or more.
GAME_FUNC(0x80065C44, 0x90, box_overlap_measure) {
    Frame f(rdram, ctx);
    int32_t xa = f.arg_s32(0), ya = f.arg_s32(1), hha = f.arg_s32(2), hwa = f.arg_s32(3);
    int32_t xb = (int32_t)f.arg_u32(4), yb = (int32_t)f.arg_u32(5);
    int32_t hhb = (int32_t)f.arg_u32(6), hwb = (int32_t)f.arg_u32(7);
    int32_t ox = overlap(xa, xb, hwa + hwb), oy = overlap(ya, yb, hha + hhb);
    f.wr<int32_t>(f.arg_u32(8), ox);
    f.wr<int32_t>(f.arg_u32(9), oy);
    f.ret(ox >= 0 && oy >= 0 ? 1 : 0);
}

// box_overlap_measure_float: the float form of box_overlap_measure (x, y of box A in f12, f14).
GAME_FUNC(0x80065CD4, 0x110, box_overlap_measure_float) {
    Frame f(rdram, ctx);
    float xa = f.arg_f(0), ya = f.arg_f(1);
    float hha = f.arg_word_f(2), hwa = f.arg_word_f(3);
    float xb = f.arg_word_f(4), yb = f.arg_word_f(5);
    float hhb = f.arg_word_f(6), hwb = f.arg_word_f(7);
    float ox = (hwa + hwb) - fabs_bits(xa - xb);
    float oy = (hha + hhb) - fabs_bits(ya - yb);
    f.wr<float>(f.arg_u32(8), ox);
    f.wr<float>(f.arg_u32(9), oy);
    f.ret(ox >= 0.0f && oy >= 0.0f ? 1 : 0);
}

// point_in_box_test(x1, y1, x2, y2, half height, half width): 1 when point 2 lies
// in the box around point 1.
GAME_FUNC(0x80065AEC, 0x64, point_in_box_test) {
    Frame f(rdram, ctx);
    int32_t hh = (int32_t)f.arg_u32(4), hw = (int32_t)f.arg_u32(5);
    f.ret(within(f.arg_s32(0), f.arg_s32(2), hw) && within(f.arg_s32(1), f.arg_s32(3), hh) ? 1 : 0);
}

// point_in_box_measure: point_in_box_measure(x1, y1, x2, y2, half height, half width, result x, result y).
GAME_FUNC(0x80065B50, 0x78, point_in_box_measure) {
    Frame f(rdram, ctx);
    int32_t hh = (int32_t)f.arg_u32(4), hw = (int32_t)f.arg_u32(5);
    int32_t ox = overlap(f.arg_s32(0), f.arg_s32(2), hw), oy = overlap(f.arg_s32(1), f.arg_s32(3), hh);
    f.wr<int32_t>(f.arg_u32(6), ox);
    f.wr<int32_t>(f.arg_u32(7), oy);
    f.ret(ox >= 0 && oy >= 0 ? 1 : 0);
}

// point_outcode_2d(x1, y1, x2, y2): outcode of point 2 against point 1.
GAME_FUNC(0x80065DE4, 0x68, point_outcode_2d) {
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

// point_outcode_3d(x1, y1, z1, x2, y2, z2 floats): three-axis outcode.
GAME_FUNC(0x80065E4C, 0xE4, point_outcode_3d) {
    Frame f(rdram, ctx);
    float x1 = f.arg_f(0), y1 = f.arg_f(1), z1 = f.arg_word_f(2);
    float x2 = f.arg_word_f(3);
    float y2 = f.arg_word_f(4), z2 = f.arg_word_f(5);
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

// bezier_weights_table(result table, step count, start t, t step as f32 bits): cubic
// Bezier weights, 16 bytes per step.
GAME_FUNC(0x80066AD8, 0x230, bezier_weights_table) {
    Frame f(rdram, ctx);
    uint32_t table = f.arg_u32(0);
    int32_t count = f.arg_s32(1);
    float t = f.arg_word_f(2), dt = f.arg_word_f(3);
    for (int32_t i = 0; i < count; i++, t += dt) {
        float u = 1.0f - t;
        float w[4] = {u * u * u, 3.0f * t * u * u, 3.0f * t * t * u, t * t * t};
        write4(f, table + 16 * i, w);
    }
}

// spline_weights_at(t, result): spline weights at t clamped to [0, 1].
GAME_FUNC(0x800667D4, 0xC0, spline_weights_at) {
    Frame f(rdram, ctx);
    float w[4];
    spline_weights(rdram, f.arg_f(0), w);
    write4(f, f.arg_u32(1), w);
}

// spline_weights_table(result table, step count): spline weights for t = i / count.
GAME_FUNC(0x800664B0, 0x26C, spline_weights_table) {
    Frame f(rdram, ctx);
    uint32_t table = f.arg_u32(0);
    int32_t count = f.arg_s32(1);
    for (int32_t i = 0; i < count; i++) {
        float w[4];
        spline_weights(rdram, (float)i / (float)count, w);
        write4(f, table + 16 * i, w);
    }
}

// points_weighted_sum(weights, P0, P1, P2, P3, result): the weighted sum of four
// points.
GAME_FUNC(0x800669C0, 0x8C, points_weighted_sum) {
    Frame f(rdram, ctx);
    weighted_points(f);
}

// points_weighted_sum_twin: its twin.
GAME_FUNC_SAME(0x80066A4C, 0x8C, points_weighted_sum_twin, points_weighted_sum);

// weighted_sum_s16_triples(weights, P0, P1, P2, P3, result): the weighted sum of four
// s16 triples, each component rounded half away from zero (a Bezier point
// from a row of bezier_weights_table).
GAME_FUNC(0x80066D08, 0xDC, weighted_sum_s16_triples) {
    Frame f(rdram, ctx);
    const uint32_t weights = f.arg_u32(0);
    const uint32_t points[4] = {f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)};
    const uint32_t result = f.arg_u32(5);
    for (uint32_t c = 0; c < 3; c++) {
        float sum = f.rd<float>(weights) * static_cast<float>(f.rd<int16_t>(points[0] + 2 * c));
        for (uint32_t i = 1; i < 4; i++)
            sum += f.rd<float>(weights + 4 * i) * static_cast<float>(f.rd<int16_t>(points[i] + 2 * c));
        f.wr<int16_t>(result + 2 * c, round_half_away(sum));
    }
}

// angle_keys_weighted_sum(weights, k0, k1, k2, k3 as f32 bits, result): the weighted
// sum of four angle keys made continuous with each other first. The keys are
// adjusted where they were passed: k0-k2 go from a1-a3 to their home slots,
// which lie beside k3's stack word, so the four are side by side.
GAME_FUNC(0x8006692C, 0x94, angle_keys_weighted_sum) {
    Frame f(rdram, ctx);
    const uint32_t weights = f.arg_u32(0);
    const uint32_t keys = static_cast<uint32_t>(ctx->r29) + 4;  // a1's home slot
    for (uint32_t i = 0; i < 3; i++) f.wr<uint32_t>(keys + 4 * i, f.arg_u32(static_cast<int>(i) + 1));
    for (uint32_t i = 1; i < 4; i++) f.call<angle_key_make_continuous>(keys + 4 * (i - 1), keys + 4 * i);
    float sum = f.rd<float>(weights) * f.rd<float>(keys);
    for (uint32_t i = 1; i < 4; i++) sum += f.rd<float>(weights + 4 * i) * f.rd<float>(keys + 4 * i);
    f.wr<float>(f.arg_u32(5), sum);
}

// ---------------------------------------------------------------------------
// Fixed-point row transforms
// ---------------------------------------------------------------------------

// rows_weighted_sum_halves(vector, rows, result): three s16 results side by side.
GAME_FUNC(0x8006671C, 0xB8, rows_weighted_sum_halves) {
    Frame f(rdram, ctx);
    row_transform(f);
}

// ---------------------------------------------------------------------------
// Float 4x4 matrices
// ---------------------------------------------------------------------------

// matrix_identity_3x3(matrix): upper 3x3 identity.
GAME_FUNC(0x800663F4, 0x34, matrix_identity_3x3) {
    Frame f(rdram, ctx);
    identity3(f, f.arg_u32(0));
}

// matrix_translation_row_set(matrix, x, y, z): the translation row.
GAME_FUNC(0x80066428, 0x20, matrix_translation_row_set) {
    Frame f(rdram, ctx);
    translation_row(f, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// matrix_last_column_set(matrix): the last column (0, 0, 0, 1).
GAME_FUNC(0x80066448, 0x20, matrix_last_column_set) {
    Frame f(rdram, ctx);
    last_column(f, f.arg_u32(0));
}

// matrix_translation_make(matrix, x, y, z): a translation matrix.
GAME_FUNC(0x80066468, 0x48, matrix_translation_make) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    identity3(f, m);
    translation_row(f, m, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
    last_column(f, m);
}

// matrix_rows_rotate(matrix, angle in degrees, row i, row j): rotates rows i and j
// into each other.
GAME_FUNC(0x800662B8, 0x13C, matrix_rows_rotate) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    float angle = f.arg_word_f(1);
    uint32_t ri = m + 16 * f.arg_u32(2), rj = m + 16 * f.arg_u32(3);
    if (angle == 0.0f) return;
    float s = f.call_f<angle_sine>(angle);
    float c = f.call_f<angle_cosine>(angle);
    for (uint32_t k = 0; k < 4; k++) {
        float a = f.rd<float>(ri + 4 * k), b = f.rd<float>(rj + 4 * k);
        f.wr<float>(ri + 4 * k, c * a + s * b);
        f.wr<float>(rj + 4 * k, c * b - s * a);
    }
}

// ---------------------------------------------------------------------------
// Fixed-point Mtx builders
// ---------------------------------------------------------------------------

// mtx_build_rotation_translation(Mtx, angle x, angle y, angle z, x, y, z): rotations x, y, z,
// then the translation (x, y, -z).
GAME_FUNC(0x80065F30, 0xA0, mtx_build_rotation_translation) {
    Frame f(rdram, ctx);
    uint32_t mtx = f.arg_u32(0);
    float ax = f.arg_word_f(1), ay = f.arg_word_f(2), az = f.arg_word_f(3);
    float x = f.arg_word_f(4), y = f.arg_word_f(5);
    float z = f.arg_word_f(6);
    const float angles[3] = {ax, ay, az};
    mtx_rotate_xyz(f, mtx, angles, ObjectMathData::euler_factors);
    mtx_translate(f, mtx, x, y, -z);
}

// mtx_build_mirror_scale: mtx_build_mirror_scale(Mtx, x, y, z, mirror x, mirror y, scale x, scale y).
GAME_FUNC(0x80065FD0, 0xAC, mtx_build_mirror_scale) {
    Frame f(rdram, ctx);
    uint32_t mtx = f.arg_u32(0);
    float x = f.arg_word_f(1), y = f.arg_word_f(2), z = f.arg_word_f(3);
    bool mirror_x = f.arg_u32(4) != 0, mirror_y = f.arg_u32(5) != 0;
    float sx = f.arg_word_f(6), sy = f.arg_word_f(7);
    mtx_translate(f, mtx, x, y, z);
    mtx_scale(f, mtx, mirror_x ? -1.0f : 1.0f, mirror_y ? -1.0f : 1.0f);
    mtx_scale(f, mtx, sx, sy);
}

// mtx_build_pose: mtx_build_pose(Mtx, position, mirror flags, angles, scales).
GAME_FUNC(0x8006607C, 0x114, mtx_build_pose) {
    Frame f(rdram, ctx);
    pose_mtx(f, ObjectMathData::pose_factors);
}

// mtx_build_pose_offset(Mtx, position, mirror flags, angles, scales, offset): the pose
// followed by a translation by the offset (3 floats).
GAME_FUNC(0x80066190, 0x128, mtx_build_pose_offset) {
    Frame f(rdram, ctx);
    uint32_t mtx = f.arg_u32(0);
    uint32_t offset = f.arg_u32(5);
    pose_mtx(f, ObjectMathData::pose_offset_factors);
    mtx_translate_at(f, mtx, offset);
}
