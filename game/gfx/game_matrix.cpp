// The game's own matrix library: in-place operations on a float matrix M
// (pre-multiplied: M := X x M; post-multiplied: M := M x X), and fixed-point
// twins that convert an Mtx to float on their frame, apply the float form
// and convert back.
#include "game/function.h"
#include "game/console_args.h"
#include "game/records/matrix.h"

namespace game::gfx {
namespace {

// Element (i, j) of a float matrix.
float get(uint8_t* rdram, uint32_t mf, int i, int j) { return MtxF::m.get(rdram, mf, 4 * i + j); }
// Elements are stored row by row, so (3, 1), the y part of the translation, is index 4 * 3 + 1 =
// 13.
void put(uint8_t* rdram, uint32_t mf, int i, int j, float v) { MtxF::m.set(rdram, mf, 4 * i + j, v); }

// Three elements per step, then the last alone, as the console copied
// (the order shows when the two matrices overlap).
void copy_matrix(uint8_t* rdram, uint32_t dst, uint32_t src) {
    uint32_t e = 0;
    // For 16 elements, e takes 0, 3, 6, 9 and 12 and ends at 15, leaving one element for the line
    // after the loop. Each step reads its three words before it writes any of them. The copy moves
    // raw words, so no float conversion touches the bits.
    for (; e + 3 < MtxF::m.count; e += 3) {
        uint32_t a = rd<uint32_t>(rdram, MtxF::m.at(src, e)), b = rd<uint32_t>(rdram, MtxF::m.at(src, e + 1));
        uint32_t c = rd<uint32_t>(rdram, MtxF::m.at(src, e + 2));
        wr<uint32_t>(rdram, MtxF::m.at(dst, e), a);
        wr<uint32_t>(rdram, MtxF::m.at(dst, e + 1), b);
        wr<uint32_t>(rdram, MtxF::m.at(dst, e + 2), c);
    }
    wr<uint32_t>(rdram, MtxF::m.at(dst, e), rd<uint32_t>(rdram, MtxF::m.at(src, e)));
}

// Scaling row i is a pre-multiplication by a diagonal matrix. All four columns take the factor,
// and a factor of exactly 1 leaves the row unwritten.
void scale_row(uint8_t* rdram, uint32_t mf, int i, float f) {
    if (f == 1.0f) return;
    for (int j = 0; j < 4; j++) put(rdram, mf, i, j, get(rdram, mf, i, j) * f);
}
// Scaling column j is a post-multiplication by a diagonal matrix, so element (3, j), the
// translation, is scaled as well.
void scale_column(uint8_t* rdram, uint32_t mf, int j, float f) {
    if (f == 1.0f) return;
    for (int i = 0; i < 4; i++) put(rdram, mf, i, j, get(rdram, mf, i, j) * f);
}

// Holds both values of one angle, so that a rotation calls fsin and fcos once per matrix and not
// once per element pair.
struct SinCos {
    float s, c;
};
SinCos sincos(uint8_t* rdram, zadove_context* ctx, float angle) {
    float s = game::call_f<fsin>(rdram, ctx, angle);
    return {s, game::call_f<fcos>(rdram, ctx, angle)};
}

// Pre-multiplied rotation mixing rows p and q: p' = c p + s q, q' = c q - s p.
void rotate_rows(uint8_t* rdram, zadove_context* ctx, int p, int q) {
    // The matrix address and the angle come straight from the caller's argument words 0 and 1, so
    // a rotation entry only has to choose p and q.
    uint32_t mf = game::arg_u32(rdram, ctx, 0);
    SinCos sc = sincos(rdram, ctx, game::arg_word_f(rdram, ctx, 1));
    for (int j = 0; j < 4; j++) {
        // Both old values are held before either is written, because q' still needs the old a.
        // With s = 1, c = 0, a = 2, b = 3 the result is p' = 3, q' = -2; rereading p after its
        // write would give q' = -3.
        float a = get(rdram, mf, p, j), b = get(rdram, mf, q, j);
        put(rdram, mf, p, j, sc.c * a + sc.s * b);
        put(rdram, mf, q, j, sc.c * b - sc.s * a);
    }
}
// Post-multiplied rotation mixing columns p and q: p' = c p - s q,
// q' = s p + c q.
void rotate_columns(uint8_t* rdram, zadove_context* ctx, int p, int q) {
    uint32_t mf = game::arg_u32(rdram, ctx, 0);
    SinCos sc = sincos(rdram, ctx, game::arg_word_f(rdram, ctx, 1));
    for (int i = 0; i < 4; i++) {
        // The same rotation matrix as in rotate_rows, applied from the other side, which is why
        // the signs are exchanged: s = 1, c = 0, a = 2, b = 3 gives p' = -3, q' = 2.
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
        // In an affine matrix rows 0 to 2 have w = 0, so only the translation row changes. A
        // projection has other rows with a w, and those must move too.
        if (w == 0.0f) continue;
        for (int j = 0; j < axes; j++) {
            // A w of 1 in the last row adds t directly and saves the product. In other cases t is
            // weighted: t = 10 with w = 0.5 adds 5. Column 3 is not written here, so w stays valid
            // for the whole row.
            float add = (i == 3 && w == 1.0f) ? t[j] : t[j] * w;
            put(rdram, mf, i, j, get(rdram, mf, i, j) + add);
        }
    }
}

// A twin: Mtx (r4) to float on this frame, the float routine with the
// remaining argument words, and back.
template <auto FloatForm, class... Args>
void twin(uint8_t* rdram, zadove_context* ctx, Args... rest) {
    // The address is read before the frame below moves sp. The words in rest were read by the
    // calling entry, so they too are taken before the move.
    uint32_t mtx = game::arg_u32(rdram, ctx, 0);
    ZadoveStackFrame frame(ctx, MtxF::kSize);
    uint32_t mf = frame.addr();
    game::call<MtxConv_L2F>(rdram, ctx, mf, mtx);
    game::call<FloatForm>(rdram, ctx, mf, rest...);
    // Both conversions take the destination first. The result is rounded to 16.16 fixed point on
    // each call, so a long chain of twins is less exact than float operations converted once at
    // the end.
    game::call<MtxConv_F2L>(rdram, ctx, mtx, mf);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_FUNC(0x8007FCF0, 0x40, matrix_load_constant_a) {
    Frame f(rdram, ctx);
    copy_matrix(rdram, f.arg_u32(0), GameMatrices::kConstantA);
}
GAME_FUNC(0x80080050, 0x40, matrix_load_constant_b) {
    Frame f(rdram, ctx);
    copy_matrix(rdram, f.arg_u32(0), GameMatrices::kConstantB);
}
// Argument 0 is the destination and argument 1 the source.
GAME_FUNC(0x8007FD30, 0x3C, matrix_copy) {
    Frame f(rdram, ctx);
    copy_matrix(rdram, f.arg_u32(0), f.arg_u32(1));
}
GAME_FUNC_SAME(0x80080090, 0x3C, matrix_copy_twin, matrix_copy);

// Forms M := B x M, each element being row i of B times column j of M. M and B must be separate
// matrices: if they were the same, later columns would be built from elements already replaced.
GAME_FUNC(0x800800CC, 0x374, matrix_multiply_pre) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0), b = f.arg_u32(1);
    // Column by column; B is read as each element is formed.
    for (int j = 0; j < 4; j++) {
        float c[4];
        // Column j of M is saved first, since the loop below overwrites that column while its old
        // values are still needed.
        for (int k = 0; k < 4; k++) c[k] = get(rdram, m, k, j);
        for (int i = 0; i < 4; i++) {
            // The products are summed strictly from 0 to 3. Another grouping can change the last
            // bits of a float result.
            float v = ((get(rdram, b, i, 0) * c[0] + get(rdram, b, i, 1) * c[1]) + get(rdram, b, i, 2) * c[2]) +
                      get(rdram, b, i, 3) * c[3];
            put(rdram, m, i, j, v);
        }
    }
}

// Acts on a point before M does, so row 3, the translation already in M, keeps its value. Compare
// matrix_scale_2d_post.
GAME_FUNC(0x80080440, 0xA0, matrix_scale_2d_pre) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    scale_row(rdram, m, 0, f.arg_word_f(1));
    scale_row(rdram, m, 1, f.arg_word_f(2));
}
GAME_FUNC(0x80080824, 0xF0, matrix_scale_pre) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    scale_row(rdram, m, 0, f.arg_word_f(1));
    scale_row(rdram, m, 1, f.arg_word_f(2));
    scale_row(rdram, m, 2, f.arg_word_f(3));
}
// Acts after M, so the translation is scaled too: with a factor of 2 a translation of 10 becomes
// 20.
GAME_FUNC(0x80080D54, 0xA0, matrix_scale_2d_post) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    scale_column(rdram, m, 0, f.arg_word_f(1));
    scale_column(rdram, m, 1, f.arg_word_f(2));
}

