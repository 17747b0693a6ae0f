// The game's random generators, rounding and absolute-value helpers, and
// its angle maths in float degrees over the console's 16-bit sine table.
#include "objects/object_utils.h"

using namespace game::objutil;

ZADOVE_FUNC void sins(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void coss(uint8_t* rdram, zadove_context* ctx);

namespace {

constexpr uint32_t kRandomState1 = 0x800A65C8;
constexpr uint32_t kRandomState2 = 0x800A65CC;
constexpr uint32_t kAtanTable = 0x800A65D0;  // u16 x 1025: angle of tan = i / 1024
constexpr uint32_t kAtanTableLast = 1024;

constexpr uint32_t kSinFactor = 0x800B0F04;  // degrees to 16-bit angle
constexpr uint32_t kSinScale = 0x800B0F08;   // table value to float
constexpr uint32_t kCosFactor = 0x800B0F0C;
constexpr uint32_t kCosScale = 0x800B0F10;
constexpr uint32_t kRoundBiasPositive = 0x800B0ECC;
constexpr uint32_t kRoundBiasNegative = 0x800B0ED0;
constexpr uint32_t kStepThreshold = 0x800B0F14;

int32_t round_away(float x, float bias_pos, float bias_neg) {
    if (x > 0.0f) return (int32_t)(x + bias_pos);
    if (x < 0.0f) return (int32_t)(x - bias_neg);
    return 0;
}

// Degrees wrapped into (0, 360], then to the table angle.
float table_trig(uint8_t* rdram, zadove_context* ctx, float deg, zadove_func_ptr fn, uint32_t factor,
                 uint32_t scale) {
    while (deg <= 0.0f) deg += 360.0f;
    while (deg > 360.0f) deg -= 360.0f;
    uint16_t angle = (uint16_t)(int32_t)(deg * rd<float>(rdram, factor));
    int16_t value = (int16_t)zadove_call(rdram, ctx, fn, (uint32_t)angle);
    return (float)value * rd<float>(rdram, scale);
}

uint16_t atan_lookup(uint8_t* rdram, float num, float den) {
    if (den != 0.0f) {
        // Unsigned, so that a negative quotient falls back to entry 0 too.
        uint32_t index = (uint32_t)(int32_t)(num / den * 1024.0f + 0.5f);
        if (index <= kAtanTableLast) return rd<uint16_t>(rdram, kAtanTable + 2 * index);
    }
    return rd<uint16_t>(rdram, kAtanTable);
}

// Angle of the vector (x, y) counter-clockwise from +x, 65536 per turn: the
// table covers one octant, the rest follows by symmetry.
uint16_t atan_octants(uint8_t* rdram, float x, float y) {
    uint32_t a;
    if (x >= 0.0f) {
        if (y >= 0.0f) {
            a = x >= y ? atan_lookup(rdram, y, x) : 0x4000 - atan_lookup(rdram, x, y);
        } else {
            a = x >= -y ? 0x10000 - atan_lookup(rdram, -y, x) : 0xC000 + atan_lookup(rdram, x, -y);
        }
    } else {
        if (y >= 0.0f) {
            a = -x >= y ? 0x8000 - atan_lookup(rdram, y, -x) : 0x4000 + atan_lookup(rdram, -x, y);
        } else {
            a = -x >= -y ? 0x8000 + atan_lookup(rdram, -y, -x) : 0xC000 - atan_lookup(rdram, -x, -y);
        }
    }
    return (uint16_t)a;
}

}  // namespace

// ---------------------------------------------------------------------------
// Random numbers
// ---------------------------------------------------------------------------

// func_800653CC(seed): seeds the first generator.
ZADOVE_FUNC void func_800653CC(uint8_t* rdram, zadove_context* ctx) { wr<uint32_t>(rdram, kRandomState1, U32(ctx->r4)); }

// func_800653D8(): next value 0..32767 of the first generator.
ZADOVE_FUNC void func_800653D8(uint8_t* rdram, zadove_context* ctx) {
    uint32_t state = rd<uint32_t>(rdram, kRandomState1) * 1103515245u + 12345u;
    wr<uint32_t>(rdram, kRandomState1, state);
    ctx->r2 = (state >> 16) & 0x7FFF;
}

// func_80065408(seed): seeds the second generator.
ZADOVE_FUNC void func_80065408(uint8_t* rdram, zadove_context* ctx) { wr<uint32_t>(rdram, kRandomState2, U32(ctx->r4)); }

// func_80065414(): next double in [0, 1) of the second generator.
ZADOVE_FUNC void func_80065414(uint8_t* rdram, zadove_context* ctx) {
    uint32_t state = rd<uint32_t>(rdram, kRandomState2) * 1566083941u + 1u;
    wr<uint32_t>(rdram, kRandomState2, state);
    ctx->f0.d = (double)state * (1.0 / 4294967296.0);
}

// ---------------------------------------------------------------------------
// Scalar helpers
// ---------------------------------------------------------------------------

// func_8006586C(f32): rounds halves away from zero.
ZADOVE_FUNC void func_8006586C(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    ctx->r2 = (gpr)round_away(ctx->f12.fl, 0.5f, 0.5f);
}

// func_800658D8(f32): the same with the game's own biases.
ZADOVE_FUNC void func_800658D8(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = (gpr)round_away(ctx->f12.fl, rd<float>(rdram, kRoundBiasPositive), rd<float>(rdram, kRoundBiasNegative));
}

// func_8006593C(s32): absolute value.
ZADOVE_FUNC void func_8006593C(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    int32_t v = S32(ctx->r4);
    ctx->r2 = (gpr)(int32_t)(v < 0 ? 0u - (uint32_t)v : (uint32_t)v);
}

// func_80065954(f32): absolute value, the sign bit cleared.
ZADOVE_FUNC void func_80065954(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    ctx->f0.fl = zadove_bits_to_float(zadove_float_to_bits(ctx->f12.fl) & 0x7FFFFFFFu);
}

// func_80065368(f32): thousandths, toward zero.
ZADOVE_FUNC void func_80065368(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    ctx->r2 = (gpr)(int32_t)(ctx->f12.fl * 1000.0f);
}

// func_80065388(f32 a, f32 b): a + b kept to three decimals.
ZADOVE_FUNC void func_80065388(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    int32_t a = (int32_t)(ctx->f12.fl * 1000.0f);
    int32_t b = (int32_t)(ctx->f14.fl * 1000.0f);
    ctx->f0.fl = (float)(int32_t)((uint32_t)a + (uint32_t)b) / 1000.0f;
}

// func_80065ABC(f32 a, f32 b, limit as f32 bits): min(a + b, limit).
ZADOVE_FUNC void func_80065ABC(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    float sum = ctx->f12.fl + ctx->f14.fl;
    float limit = zadove_bits_to_float(U32(ctx->r6));
    ctx->f0.fl = sum > limit ? limit : sum;
}

// func_80065308(f32 x, s32 n): x squared n - 1 times.
ZADOVE_FUNC void func_80065308(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    float x = ctx->f12.fl;
    for (int32_t i = 1; i < S32(ctx->r5); i++) x *= x;
    ctx->f0.fl = x;
}

// ---------------------------------------------------------------------------
// Angles (degrees)
// ---------------------------------------------------------------------------

// func_800659EC(f32): the angle wrapped into [-180, 180).
ZADOVE_FUNC void func_800659EC(uint8_t* rdram, zadove_context* ctx) {
    (void)rdram;
    float a = ctx->f12.fl;
    while (a >= 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    ctx->f0.fl = a;
}

// func_80066DE4(f32 degrees): sine.
ZADOVE_FUNC void func_80066DE4(uint8_t* rdram, zadove_context* ctx) {
    ctx->f0.fl = table_trig(rdram, ctx, ctx->f12.fl, sins, kSinFactor, kSinScale);
}

// func_80066E88(f32 degrees): cosine.
ZADOVE_FUNC void func_80066E88(uint8_t* rdram, zadove_context* ctx) {
    ctx->f0.fl = table_trig(rdram, ctx, ctx->f12.fl, coss, kCosFactor, kCosScale);
}

// func_80066F2C(f32 num, f32 den): the table angle of num / den (0..1).
ZADOVE_FUNC void func_80066F2C(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = atan_lookup(rdram, ctx->f12.fl, ctx->f14.fl);
}

// func_80066FA0(f32 x, f32 y): u16 angle of the vector (x, y).
ZADOVE_FUNC void func_80066FA0(uint8_t* rdram, zadove_context* ctx) {
    ctx->r2 = atan_octants(rdram, ctx->f12.fl, ctx->f14.fl);
}

// func_80067114(f32 x, f32 y): the angle of (x, y) in degrees.
ZADOVE_FUNC void func_80067114(uint8_t* rdram, zadove_context* ctx) {
    uint16_t a = atan_octants(rdram, ctx->f12.fl, ctx->f14.fl);
    ctx->f0.fl = ((float)(a >> 8) + (float)(a & 0xFF) / 256.0f) * 1.40625f;
}

// func_80066894(key pointer, previous key pointer): moves the previous key
// by a turn toward the key when they lie more than half a turn apart.
ZADOVE_FUNC void func_80066894(uint8_t* rdram, zadove_context* ctx) {
    uint32_t key = U32(ctx->r4), prev = U32(ctx->r5);
    float k = rd<float>(rdram, key), p = rd<float>(rdram, prev);
    if (std::fabs(k - p) > 180.0f) wr<float>(rdram, prev, k > 0.0f ? p + 360.0f : p - 360.0f);
}

// func_80067170(angle pointer, target, step as f32 bits): steps an angle in
// [0, 360) toward the target the short way.
ZADOVE_FUNC void func_80067170(uint8_t* rdram, zadove_context* ctx) {
    uint32_t ptr = U32(ctx->r4);
    float target = zadove_bits_to_float(U32(ctx->r5));
    float step = zadove_bits_to_float(U32(ctx->r6));
    float angle = rd<float>(rdram, ptr);
    float diff = target - angle;
    if (diff < rd<float>(rdram, kStepThreshold)) {
        if (diff >= -180.0f) {
            angle -= step;
            if (angle < target) angle = target;
        } else {
            angle += step;
            if (angle >= 360.0f) angle -= 360.0f;
        }
    } else {
        if (diff < 180.0f) {
            angle += step;
            if (angle > target) angle = target;
        } else {
            angle -= step;
            if (angle < 0.0f) angle += 360.0f;
        }
    }
    wr<float>(rdram, ptr, angle);
}

// func_80065A54(result x, result y, centre x, centre y, radius, angle): the
// point of a circle.
ZADOVE_FUNC void func_80065A54(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rx = U32(ctx->r4), ry = U32(ctx->r5);
    float cx = zadove_bits_to_float(U32(ctx->r6)), cy = zadove_bits_to_float(U32(ctx->r7));
    float radius = zadove_bits_to_float(zadove_arg(rdram, ctx, 4));
    float angle = zadove_bits_to_float(zadove_arg(rdram, ctx, 5));
    float c = zadove_call_f(rdram, ctx, func_80066E88, angle);
    float s = zadove_call_f(rdram, ctx, func_80066DE4, angle);
    wr<float>(rdram, rx, radius * c + cx);
    wr<float>(rdram, ry, radius * s + cy);
}

// func_80065984(result x, result y, centre x, centre y, radius x, radius y,
// angle): the point of an ellipse.
ZADOVE_FUNC void func_80065984(uint8_t* rdram, zadove_context* ctx) {
    uint32_t rx = U32(ctx->r4), ry = U32(ctx->r5);
    float cx = zadove_bits_to_float(U32(ctx->r6)), cy = zadove_bits_to_float(U32(ctx->r7));
    float radius_x = zadove_bits_to_float(zadove_arg(rdram, ctx, 4));
    float radius_y = zadove_bits_to_float(zadove_arg(rdram, ctx, 5));
    float angle = zadove_bits_to_float(zadove_arg(rdram, ctx, 6));
    float c = zadove_call_f(rdram, ctx, func_80066E88, angle);
    float s = zadove_call_f(rdram, ctx, func_80066DE4, angle);
    wr<float>(rdram, rx, radius_x * c + cx);
    wr<float>(rdram, ry, radius_y * s + cy);
}

ZADOVE_SECTION_FUNCTIONS(game::kMainRom, {
    {func_80065308, 0x80065308 - game::kMainRam, 0x60},
    {func_80065368, 0x80065368 - game::kMainRam, 0x20},
    {func_80065388, 0x80065388 - game::kMainRam, 0x44},
    {func_800653CC, 0x800653CC - game::kMainRam, 0xC},
    {func_800653D8, 0x800653D8 - game::kMainRam, 0x30},
    {func_80065408, 0x80065408 - game::kMainRam, 0xC},
    {func_80065414, 0x80065414 - game::kMainRam, 0x60},
    {func_8006586C, 0x8006586C - game::kMainRam, 0x6C},
    {func_800658D8, 0x800658D8 - game::kMainRam, 0x64},
    {func_8006593C, 0x8006593C - game::kMainRam, 0x18},
    {func_80065954, 0x80065954 - game::kMainRam, 0x30},
    {func_80065984, 0x80065984 - game::kMainRam, 0x68},
    {func_800659EC, 0x800659EC - game::kMainRam, 0x68},
    {func_80065A54, 0x80065A54 - game::kMainRam, 0x68},
    {func_80065ABC, 0x80065ABC - game::kMainRam, 0x30},
    {func_80066894, 0x80066894 - game::kMainRam, 0x98},
    {func_80066DE4, 0x80066DE4 - game::kMainRam, 0xA4},
    {func_80066E88, 0x80066E88 - game::kMainRam, 0xA4},
    {func_80066F2C, 0x80066F2C - game::kMainRam, 0x74},
    {func_80066FA0, 0x80066FA0 - game::kMainRam, 0x174},
    {func_80067114, 0x80067114 - game::kMainRam, 0x5C},
    {func_80067170, 0x80067170 - game::kMainRam, 0x398},
});
