// The console graphics library's matrix routines: Mtx <-> float conversion
// and the F forms that build float matrices; each fixed-point form builds
// its float matrix in a local of its own frame and converts it.
#include "game/function.h"
#include "game/console_args.h"
#include "game/records/matrix.h"

namespace game::gfx {
namespace {

// Element (i, j) of a float matrix.
float get(uint8_t* rdram, uint32_t mf, int i, int j) { return MtxF::m.get(rdram, mf, 4 * i + j); }
void put(uint8_t* rdram, uint32_t mf, int i, int j, float v) { MtxF::m.set(rdram, mf, 4 * i + j, v); }

void ident(uint8_t* rdram, uint32_t mf) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) put(rdram, mf, i, j, i == j ? 1.0f : 0.0f);
}

// Runs an F form on a float matrix in a local of the caller's frame, with
// the remaining argument words unchanged, then converts it into m.
template <auto FForm, class... Args>
void via_local_float(uint8_t* rdram, zadove_context* ctx, uint32_t m, Args... rest) {
    // The local matrix lives only for this call, so m receives its result solely through the
    // conversion, after the F form has finished.
    ZadoveStackFrame frame(ctx, MtxF::kSize);
    uint32_t mf = frame.addr();
    game::call<FForm>(rdram, ctx, mf, rest...);
    game::call<guMtxF2L>(rdram, ctx, mf, m);
}

// Scales w along with x, y and z, so a projected point is unchanged once divided by w.
void scale_all(uint8_t* rdram, uint32_t mf, float scale) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) put(rdram, mf, i, j, get(rdram, mf, i, j) * scale);
}

constexpr uint16_t kNormaliserMax = 0xFFFF;
// Twice 65536, so the normaliser is 2 / (near + far) as a 16-bit fraction.
constexpr double kNormaliserScale = 131072.0;

struct Vec3 {
    float x, y, z;
};
// Scales v by sign / |v|, the reciprocal taken in double and rounded to f32.
Vec3 normalised(uint8_t* rdram, zadove_context* ctx, Vec3 v, double sign) {
    // A zero vector leaves no length to divide by, so callers need a non-zero v.
    float len = game::call_f<sqrtf_zadove>(rdram, ctx, v.x * v.x + v.y * v.y + v.z * v.z);
    float inv = static_cast<float>(sign / static_cast<double>(len));
    return {v.x * inv, v.y * inv, v.z * inv};
}
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

// Takes the float matrix first and the Mtx second, reading the first and writing the second.
// Elements are handled in pairs because integer halves and fraction halves are stored in separate
// parts of the Mtx.
GAME_ROUTINE(guMtxF2L) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0), m = f.arg_u32(1);
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 2; j++) {
            // f32 product, truncated toward zero.
            uint32_t e1 = static_cast<uint32_t>(console_args::to_s32(get(rdram, mf, i, 2 * j) * Mtx::kOne));
            uint32_t e2 = static_cast<uint32_t>(console_args::to_s32(get(rdram, mf, i, 2 * j + 1) * Mtx::kOne));
            // Elements 2k and 2k + 1 share one word of each half.
            const uint32_t k = 2 * (2 * i + j);
            // For the pair 1.5 and -0.25, e1 is 0x00018000 and e2 is 0xFFFFC000; the integer word
            // becomes 0x0001FFFF and the fraction word 0x8000C000.
            f.wr<uint32_t>(Mtx::integer.at(m, k), (e1 & 0xFFFF0000u) | (e2 >> 16));
            f.wr<uint32_t>(Mtx::fraction.at(m, k), (e1 << 16) | (e2 & 0xFFFFu));
        }
    }
}

// Keeps the argument order of guMtxF2L, float matrix first, although here that one is the
// destination.
GAME_ROUTINE(guMtxL2F) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0), m = f.arg_u32(1);
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 2; j++) {
            const uint32_t k = 2 * (2 * i + j);
            uint32_t hi = f.rd<uint32_t>(Mtx::integer.at(m, k)), lo = f.rd<uint32_t>(Mtx::fraction.at(m, k));
            // Rejoins the halves before the signed conversion, so the sign comes from the integer
            // half: 0xFFFF with 0xC000 gives -16384, which is -0.25.
            int32_t e1 = static_cast<int32_t>((hi & 0xFFFF0000u) | (lo >> 16));
            int32_t e2 = static_cast<int32_t>((hi << 16) | (lo & 0xFFFFu));
            put(rdram, mf, i, 2 * j, static_cast<float>(e1) / Mtx::kOne);
            put(rdram, mf, i, 2 * j + 1, static_cast<float>(e2) / Mtx::kOne);
        }
    }
}

GAME_ROUTINE(guMtxIdentF) {
    Frame f(rdram, ctx);
    ident(rdram, f.arg_u32(0));
}