// The order of the pair sets the direction of the turn. The axes follow the cycle 0, 1, 2, 0, so
// the y rotation takes (2, 0); passing (0, 2) would turn it the other way.
GAME_FUNC(0x800804E0, 0xE8, matrix_rotate_z_pre) { rotate_rows(rdram, ctx, 0, 1); }
GAME_FUNC(0x800805C8, 0xE8, matrix_rotate_y_pre) { rotate_rows(rdram, ctx, 2, 0); }
GAME_FUNC(0x800806B0, 0xE8, matrix_rotate_x_pre) { rotate_rows(rdram, ctx, 1, 2); }
GAME_FUNC(0x80080FCC, 0xEC, matrix_rotate_z_post) { rotate_columns(rdram, ctx, 0, 1); }
GAME_FUNC(0x80080EE0, 0xEC, matrix_rotate_y_post) { rotate_columns(rdram, ctx, 2, 0); }
GAME_FUNC(0x80080DF4, 0xEC, matrix_rotate_x_post) { rotate_columns(rdram, ctx, 1, 2); }

// Arguments are the matrix, the angle and the axis x, y, z, with z on the stack. The rotation has
// no part in the fourth row, so row 3 of M is left alone.
GAME_FUNC(0x80080914, 0x370, matrix_rotate_axis_pre) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    // The plain rotations hand their angle to fsin and fcos unscaled; this one converts its angle
    // first.
    float theta = f.arg_word_f(1) * f.get(GameMatrices::axis_angle_to_radians);
    SinCos sc = sincos(rdram, ctx, theta);
    float s = sc.s, c = sc.c, t = 1.0f - c;

    // The axis is read before this frame moves sp off the caller's z word.
    const uint32_t axis_words[3] = {f.arg_u32(2), f.arg_u32(3), f.arg_u32(4)};
    ZadoveStackFrame frame(ctx, 16);
    uint32_t axis = frame.addr();
    // guNormalize works through three addresses and rewrites the values in place, so the axis
    // needs a copy in memory. It may have any length but zero, because it is divided by that
    // length.
    f.wr<uint32_t>(Vec3f::x.at(axis), axis_words[0]);
    f.wr<uint32_t>(Vec3f::y.at(axis), axis_words[1]);
    f.wr<uint32_t>(Vec3f::z.at(axis), axis_words[2]);
    f.call<guNormalize>(Vec3f::x.at(axis), Vec3f::y.at(axis), Vec3f::z.at(axis));
    float x = f.get(axis, Vec3f::x), y = f.get(axis, Vec3f::y), z = f.get(axis, Vec3f::z);

    float xx = x * x, yy = y * y, zz = z * z, xy = x * y, xz = x * z, yz = y * z;
    // Rotation about a unit axis. The diagonal form xx + c - xx * c equals t * xx + c. For the
    // axis (0, 0, 1) the rows become (c, s, 0), (-s, c, 0) and (0, 0, 1), the same as
    // matrix_rotate_z_pre.
    const float r[3][3] = {
        {xx + c - xx * c, t * xy + s * z, t * xz - s * y},
        {t * xy - s * z, yy + c - yy * c, t * yz + s * x},
        {t * xz + s * y, t * yz - s * x, zz + c - zz * c},
    };
    for (int j = 0; j < 4; j++) {
        // The three old values of the column are kept, since each new row mixes all of them.
        float c0 = get(rdram, m, 0, j), c1 = get(rdram, m, 1, j), c2 = get(rdram, m, 2, j);
        for (int i = 0; i < 3; i++) put(rdram, m, i, j, r[i][0] * c0 + r[i][1] * c1 + r[i][2] * c2);
    }
}

