// The console library's scalar maths: float sine and cosine by polynomial
// with the game's constants, table sine of a 16-bit angle, square root and
// vector normalisation.
#include "game/function.h"
#include <cmath>

#include "game/console_args.h"
#include "game/records/math_constants.h"
#include "game/records/matrix.h"

namespace game::gfx {
namespace {

// Exponent bits and the top mantissa bit, sign excluded.
uint32_t trig_class(float x) { return (zadove_float_to_bits(x) >> 22) & 0x1FF; }
constexpr uint32_t kTinyClass = 230;    // |x| below 2^-12
// Exponent 127 doubled with a clear mantissa bit, so the class spans 1.0 up to 1.5. It is included
// in its range, hence the <= in fsin; the other two limits are tested with <.
constexpr uint32_t kDirectClass = 254;  // |x| below 1.5
constexpr uint32_t kHugeClass = 310;    // |x| of 2^28 and above

double rd_d(uint8_t* rdram, uint32_t addr) { return rd<double>(rdram, addr); }

// Odd polynomial d + d^3 * P(d^2), with P evaluated from p4 down to p1. The work stays in double
// and is rounded to f32 once, at the end.
float polynomial(uint8_t* rdram, const TrigConstants& k, double d) {
    double s = d * d;
    double poly = ((rd_d(rdram, k.p4) * s + rd_d(rdram, k.p3)) * s + rd_d(rdram, k.p2)) * s + rd_d(rdram, k.p1);
    return static_cast<float>(d + (d * s) * poly);
}

int32_t round_half_away(double dn) { return console_args::to_s32(dn >= 0.0 ? dn + 0.5 : dn - 0.5); }

// Infinities and NaNs have the largest exponent, so they arrive here along with the huge finite
// values.
float out_of_range(uint8_t* rdram, const TrigConstants& k, float x) {
    return std::isnan(x) ? rd<float>(rdram, k.nan_result) : rd<float>(rdram, k.huge_result);
}

}  // namespace
}  // namespace game::gfx

using namespace game;
using namespace game::gfx;

GAME_NAMED_FUNC(fsin, 0x80082730, 0x1A0) {
    Frame f(rdram, ctx);
    const TrigConstants& k = TrigData::kSin;
    float x = f.arg_f(0);
    uint32_t e = trig_class(x);
    float result;
    if (e < kTinyClass) {
        // Below 2^-12 the cubic term is too small to matter at f32 precision.
        result = x;
    } else if (e <= kDirectClass) {
        result = polynomial(rdram, k, x);
    } else if (e < kHugeClass) {
        int32_t n = round_half_away(static_cast<double>(x) * rd_d(rdram, k.inv_pi));
        double dn = n;
        // Pi is subtracted in two parts to keep low bits that a single product would lose. For x =
        // 3, n = 1 and d is about -0.1416; the odd n then flips the sign, giving 0.1411.
        double d = (static_cast<double>(x) - dn * rd_d(rdram, k.pi_hi)) - dn * rd_d(rdram, k.pi_lo);
        result = polynomial(rdram, k, d);
        if (n & 1) result = -result;
    } else {
        result = out_of_range(rdram, k, x);
    }
    f.ret_f(result);
}
GAME_ALIAS(sinf_zadove, fsin);
GAME_ALIAS(__sinf_zadove, fsin);

GAME_NAMED_FUNC(fcos, 0x8008D250, 0x160) {
    Frame f(rdram, ctx);
    const TrigConstants& k = TrigData::kCos;
    float x = f.arg_f(0);
    if (trig_class(x) >= kHugeClass) {
        return f.ret_f(out_of_range(rdram, k, x));
    }
    float a = x > 0.0f ? x : -x;
    // Cosine is even, so |x| is reduced to an odd multiple of half pi and the sine polynomial
    // reused. For x = 0, n = 1 and d = -pi/2; the polynomial's -1 is negated to 1.
    int32_t n = round_half_away(static_cast<double>(a) * rd_d(rdram, k.inv_pi) + 0.5);
    double dn = static_cast<double>(n) - 0.5;
    double d = (static_cast<double>(a) - dn * rd_d(rdram, k.pi_hi)) - dn * rd_d(rdram, k.pi_lo);
    float result = polynomial(rdram, k, d);
    f.ret_f((n & 1) ? -result : result);
}
GAME_ALIAS(cosf_zadove, fcos);
GAME_ALIAS(__cosf_zadove, fcos);

GAME_ROUTINE(sins) {
    Frame f(rdram, ctx);
    // Drops the low four bits, leaving 4096 steps a turn. Bit 0x400 reads the quarter-wave table
    // backwards and bit 0x800 negates: 0x4000 reads entry 0x3FF, 0xC000 its negative.
    uint32_t k = (f.arg_u32(0) & 0xFFFF) >> 4;
    uint32_t i = k & 0x3FF;
    int32_t v = f.get(GameMatrices::sine_table[(k & 0x400) ? 0x3FF - i : i]);
    if (k & 0x800) v = -v;
    f.ret(static_cast<int16_t>(v));
}

GAME_ROUTINE(coss) {
    Frame f(rdram, ctx);
    // Cosine is sine a quarter turn ahead; the mask wraps 0xC000 to angle 0.
    uint32_t angle = (f.arg_u32(0) + 0x4000) & 0xFFFF;
    f.call<sins>(angle);
}

GAME_ROUTINE(sqrtf_zadove) {
    Frame f(rdram, ctx);
    f.ret_f(std::sqrt(f.arg_f(0)));
}

GAME_ROUTINE(guNormalize) {
    Frame f(rdram, ctx);
    uint32_t px = f.arg_u32(0), py = f.arg_u32(1), pz = f.arg_u32(2);
    float x = f.rd<float>(px), y = f.rd<float>(py), z = f.rd<float>(pz);
    // The vector must not be zero, as its length is the divisor.
    float m = 1.0f / f.call_f<sqrtf_zadove>(z * z + (x * x + y * y));
    f.wr<float>(px, x * m);
    f.wr<float>(py, y * m);
    f.wr<float>(pz, z * m);
}