GAME_ROUTINE(gMtxIdent) {
    Frame f(rdram, ctx);
    via_local_float<guMtxIdentF>(rdram, ctx, f.arg_u32(0));
}

GAME_ROUTINE(guScaleF) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0);
    ident(rdram, mf);
    // The scale factors arrive as raw argument words whose bits are read as floats, which is why
    // guScale can forward them as plain words.
    put(rdram, mf, 0, 0, f.arg_word_f(1));
    put(rdram, mf, 1, 1, f.arg_word_f(2));
    put(rdram, mf, 2, 2, f.arg_word_f(3));
    put(rdram, mf, 3, 3, 1.0f);
}

GAME_ROUTINE(guScale) {
    Frame f(rdram, ctx);
    via_local_float<guScaleF>(rdram, ctx, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

GAME_ROUTINE(guTranslateF) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0);
    ident(rdram, mf);
    // With row vectors the translation belongs in row 3, not in column 3.
    put(rdram, mf, 3, 0, f.arg_word_f(1));
    put(rdram, mf, 3, 1, f.arg_word_f(2));
    put(rdram, mf, 3, 2, f.arg_word_f(3));
    put(rdram, mf, 3, 3, 1.0f);
}

GAME_ROUTINE(guTranslate) {
    Frame f(rdram, ctx);
    via_local_float<guTranslateF>(rdram, ctx, f.arg_u32(0), f.arg_u32(1), f.arg_u32(2), f.arg_u32(3));
}

GAME_ROUTINE(guOrthoF) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0);
    float l = f.arg_word_f(1), r = f.arg_word_f(2), b = f.arg_word_f(3);
    float t = f.arg_word_f(4), n = f.arg_word_f(5), fa = f.arg_word_f(6);
    float scale = f.arg_word_f(7);
    ident(rdram, mf);
    // Maps l..r to -1..1 together with the offset in row 3: for 0..320 the factor is 0.00625 and
    // the offset -1, so x = 320 lands on 1. Each pair of limits must differ.
    put(rdram, mf, 0, 0, 2.0f / (r - l));
    put(rdram, mf, 1, 1, 2.0f / (t - b));
    put(rdram, mf, 2, 2, -2.0f / (fa - n));
    put(rdram, mf, 3, 0, -(l + r) / (r - l));
    put(rdram, mf, 3, 1, -(b + t) / (t - b));
    put(rdram, mf, 3, 2, -(n + fa) / (fa - n));
    put(rdram, mf, 3, 3, 1.0f);
    // Runs last so that element (3, 3) and the offsets are scaled too.
    scale_all(rdram, mf, scale);
}

GAME_ROUTINE(guOrtho) {
    Frame f(rdram, ctx);
    uint32_t a[8];
    for (int i = 0; i < 8; i++) a[i] = f.arg_u32(i);
    via_local_float<guOrthoF>(rdram, ctx, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
}

GAME_ROUTINE(guPerspectiveF) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0), norm = f.arg_u32(1);
    float fovy = f.arg_word_f(2), aspect = f.arg_word_f(3);
    float near = f.arg_word_f(4), far = f.arg_word_f(5), scale = f.arg_word_f(6);
    ident(rdram, mf);
    // Halves the field of view after converting it from degrees; 90 degrees gives a half angle of
    // 45 and a cotangent of 1.
    float half = static_cast<float>(static_cast<double>(fovy) * f.rd<double>(GameMatrices::kDegreesToRadians)) * 0.5f;
    float cos_half = f.call_f<fcos>(half);
    float cot = cos_half / f.call_f<fsin>(half);
    put(rdram, mf, 0, 0, cot / aspect);
    put(rdram, mf, 1, 1, cot);
    // With the -1 beside it and the term in row 3, z = -near comes out as -1 and z = -far as 1
    // after the division by w.
    put(rdram, mf, 2, 2, (near + far) / (near - far));
    put(rdram, mf, 2, 3, -1.0f);
    put(rdram, mf, 3, 2, ((2.0f * near) * far) / (near - far));
    // Clears the 1 left by ident; otherwise w would be 1 - z instead of -z.
    put(rdram, mf, 3, 3, 0.0f);
    scale_all(rdram, mf, scale);
    // A zero address means the caller does not want the normaliser.
    if (norm != 0) {
        double sum = static_cast<double>(near + far);
        uint16_t value = kNormaliserMax;
        // At a sum of 2 the quotient would be 65536, too large for 16 bits, so sums up to 2 use
        // the maximum. Near 10 and far 12800 give 131072 / 12810, truncated to 10.
        if (sum > 2.0) {
            int32_t n = console_args::to_s32(kNormaliserScale / sum);
            // Sums above 131072 truncate to 0, which is raised to 1 so the normaliser never
            // vanishes.
            value = static_cast<uint16_t>(n == 0 ? 1 : n);
        }
        f.wr<uint16_t>(norm, value);
    }
}