// Adds x times row 0 and y times row 1 to row 3, so the move is made in M's own axes: if M scales
// x by 2, an x of 5 shifts the result by 10.
GAME_FUNC(0x80080798, 0x8C, matrix_translate_2d_pre) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    float x = f.arg_word_f(1), y = f.arg_word_f(2);
    for (int j = 0; j < 4; j++) {
        put(rdram, m, 3, j, get(rdram, m, 3, j) + (x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j)));
    }
}
GAME_FUNC(0x80080C84, 0xD0, matrix_translate_pre) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0);
    float x = f.arg_word_f(1), y = f.arg_word_f(2), z = f.arg_word_f(3);
    for (int j = 0; j < 4; j++) {
        float add = (x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j)) + z * get(rdram, m, 2, j);
        put(rdram, m, 3, j, get(rdram, m, 3, j) + add);
    }
}
// The move comes after M and ignores its scale and rotation: an x of 5 shifts an affine result by
// 5.
GAME_FUNC(0x800810B8, 0x118, matrix_translate_2d_post) {
    Frame f(rdram, ctx);
    const float t[2] = {f.arg_word_f(1), f.arg_word_f(2)};
    translate_post(rdram, f.arg_u32(0), t, 2);
}
GAME_FUNC(0x800811D0, 0x174, matrix_translate_post) {
    Frame f(rdram, ctx);
    const float t[3] = {f.arg_word_f(1), f.arg_word_f(2), f.arg_word_f(3)};
    translate_post(rdram, f.arg_u32(0), t, 3);
}

