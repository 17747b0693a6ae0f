// Float matrices of the scenery: rotation builders and their selector, the
// product, the per-row scale, the transform assembly, the conversion to
// the console's fixed-point matrix, and the keyframe channel samplers.
// Matrices are row-major, points row vectors, translation in row 3.
#define GAME_SECTION_ROM 0xBA4640u
#define GAME_SECTION_RAM 0x804443E0u
#include "game/function.h"
#include "game/records/matrix.h"
#include "game/records/stage_controller.h"

using namespace game;

GAME_OVERLAY_ADDRESSES();

namespace {

// Matrices are passed as addresses in the program's memory, so an element is read from there at
// the moment of the call. A routine that overwrites its own input must therefore buffer its
// results first.
float el(const Frame& f, uint32_t m, uint32_t i, uint32_t j) { return f.rd<float>(m + MtxF::at(i, j)); }
void put(const Frame& f, uint32_t m, uint32_t i, uint32_t j, float v) { f.wr<float>(m + MtxF::at(i, j), v); }

// Writes rows 0 to 2 of columns 0 to 2. Row 3 and column 3 keep what they held, so a caller that
// needs a full matrix has to fill them itself.
void put3x3(const Frame& f, uint32_t m, const float (&r)[3][3]) {
    for (uint32_t i = 0; i < 3; i++)
        for (uint32_t j = 0; j < 3; j++) put(f, m, i, j, r[i][j]);
}

struct SinCos {
    float s, c;
};
SinCos sin_cos(const Frame& f, float degrees) {
    return {f.call_f<angle_sine>(degrees), f.call_f<angle_cosine>(degrees)};
}
// The angle vector's x, y and z as sine and cosine.
SinCos angle(const Frame& f, uint32_t angles, uint32_t axis) { return sin_cos(f, f.rd<float>(angles + 4 * axis)); }

// Keys are 60 ticks apart.
constexpr float kTicksPerKey = 60.0f;
// A full turn is 65536 units, so a pool value of 16384 becomes 90 degrees.
constexpr float kAngleUnitsToDegrees = 360.0f / 65536.0f;

// The index counts signed 16-bit entries, not bytes, and the value comes back unscaled.
float pool_value(const Frame& f, uint32_t pool, uint32_t index) {
    return static_cast<float>(f.rd<int16_t>(pool + 2 * index));
}

// Samples three channels; `rotation` unwraps the keyed pair and scales to
// degrees.
void sample_channels(const Frame& f, bool rotation) {
    const uint32_t out = f.arg_u32(0), channels = f.arg_u32(1), pool = f.arg_u32(2);
    const int32_t key = f.arg_s32(3), next_key = f.arg_s32(4), tick = f.arg_s32(5);
    for (uint32_t c = 0; c < 3; c++) {
        const uint32_t desc = channels + KeyChannel::kSize * c;
        const uint32_t mode = f.get(desc, KeyChannel::mode), offset = f.get(desc, KeyChannel::pool_offset);
        float v;
        // An unkeyed channel holds one constant at its offset, so key, next_key and tick play no
        // part in it.
        if (mode < KeyChannel::kFirstKeyedMode) {
            v = pool_value(f, pool, offset);
        } else if (tick == 0) {
            // Exactly on a key the stored value is used as it is, and next_key is not read from
            // the pool.
            v = pool_value(f, pool, offset + key);
        } else {
            const float a = pool_value(f, pool, offset + key);
            float b = pool_value(f, pool, offset + next_key);
            // The fraction of the way to the next key: tick 15 gives 0.25. Nothing clamps it, so a
            // tick beyond 60 would extrapolate.
            const float t = static_cast<float>(tick) / kTicksPerKey;
            if (rotation) {
                // The unwrap routine takes addresses, so both keys go through an 8-byte stack
                // frame. It can change the second value alone, which is why just b is read back.
                // With a = 30000 and b = -30000, b returns as 35536, and halfway between them v is
                // 32768, or 180 degrees, instead of swinging back through 0.
                ZadoveStackFrame pair(f.ctx, 8);
                f.wr<float>(pair.addr(0), a);
                f.wr<float>(pair.addr(4), b);
                f.call<stage_controller_unwrap_angle>(pair.addr(0), pair.addr(4));
                b = f.rd<float>(pair.addr(4));
                v = a + (b - a) * t;
            } else {
                v = a + t * (b - a);
            }
        }
        // Applies to constant and on-key values as well, so a rotation channel gives degrees
        // whichever branch set v.
        if (rotation) v *= kAngleUnitsToDegrees;
        f.wr<float>(out + 4 * c, v);
    }
}

}  // namespace