GAME_ROUTINE(guPerspective) {
    Frame f(rdram, ctx);
    uint32_t a[7];
    for (int i = 0; i < 7; i++) a[i] = f.arg_u32(i);
    // a[1] is the address of the normaliser, so guPerspectiveF writes it straight to the caller;
    // only the matrix goes through the local.
    via_local_float<guPerspectiveF>(rdram, ctx, a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
}

GAME_ROUTINE(guLookAtF) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0);
    Vec3 eye{f.arg_word_f(1), f.arg_word_f(2), f.arg_word_f(3)};
    Vec3 at{f.arg_word_f(4), f.arg_word_f(5), f.arg_word_f(6)};
    Vec3 up{f.arg_word_f(7), f.arg_word_f(8), f.arg_word_f(9)};
    ident(rdram, mf);
    // look points from the target back to the eye.
    Vec3 look = normalised(rdram, ctx, {at.x - eye.x, at.y - eye.y, at.z - eye.z}, -1.0);
    // `up` must not be parallel to the view direction, or this cross product has no length to
    // normalise.
    Vec3 right = normalised(rdram, ctx, cross(up, look), 1.0);
    // Rebuilt from the other two axes, so the caller's `up` need not be perpendicular to the view.
    Vec3 up2 = normalised(rdram, ctx, cross(look, right), 1.0);
    const Vec3 cols[3] = {right, up2, look};
    for (int j = 0; j < 3; j++) {
        put(rdram, mf, 0, j, cols[j].x);
        put(rdram, mf, 1, j, cols[j].y);
        put(rdram, mf, 2, j, cols[j].z);
        // Moves the eye to the origin. With the eye at (0, 0, 10), the target at the origin and up
        // along y, the axes are the unit axes and row 3 is (0, 0, -10).
        put(rdram, mf, 3, j, -dot(eye, cols[j]));
        put(rdram, mf, j, 3, 0.0f);
    }
    put(rdram, mf, 3, 3, 1.0f);
}

GAME_ROUTINE(guLookAt) {
    Frame f(rdram, ctx);
    uint32_t a[10];
    for (int i = 0; i < 10; i++) a[i] = f.arg_u32(i);
    via_local_float<guLookAtF>(rdram, ctx, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
}

GAME_ROUTINE(guMtxCatF) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0), nf = f.arg_u32(1), res = f.arg_u32(2);
    // Products go to a local first, so res may be either operand.
    float temp[4][4];
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            float sum = 0.0f;
            // With row vectors the product applies mf first and nf second, so swapping the
            // operands changes the transform.
            for (int k = 0; k < 4; k++) sum += get(rdram, mf, i, k) * get(rdram, nf, k, j);
            temp[i][j] = sum;
        }
    }
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) put(rdram, res, i, j, temp[i][j]);
}

GAME_ROUTINE(guMtxCatL) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0), n = f.arg_u32(1), res = f.arg_u32(2);
    // Holds both operands and the product as floats. `res` is written only by the last conversion,
    // so it may be the same Mtx as `m` or `n`.
    ZadoveStackFrame frame(ctx, 3 * MtxF::kSize);
    uint32_t mf = frame.addr(0), nf = frame.addr(MtxF::kSize), rf = frame.addr(2 * MtxF::kSize);
    f.call<guMtxL2F>(mf, m);
    f.call<guMtxL2F>(nf, n);
    f.call<guMtxCatF>(mf, nf, rf);
    f.call<guMtxF2L>(rf, res);
}

GAME_ROUTINE(guMtxXFMF) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0);
    float x = f.arg_word_f(1), y = f.arg_word_f(2), z = f.arg_word_f(3);
    // Treats the point as having w = 1 and produces x, y and z only; no division by w takes place,
    // so a perspective matrix gives undivided coordinates.
    for (int j = 0; j < 3; j++) {
        float o =
            ((x * get(rdram, mf, 0, j) + y * get(rdram, mf, 1, j)) + z * get(rdram, mf, 2, j)) + get(rdram, mf, 3, j);
        // Arguments 4 to 6 are the addresses for x, y and z. The inputs were passed by value, so a
        // result may replace the variable its input came from.
        f.wr<float>(f.arg_u32(4 + j), o);
    }
}

GAME_ROUTINE(guMtxXFML) {
    Frame f(rdram, ctx);
    uint32_t a[7];
    for (int i = 0; i < 7; i++) a[i] = f.arg_u32(i);
    ZadoveStackFrame frame(ctx, MtxF::kSize);
    uint32_t mf = frame.addr();
    f.call<guMtxL2F>(mf, a[0]);
    // a[1] to a[3] are float bits and a[4] to a[6] are addresses; all pass through as plain words,
    // and only the matrix is converted.
    f.call<guMtxXFMF>(mf, a[1], a[2], a[3], a[4], a[5], a[6]);
}