// Arguments are out, in and the matrix. The point is a row vector with w = 1, and no w is computed
// or divided by. The input is read whole before the first write, so out may be the same vector as
// in.
GAME_FUNC(0x80081344, 0x9C, matrix_transform_point) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(0), in = f.arg_u32(1), m = f.arg_u32(2);
    float x = f.get(in, Vec3f::x), y = f.get(in, Vec3f::y), z = f.get(in, Vec3f::z);
    const Field<float> axes[3] = {Vec3f::x, Vec3f::y, Vec3f::z};
    for (int j = 0; j < 3; j++) {
        float v = ((x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j)) + z * get(rdram, m, 2, j)) + get(rdram, m, 3, j);
        f.set(out, axes[j], v);
    }
}
// Row 2 and the input z take no part, and the z of out is not written.
GAME_FUNC(0x800813E0, 0x70, matrix_transform_point_2d) {
    Frame f(rdram, ctx);
    uint32_t out = f.arg_u32(0), in = f.arg_u32(1), m = f.arg_u32(2);
    float x = f.get(in, Vec3f::x), y = f.get(in, Vec3f::y);
    const Field<float> axes[2] = {Vec3f::x, Vec3f::y};
    for (int j = 0; j < 2; j++) {
        f.set(out, axes[j], x * get(rdram, m, 0, j) + y * get(rdram, m, 1, j) + get(rdram, m, 3, j));
    }
}

// Has its own body instead of twin because two matrices need converting. Only a is written back.
// Each operand gets its own float copy, so a and b may be the same Mtx here, unlike in
// matrix_multiply_pre.
GAME_FUNC(0x8007FD6C, 0x50, mtx_multiply_pre) {
    Frame f(rdram, ctx);
    uint32_t a = f.arg_u32(0), b = f.arg_u32(1);
    ZadoveStackFrame frame(ctx, 2 * MtxF::kSize);
    uint32_t af = frame.addr(0), bf = frame.addr(MtxF::kSize);
    f.call<MtxConv_L2F>(af, a);
    f.call<MtxConv_L2F>(bf, b);
    f.call<matrix_multiply_pre>(af, bf);
    f.call<MtxConv_F2L>(a, af);
}
GAME_FUNC(0x8007FE74, 0x4C, mtx_scale_2d_pre) {
    Frame f(rdram, ctx);
    // The factors travel as raw words and are first read as floats in the float form, through
    // arg_word_f.
    twin<matrix_scale_2d_pre>(rdram, ctx, f.arg_u32(1), f.arg_u32(2));
}
GAME_FUNC(0x8007FE20, 0x54, mtx_scale_pre) {
    Frame f(rdram, ctx);
    twin<matrix_scale_pre>(rdram, ctx, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}
GAME_FUNC(0x8007FEC8, 0x44, mtx_rotate_z_pre) {
    Frame f(rdram, ctx);
    twin<matrix_rotate_z_pre>(rdram, ctx, f.arg_u32(1));
}
GAME_FUNC(0x8007FF0C, 0x44, mtx_rotate_y_pre) {
    Frame f(rdram, ctx);
    twin<matrix_rotate_y_pre>(rdram, ctx, f.arg_u32(1));
}
GAME_FUNC(0x8007FF58, 0x44, mtx_rotate_x_pre) {
    Frame f(rdram, ctx);
    twin<matrix_rotate_x_pre>(rdram, ctx, f.arg_u32(1));
}
GAME_FUNC(0x8007FDC4, 0x5C, mtx_rotate_axis_pre) {
    Frame f(rdram, ctx);
    // The axis z is a stack argument, so it has to be fetched here, before twin opens its frame.
    twin<matrix_rotate_axis_pre>(rdram, ctx, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3), f.arg_u32(4));
}
GAME_FUNC(0x8007FFA4, 0x4C, mtx_translate_2d_pre) {
    Frame f(rdram, ctx);
    twin<matrix_translate_2d_pre>(rdram, ctx, f.arg_u32(1), f.arg_u32(2));
}
GAME_FUNC(0x8007FFF0, 0x54, mtx_translate_pre) {
    Frame f(rdram, ctx);
    twin<matrix_translate_pre>(rdram, ctx, f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

// matrix_table_gap_1: empty entries between the twins.
GAME_FUNC(0x8007FDBC, 0x8, matrix_table_gap_1) {}
GAME_FUNC(0x8007FEC0, 0x8, matrix_table_gap_2) {}
GAME_FUNC(0x8007FF50, 0x8, matrix_table_gap_3) {}
GAME_FUNC(0x8007FF9C, 0x8, matrix_table_gap_4) {}
GAME_FUNC(0x80080044, 0xC, matrix_table_gap_5) {}