// stage_controller_matrix_to_fixed: float matrix to the console's fixed-point matrix: integer halves first,
// then fraction halves.
GAME_FUNC(0x8044C260, 0x100, stage_controller_matrix_to_fixed) {
    Frame f(rdram, ctx);
    // The two matrices must not overlap: the first pass already writes at dst + 32, where a shared
    // source would still hold its unread row 2.
    const uint32_t src = f.arg_u32(0), dst = f.arg_u32(1);
    for (uint32_t i = 0; i < 4; i++) {
        for (uint32_t j = 0; j < 2; j++) {
            // Scaling by 65536 gives 16.16 fixed point, truncated toward zero: 1.5 becomes
            // 0x00018000. The cast needs the element to lie from -32768 up to, but not including,
            // 32768.
            const uint32_t e0 = static_cast<uint32_t>(static_cast<int32_t>(el(f, src, i, 2 * j) * 65536.0f));
            const uint32_t e1 = static_cast<uint32_t>(static_cast<int32_t>(el(f, src, i, 2 * j + 1) * 65536.0f));
            // Two neighbouring elements share a word, the first in the upper half. For 1.5 and
            // -0.25 (0xFFFFC000) the integer word is 0x0001FFFF and the fraction word, 32 bytes
            // further on, is 0x8000C000.
            f.wr<uint32_t>(dst + 8 * i + 4 * j, (e0 & 0xFFFF0000u) | (e1 >> 16 & 0xFFFFu));
            f.wr<uint32_t>(dst + 32 + 8 * i + 4 * j, (e0 << 16) | (e1 & 0xFFFFu));
        }
    }
}

// stage_controller_matrix_multiply: result = A x B, through a temporary so that the result may be either
// operand.
GAME_FUNC(0x8044C360, 0x168, stage_controller_matrix_multiply) {
    Frame f(rdram, ctx);
    const uint32_t a = f.arg_u32(0), b = f.arg_u32(1), out = f.arg_u32(2);
    float r[4][4];
    for (uint32_t i = 0; i < 4; i++) {
        for (uint32_t j = 0; j < 4; j++) {
            // Starting from the first product instead of 0.0f keeps a sum made up of negative
            // zeros negative.
            float sum = el(f, a, i, 0) * el(f, b, 0, j);
            for (uint32_t k = 1; k < 4; k++) sum += el(f, a, i, k) * el(f, b, k, j);
            r[i][j] = sum;
        }
    }
    for (uint32_t i = 0; i < 4; i++)
        for (uint32_t j = 0; j < 4; j++) put(f, out, i, j, r[i][j]);
}

// Rotation builders: the 3x3 part only; a composite turns about x first.
GAME_FUNC(0x8044C4C8, 0x12C, stage_controller_rotation_xyz) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    const auto [sx, cx] = angle(f, angles, 0);
    const auto [sy, cy] = angle(f, angles, 1);
    const auto [sz, cz] = angle(f, angles, 2);
    // This is the product X x Y x Z of the single-axis matrices below. The shorter builders are
    // the same product with the sine of a missing angle set to 0 and its cosine to 1, so a sign
    // change here has to be carried through to them.
    put3x3(f, m,
           {{cy * cz, cy * sz, -sy},
            {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
            {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}});
}
GAME_FUNC(0x8044C5F4, 0xC0, stage_controller_rotation_xy) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    const auto [sx, cx] = angle(f, angles, 0);
    const auto [sy, cy] = angle(f, angles, 1);
    put3x3(f, m, {{cy, 0.0f, -sy}, {sx * sy, cx, sx * cy}, {cx * sy, -sx, cx * cy}});
}
GAME_FUNC(0x8044C6B4, 0xC4, stage_controller_rotation_xz) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    const auto [sx, cx] = angle(f, angles, 0);
    const auto [sz, cz] = angle(f, angles, 2);
    put3x3(f, m, {{cz, sz, 0.0f}, {-cx * sz, cx * cz, sx}, {sx * sz, -sx * cz, cx}});
}
GAME_FUNC(0x8044C778, 0x84, stage_controller_rotation_x) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    const auto [sx, cx] = angle(f, angles, 0);
    put3x3(f, m, {{1.0f, 0.0f, 0.0f}, {0.0f, cx, sx}, {0.0f, -sx, cx}});
}
GAME_FUNC(0x8044C7FC, 0xC0, stage_controller_rotation_yz) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    const auto [sy, cy] = angle(f, angles, 1);
    const auto [sz, cz] = angle(f, angles, 2);
    put3x3(f, m, {{cy * cz, cy * sz, -sy}, {-sz, cz, 0.0f}, {sy * cz, sy * sz, cy}});
}
GAME_FUNC(0x8044C8BC, 0x8C, stage_controller_rotation_y) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    const auto [sy, cy] = angle(f, angles, 1);
    put3x3(f, m, {{cy, 0.0f, -sy}, {0.0f, 1.0f, 0.0f}, {sy, 0.0f, cy}});
}
GAME_FUNC(0x8044C948, 0x88, stage_controller_rotation_z) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    const auto [sz, cz] = angle(f, angles, 2);
    // Row 0 is where the x axis ends up: at 90 degrees it is (0, 1, 0), so a positive angle turns
    // x toward y.
    put3x3(f, m, {{cz, sz, 0.0f}, {-sz, cz, 0.0f}, {0.0f, 0.0f, 1.0f}});
}
GAME_FUNC(0x8044C9D0, 0x48, stage_controller_rotation_none) {
    Frame f(rdram, ctx);
    put3x3(f, f.arg_u32(0), {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}});
}

