// The game's random generators, rounding and absolute-value helpers, and
// its angle maths in float degrees over the console's 16-bit sine table.
#include <cmath>

#include "game/function.h"
#include "game/records/object_math.h"

using namespace game;

namespace game::objects {
namespace {

int32_t round_away(float x, float bias_pos, float bias_neg) {
    if (x > 0.0f) return (int32_t)(x + bias_pos);
    if (x < 0.0f) return (int32_t)(x - bias_neg);
    return 0;
}

// Degrees wrapped into (0, 360] a turn at a time, as the game wraps them
// (its roundings on the way are part of the result). An angle that a turn
// no longer moves (infinite, or too large for a turn to show) and NaN lie
// nowhere on the circle: they read as a whole turn.
float wrap_by_turns(float deg) {
    if (std::isnan(deg)) return 360.0f;
    while (deg <= 0.0f) {
        const float next = deg + 360.0f;
        if (next == deg) return 360.0f;
        deg = next;
    }
    while (deg > 360.0f) {
        const float next = deg - 360.0f;
        if (next == deg) return 360.0f;
        deg = next;
    }
    return deg;
}

// Degrees wrapped, then to the table angle.
template <auto Trig>
float table_trig(const Frame& f, float deg, Global<float> factor, Global<float> scale) {
    deg = wrap_by_turns(deg);
    const uint16_t angle = static_cast<uint16_t>(static_cast<int32_t>(deg * f.get(factor)));
    const int16_t value = static_cast<int16_t>(f.call<Trig>(static_cast<uint32_t>(angle)));
    return static_cast<float>(value) * f.get(scale);
}

uint16_t atan_lookup(uint8_t* rdram, float num, float den) {
    if (den != 0.0f) {
        // Unsigned, so that a negative quotient falls back to entry 0 too.
        const uint32_t index = static_cast<uint32_t>(static_cast<int32_t>(num / den * 1024.0f + 0.5f));
        if (index < ObjectMathData::atan_table.count) return ObjectMathData::atan_table.get(rdram, index);
    }
    return ObjectMathData::atan_table.get(rdram, 0);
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
}  // namespace game::objects

using namespace game::objects;

// ---------------------------------------------------------------------------
// Random numbers
// ---------------------------------------------------------------------------

// random_seed_set(seed): seeds the first generator.
GAME_FUNC(0x800653CC, 0xC, random_seed_set) {
    Frame f(rdram, ctx);
    f.set(RandomState::first, f.arg_u32(0));
}

// random_next(): next value 0..32767 of the first generator.
GAME_FUNC(0x800653D8, 0x30, random_next) {
    Frame f(rdram, ctx);
    const uint32_t state = f.get(RandomState::first) * 1103515245u + 12345u;
    f.set(RandomState::first, state);
    f.ret((state >> 16) & 0x7FFF);
}

// random_unit_seed_set(seed): seeds the second generator.
GAME_FUNC(0x80065408, 0xC, random_unit_seed_set) {
    Frame f(rdram, ctx);
    f.set(RandomState::second, f.arg_u32(0));
}

// random_unit_next(): next double in [0, 1) of the second generator.
GAME_FUNC(0x80065414, 0x60, random_unit_next) {
    Frame f(rdram, ctx);
    const uint32_t state = f.get(RandomState::second) * 1566083941u + 1u;
    f.set(RandomState::second, state);
    f.ret_d(static_cast<double>(state) * (1.0 / 4294967296.0));
}

// ---------------------------------------------------------------------------
// Scalar helpers
// ---------------------------------------------------------------------------

// float_round_half_away(f32): rounds halves away from zero.
GAME_FUNC(0x8006586C, 0x6C, float_round_half_away) {
    Frame f(rdram, ctx);
    f.ret(round_away(f.arg_f(0), 0.5f, 0.5f));
}

// float_round_biased(f32): the same with the game's own biases.
GAME_FUNC(0x800658D8, 0x64, float_round_biased) {
    Frame f(rdram, ctx);
    f.ret(
        round_away(f.arg_f(0), f.get(ObjectMathData::round_bias_positive), f.get(ObjectMathData::round_bias_negative)));
}

// int_absolute(s32): absolute value.
GAME_FUNC(0x8006593C, 0x18, int_absolute) {
    Frame f(rdram, ctx);
    int32_t v = f.arg_s32(0);
    f.ret((int32_t)(v < 0 ? 0u - (uint32_t)v : (uint32_t)v));
}

// float_absolute(f32): absolute value, the sign bit cleared.
GAME_FUNC(0x80065954, 0x30, float_absolute) {
    Frame f(rdram, ctx);
    f.ret_f(zadove_bits_to_float(zadove_float_to_bits(f.arg_f(0)) & 0x7FFFFFFFu));
}

// float_to_thousandths(f32): thousandths, toward zero.
GAME_FUNC(0x80065368, 0x20, float_to_thousandths) {
    Frame f(rdram, ctx);
    f.ret((int32_t)(f.arg_f(0) * 1000.0f));
}

// float_sum_thousandths(f32 a, f32 b): a + b kept to three decimals.
GAME_FUNC(0x80065388, 0x44, float_sum_thousandths) {
    Frame f(rdram, ctx);
    int32_t a = (int32_t)(f.arg_f(0) * 1000.0f);
    int32_t b = (int32_t)(f.arg_f(1) * 1000.0f);
    f.ret_f((float)(int32_t)((uint32_t)a + (uint32_t)b) / 1000.0f);
}

// float_sum_capped(f32 a, f32 b, limit as f32 bits): min(a + b, limit).
GAME_FUNC(0x80065ABC, 0x30, float_sum_capped) {
    Frame f(rdram, ctx);
    float sum = f.arg_f(0) + f.arg_f(1);
    float limit = f.arg_word_f(2);
    f.ret_f(sum > limit ? limit : sum);
}

// float_square_repeated(f32 x, s32 n): x squared n - 1 times.
GAME_FUNC(0x80065308, 0x60, float_square_repeated) {
    Frame f(rdram, ctx);
    float x = f.arg_f(0);
    for (int32_t i = 1; i < f.arg_s32(1); i++) x *= x;
    f.ret_f(x);
}

// ---------------------------------------------------------------------------
// Angles (degrees)
// ---------------------------------------------------------------------------

// angle_wrap(f32): the angle wrapped into [-180, 180).
GAME_FUNC(0x800659EC, 0x68, angle_wrap) {
    Frame f(rdram, ctx);
    float a = f.arg_f(0);
    while (a >= 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    f.ret_f(a);
}

// angle_sine(f32 degrees): sine.
GAME_FUNC(0x80066DE4, 0xA4, angle_sine) {
    Frame f(rdram, ctx);
    f.ret_f(table_trig<sins>(f, f.arg_f(0), ObjectMathData::sin_factor, ObjectMathData::sin_scale));
}

// angle_cosine(f32 degrees): cosine.
GAME_FUNC(0x80066E88, 0xA4, angle_cosine) {
    Frame f(rdram, ctx);
    f.ret_f(table_trig<coss>(f, f.arg_f(0), ObjectMathData::cos_factor, ObjectMathData::cos_scale));
}

// atan_table_lookup(f32 num, f32 den): the table angle of num / den (0..1).
GAME_FUNC(0x80066F2C, 0x74, atan_table_lookup) {
    Frame f(rdram, ctx);
    f.ret(atan_lookup(rdram, f.arg_f(0), f.arg_f(1)));
}

// vector_binary_angle(f32 x, f32 y): u16 angle of the vector (x, y).
GAME_FUNC(0x80066FA0, 0x174, vector_binary_angle) {
    Frame f(rdram, ctx);
    f.ret(atan_octants(rdram, f.arg_f(0), f.arg_f(1)));
}

// vector_angle_degrees(f32 x, f32 y): the angle of (x, y) in degrees.
GAME_FUNC(0x80067114, 0x5C, vector_angle_degrees) {
    Frame f(rdram, ctx);
    uint16_t a = atan_octants(rdram, f.arg_f(0), f.arg_f(1));
    f.ret_f(((float)(a >> 8) + (float)(a & 0xFF) / 256.0f) * 1.40625f);
}

// angle_key_make_continuous(key pointer, previous key pointer): moves the previous key
// by a turn toward the key when they lie more than half a turn apart.
GAME_FUNC(0x80066894, 0x98, angle_key_make_continuous) {
    Frame f(rdram, ctx);
    uint32_t key = f.arg_u32(0), prev = f.arg_u32(1);
    float k = f.rd<float>(key), p = f.rd<float>(prev);
    if (std::fabs(k - p) > 180.0f) f.wr<float>(prev, k > 0.0f ? p + 360.0f : p - 360.0f);
}

// angle_step_toward(angle pointer, target, step as f32 bits): steps an angle in
// [0, 360) toward the target the short way.
GAME_FUNC(0x80067170, 0x398, angle_step_toward) {
    Frame f(rdram, ctx);
    uint32_t ptr = f.arg_u32(0);
    float target = f.arg_word_f(1);
    float step = f.arg_word_f(2);
    float angle = f.rd<float>(ptr);
    float diff = target - angle;
    if (diff < f.get(ObjectMathData::step_threshold)) {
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
    f.wr<float>(ptr, angle);
}

// circle_point(result x, result y, centre x, centre y, radius, angle): the
// point of a circle.
GAME_FUNC(0x80065A54, 0x68, circle_point) {
    Frame f(rdram, ctx);
    uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1);
    float cx = f.arg_word_f(2), cy = f.arg_word_f(3);
    float radius = f.arg_word_f(4);
    float angle = f.arg_word_f(5);
    float c = f.call_f<angle_cosine>(angle);
    float s = f.call_f<angle_sine>(angle);
    f.wr<float>(rx, radius * c + cx);
    f.wr<float>(ry, radius * s + cy);
}

// ellipse_point: ellipse_point(result x, result y, centre x, centre y, radius x, radius y,
// angle): the point of an ellipse.
GAME_FUNC(0x80065984, 0x68, ellipse_point) {
    Frame f(rdram, ctx);
    uint32_t rx = f.arg_u32(0), ry = f.arg_u32(1);
    float cx = f.arg_word_f(2), cy = f.arg_word_f(3);
    float radius_x = f.arg_word_f(4);
    float radius_y = f.arg_word_f(5);
    float angle = f.arg_word_f(6);
    float c = f.call_f<angle_cosine>(angle);
    float s = f.call_f<angle_sine>(angle);
    f.wr<float>(rx, radius_x * c + cx);
    f.wr<float>(ry, radius_y * s + cy);
}
