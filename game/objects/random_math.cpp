// The game's random generators, rounding and absolute-value helpers, and
// its angle maths in float degrees over the console's 16-bit sine table.
#include "game/function.h"
#include "objects/object_utils.h"

using namespace game::objutil;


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
GAME_FUNC(0x800653CC, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kRandomState1, f.arg_u32(0)); }

// func_800653D8(): next value 0..32767 of the first generator.
GAME_FUNC(0x800653D8, 0x30) {
    Frame f(rdram, ctx);
    uint32_t state = rd<uint32_t>(rdram, kRandomState1) * 1103515245u + 12345u;
    wr<uint32_t>(rdram, kRandomState1, state);
    f.ret((state >> 16) & 0x7FFF);
}

// func_80065408(seed): seeds the second generator.
GAME_FUNC(0x80065408, 0xC) {
    Frame f(rdram, ctx);
    wr<uint32_t>(rdram, kRandomState2, f.arg_u32(0)); }

// func_80065414(): next double in [0, 1) of the second generator.
GAME_FUNC(0x80065414, 0x60) {
    uint32_t state = rd<uint32_t>(rdram, kRandomState2) * 1566083941u + 1u;
    wr<uint32_t>(rdram, kRandomState2, state);
    ctx->f0.d = (double)state * (1.0 / 4294967296.0);
}

// ---------------------------------------------------------------------------
// Scalar helpers
// ---------------------------------------------------------------------------

// func_8006586C(f32): rounds halves away from zero.
GAME_FUNC(0x8006586C, 0x6C) {
    Frame f(rdram, ctx);
    f.ret(round_away(f.arg_f(0), 0.5f, 0.5f));
}

// func_800658D8(f32): the same with the game's own biases.
GAME_FUNC(0x800658D8, 0x64) {
    Frame f(rdram, ctx);
    f.ret(round_away(f.arg_f(0), rd<float>(rdram, kRoundBiasPositive), rd<float>(rdram, kRoundBiasNegative)));
}

// func_8006593C(s32): absolute value.
GAME_FUNC(0x8006593C, 0x18) {
    Frame f(rdram, ctx);
    int32_t v = f.arg_s32(0);
    f.ret((int32_t)(v < 0 ? 0u - (uint32_t)v : (uint32_t)v));
}

// func_80065954(f32): absolute value, the sign bit cleared.
GAME_FUNC(0x80065954, 0x30) {
    Frame f(rdram, ctx);
    ctx->f0.fl = zadove_bits_to_float(zadove_float_to_bits(f.arg_f(0)) & 0x7FFFFFFFu);
}

// func_80065368(f32): thousandths, toward zero.
GAME_FUNC(0x80065368, 0x20) {
    Frame f(rdram, ctx);
    f.ret((int32_t)(f.arg_f(0) * 1000.0f));
}

// func_80065388(f32 a, f32 b): a + b kept to three decimals.
GAME_FUNC(0x80065388, 0x44) {
    Frame f(rdram, ctx);
    int32_t a = (int32_t)(f.arg_f(0) * 1000.0f);
    int32_t b = (int32_t)(f.arg_f(1) * 1000.0f);
    ctx->f0.fl = (float)(int32_t)((uint32_t)a + (uint32_t)b) / 1000.0f;
}

// func_80065ABC(f32 a, f32 b, limit as f32 bits): min(a + b, limit).
GAME_FUNC(0x80065ABC, 0x30) {
    Frame f(rdram, ctx);
    float sum = f.arg_f(0) + f.arg_f(1);
    float limit = zadove_bits_to_float(f.arg_u32(2));
    ctx->f0.fl = sum > limit ? limit : sum;
}

// func_80065308(f32 x, s32 n): x squared n - 1 times.
GAME_FUNC(0x80065308, 0x60) {
    Frame f(rdram, ctx);
    float x = f.arg_f(0);
    for (int32_t i = 1; i < f.arg_s32(1); i++) x *= x;
    ctx->f0.fl = x;
}

// ---------------------------------------------------------------------------
// Angles (degrees)
// ---------------------------------------------------------------------------