// Selector: the cheapest builder that covers the non-zero angles (a NaN
// counts as non-zero).
GAME_FUNC(0x8044CA18, 0x154, stage_controller_build_rotation) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), angles = f.arg_u32(1);
    // Negative zero compares equal to 0.0f and so counts as no rotation.
    const bool x = !(f.rd<float>(angles) == 0.0f), y = !(f.rd<float>(angles + 4) == 0.0f),
               z = !(f.rd<float>(angles + 8) == 0.0f);
    // The order of the tests matters: the y and z cases below are reached with x already known to
    // be zero, so they need not test it again.
    if (x && y && z)
        f.call<stage_controller_rotation_xyz>(m, angles);
    else if (x && y)
        f.call<stage_controller_rotation_xy>(m, angles);
    else if (x && z)
        f.call<stage_controller_rotation_xz>(m, angles);
    else if (x)
        f.call<stage_controller_rotation_x>(m, angles);
    else if (y && z)
        f.call<stage_controller_rotation_yz>(m, angles);
    else if (y)
        f.call<stage_controller_rotation_y>(m, angles);
    else if (z)
        f.call<stage_controller_rotation_z>(m, angles);
    else
        f.call<stage_controller_rotation_none>(m);
}

// Row scale: a factor of exactly 1.0 leaves its row's bits alone.
GAME_FUNC(0x8044CB6C, 0xE8, stage_controller_scale_rows) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), scale = f.arg_u32(1);
    for (uint32_t i = 0; i < 3; i++) {
        const float s = f.rd<float>(scale + 4 * i);
        if (s == 1.0f) continue;
        // Scaling rows applies the factors along the object's own axes, before the rotation. The
        // fourth column is scaled too, while the translation in row 3 is left as it is.
        for (uint32_t j = 0; j < 4; j++) put(f, m, i, j, el(f, m, i, j) * s);
    }
}

// Transform assembly: every element written.
GAME_FUNC(0x8044CCE4, 0x68, stage_controller_build_transform) {
    Frame f(rdram, ctx);
    const uint32_t m = f.arg_u32(0), translation = f.arg_u32(1), angles = f.arg_u32(2);
    // The rotation fills just the 3x3 part; the lines below supply the translation, the zero
    // column and the final 1, so m may hold anything beforehand.
    f.call<stage_controller_build_rotation>(m, angles);
    for (uint32_t j = 0; j < 3; j++) put(f, m, 3, j, f.rd<float>(translation + 4 * j));
    for (uint32_t i = 0; i < 3; i++) put(f, m, i, 3, 0.0f);
    put(f, m, 3, 3, 1.0f);
}

GAME_FUNC(0x8044CD4C, 0xF0, stage_controller_sample_translation) { sample_channels(Frame(rdram, ctx), false); }

// Angle unwrap: y becomes the equivalent of itself nearest to x.
GAME_FUNC(0x8044CE3C, 0x98, stage_controller_unwrap_angle) {
    Frame f(rdram, ctx);
    const uint32_t px = f.arg_u32(0), py = f.arg_u32(1);
    const float x = f.rd<float>(px), y = f.rd<float>(py);
    // One turn is enough for 16-bit keys: a gap above 32768 means that x and y have opposite
    // signs, so the sign of x tells which way to move y. A gap of exactly 32768 is left alone.
    if (f.call_f<float_absolute>(x - y) > 32768.0f) f.wr<float>(py, x > 0.0f ? y + 65536.0f : y - 65536.0f);
}

// The three results are in degrees, as the rotation builders expect, and may lie outside one turn
// after the unwrap: 35536 units give about 195.2 degrees.
GAME_FUNC(0x8044CED4, 0x1A4, stage_controller_sample_rotation) { sample_channels(Frame(rdram, ctx), true); }