// func_800659EC(f32): the angle wrapped into [-180, 180).
GAME_FUNC(0x800659EC, 0x68) {
    Frame f(rdram, ctx);
    float a = f.arg_f(0);
    while (a >= 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    ctx->f0.fl = a;
}

// func_80066DE4(f32 degrees): sine.
GAME_FUNC(0x80066DE4, 0xA4) {
    Frame f(rdram, ctx);
    ctx->f0.fl = table_trig(rdram, ctx, f.arg_f(0), sins, kSinFactor, kSinScale);
}

// func_80066E88(f32 degrees): cosine.
GAME_FUNC(0x80066E88, 0xA4) {
    Frame f(rdram, ctx);
    ctx->f0.fl = table_trig(rdram, ctx, f.arg_f(0), coss, kCosFactor, kCosScale);
}

// func_80066F2C(f32 num, f32 den): the table angle of num / den (0..1).
GAME_FUNC(0x80066F2C, 0x74) {
    Frame f(rdram, ctx);
    f.ret(atan_lookup(rdram, f.arg_f(0), f.arg_f(1)));
}

// func_80066FA0(f32 x, f32 y): u16 angle of the vector (x, y).
GAME_FUNC(0x80066FA0, 0x174) {
    Frame f(rdram, ctx);
    f.ret(atan_octants(rdram, f.arg_f(0), f.arg_f(1)));
}

// func_80067114(f32 x, f32 y): the angle of (x, y) in degrees.
GAME_FUNC(0x80067114, 0x5C) {
    Frame f(rdram, ctx);
    uint16_t a = atan_octants(rdram, f.arg_f(0), f.arg_f(1));
    ctx->f0.fl = ((float)(a >> 8) + (float)(a & 0xFF) / 256.0f) * 1.40625f;
}

// func_80066894(key pointer, previous key pointer): moves the previous key
// by a turn toward the key when they lie more than half a turn apart.
GAME_FUNC(0x80066894, 0x98) {
    Frame f(rdram, ctx);
    uint32_t key = f.arg_u32(0), prev = f.arg_u32(1);
    float k = rd<float>(rdram, key), p = rd<float>(rdram, prev);
    if (std::fabs(k - p) > 180.0f) wr<float>(rdram, prev, k > 0.0f ? p + 360.0f : p - 360.0f);
}

// func_80067170(angle pointer, target, step as f32 bits): steps an angle in
// [0, 360) toward the target the short way.
GAME_FUNC(0x80067170, 0x398) {
    Frame f(rdram, ctx);
    uint32_t ptr = f.arg_u32(0);
    float target = zadove_bits_to_float(f.arg_u32(1));
    float step = zadove_bits_to_float(f.arg_u32(2));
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
GAME_FUNC(0x80065A54, 0x68) {
    Frame f(rdram, ctx);
    uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1);
    float cx = zadove_bits_to_float(f.arg_u32(2)), cy = zadove_bits_to_float(f.arg_u32(3));
    float radius = zadove_bits_to_float(f.arg_u32(4));
    float angle = zadove_bits_to_float(f.arg_u32(5));
    float c = f.call_f<func_80066E88>(angle);
    float s = f.call_f<func_80066DE4>(angle);
    wr<float>(rdram, rx, radius * c + cx);
    wr<float>(rdram, ry, radius * s + cy);
}

// func_80065984(result x, result y, centre x, centre y, radius x, radius y,
// angle): the point of an ellipse.
GAME_FUNC(0x80065984, 0x68) {
    Frame f(rdram, ctx);
    uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1);
    float cx = zadove_bits_to_float(f.arg_u32(2)), cy = zadove_bits_to_float(f.arg_u32(3));
    float radius_x = zadove_bits_to_float(f.arg_u32(4));
    float radius_y = zadove_bits_to_float(f.arg_u32(5));
    float angle = zadove_bits_to_float(f.arg_u32(6));
    float c = f.call_f<func_80066E88>(angle);
    float s = f.call_f<func_80066DE4>(angle);
    wr<float>(rdram, rx, radius_x * c + cx);
    wr<float>(rdram, ry, radius_y * s + cy);
}

