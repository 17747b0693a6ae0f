// The game's maths helpers: tangent, arc tangent by continued fraction and
// its relatives, rounding through a 32-bit integer, and the matrix
// conversions between float and the console's fixed-point form.
#include "game/function.h"
#include <cmath>

#include "boot/math_library.h"
#include "game/console_args.h"

namespace {

using console_args::to_s32;

// Float constants of the game's data.
constexpr uint32_t kHalfPiFold = 0x800B3180;
constexpr uint32_t kMinusHalfPiFold = 0x800B3184;
constexpr uint32_t kMinusHalfPiAtan2 = 0x800B3188;
constexpr uint32_t kHalfPiAtan2 = 0x800B318C;
constexpr uint32_t kPiAtan2NegY = 0x800B3190;
constexpr uint32_t kPiAtan2PosY = 0x800B3194;
constexpr uint32_t kHalfPiAcos = 0x800B3198;

constexpr int kContinuedFractionDepth = 24;

float f12(zadove_context* ctx) { return ctx->f12.fl; }
float f14(zadove_context* ctx) { return ctx->f14.fl; }
void ret_f(zadove_context* ctx, float v) { ctx->f0.fl = v; }
void ret_d(zadove_context* ctx, double v) { ctx->f0.d = v; }
void ret_i(zadove_context* ctx, int32_t v) { game::ret(ctx, v); }

// The rounding families, each through a signed 32-bit integer.
int32_t i_floor(double v) { return to_s32(std::floor(v)); }
int32_t i_ceil(double v) { return to_s32(std::ceil(v)); }
int32_t i_trunc(double v) { return to_s32(std::trunc(v)); }
int32_t i_nearby(double v) { return to_s32(std::nearbyint(v)); }

}  // namespace

GAME_ROUTINE(Math_FTanF) {
    Frame f(rdram, ctx);
    float x = f12(ctx);
    float s = f.call_f<fsin>(x);
    ret_f(ctx, s / f.call_f<fcos>(x));
}

GAME_ROUTINE(Math_FAtanContFracF) {
    float x = f12(ctx);
    int sector = 0;
    if (x > 1.0f) {
        sector = 1;
        x = 1.0f / x;
    } else if (x < -1.0f) {
        sector = -1;
        x = 1.0f / x;
    }
    float d = x * x;
    float f = 0.0f;
    for (int k = kContinuedFractionDepth; k >= 1; k--) {
        f = static_cast<float>(k * k) * d / (2.0f * static_cast<float>(k) + 1.0f + f);
    }
    float atan = x / (1.0f + f);
    if (sector > 0) atan = rd<float>(rdram, kHalfPiFold) - atan;
    if (sector < 0) atan = rd<float>(rdram, kMinusHalfPiFold) - atan;
    ret_f(ctx, atan);
}

GAME_ROUTINE(fatan2) {
    Frame f(rdram, ctx);
    float y = f12(ctx), x = f14(ctx);
    if (x == 0.0f) {
        if (y == 0.0f) {
            ret_f(ctx, 0.0f);
        } else {
            ret_f(ctx, rd<float>(rdram, y < 0.0f ? kMinusHalfPiAtan2 : kHalfPiAtan2));
        }
        return;
    }
    float a = y / x;
    if (x < 0.0f) {
        float atan = f.call_f<Math_FAtanContFracF>(std::fabs(a));
        ret_f(ctx, y < 0.0f ? -(rd<float>(rdram, kPiAtan2NegY) - atan) : rd<float>(rdram, kPiAtan2PosY) - atan);
    } else {
        ret_f(ctx, f.call_f<Math_FAtanContFracF>(a));
    }
}

GAME_ROUTINE(Math_FAsinF) {
    Frame f(rdram, ctx);
    float x = f12(ctx);
    float c = f.call_f<sqrtf_zadove>(1.0f - x * x);
    ret_f(ctx, f.call_f<fatan2>(x, c));
}

GAME_ROUTINE(Math_FAcosF) {
    Frame f(rdram, ctx);
    float asin = f.call_f<Math_FAsinF>(f12(ctx));
    ret_f(ctx, rd<float>(rdram, kHalfPiAcos) - asin);
}

GAME_ROUTINE(floorf_zadove) { ret_f(ctx, static_cast<float>(i_floor(f12(ctx)))); }
GAME_ROUTINE(floor_zadove) {
    Frame f(rdram, ctx);
    ret_d(ctx, i_floor(f.arg_d(0))); }
GAME_ROUTINE(lfloorf) { ret_i(ctx, i_floor(f12(ctx))); }
GAME_ROUTINE(lfloor) {
    Frame f(rdram, ctx);
    ret_i(ctx, i_floor(f.arg_d(0))); }
GAME_ROUTINE(ceilf_zadove) { ret_f(ctx, static_cast<float>(i_ceil(f12(ctx)))); }
GAME_ROUTINE(ceil_zadove) {
    Frame f(rdram, ctx);
    ret_d(ctx, i_ceil(f.arg_d(0))); }
GAME_ROUTINE(lceilf) { ret_i(ctx, i_ceil(f12(ctx))); }
GAME_ROUTINE(lceil) {
    Frame f(rdram, ctx);
    ret_i(ctx, i_ceil(f.arg_d(0))); }
GAME_ROUTINE(truncf_zadove) { ret_f(ctx, static_cast<float>(i_trunc(f12(ctx)))); }
GAME_ROUTINE(trunc_zadove) {
    Frame f(rdram, ctx);
    ret_d(ctx, i_trunc(f.arg_d(0))); }
GAME_ROUTINE(ltruncf) { ret_i(ctx, i_trunc(f12(ctx))); }
GAME_ROUTINE(ltrunc) {
    Frame f(rdram, ctx);
    ret_i(ctx, i_trunc(f.arg_d(0))); }
GAME_ROUTINE(nearbyintf_zadove) {
    ret_f(ctx, static_cast<float>(i_nearby(f12(ctx))));
}
GAME_ROUTINE(nearbyint_zadove) {
    Frame f(rdram, ctx);
    ret_d(ctx, i_nearby(f.arg_d(0))); }
GAME_ROUTINE(lnearbyintf) { ret_i(ctx, i_nearby(f12(ctx))); }
GAME_ROUTINE(lnearbyint) {
    Frame f(rdram, ctx);
    ret_i(ctx, i_nearby(f.arg_d(0))); }
// Halves round upward: floor(x + 0.5), the sum in the argument's precision.
GAME_ROUTINE(roundf_zadove) {
    ret_f(ctx, static_cast<float>(i_floor(f12(ctx) + 0.5f)));
}
GAME_ROUTINE(round_zadove) {
    Frame f(rdram, ctx);
    ret_d(ctx, i_floor(f.arg_d(0) + 0.5)); }
GAME_ROUTINE(lroundf_zadove) { ret_i(ctx, i_floor(f12(ctx) + 0.5f)); }
GAME_ROUTINE(lround_zadove) {
    Frame f(rdram, ctx);
    ret_i(ctx, i_floor(f.arg_d(0) + 0.5)); }

GAME_ROUTINE(Math_FFloorF) {
    Frame f(rdram, ctx);
    f.call<floorf_zadove>(f12(ctx)); }
GAME_ROUTINE(Math_FCeilF) {
    Frame f(rdram, ctx);
    f.call<ceilf_zadove>(f12(ctx)); }
GAME_ROUTINE(Math_FTruncF) {
    Frame f(rdram, ctx);
    f.call<truncf_zadove>(f12(ctx)); }
GAME_ROUTINE(Math_FRoundF) {
    Frame f(rdram, ctx);
    f.call<roundf_zadove>(f12(ctx)); }
GAME_ROUTINE(Math_FNearbyIntF) {
    Frame f(rdram, ctx);
    f.call<nearbyintf_zadove>(f12(ctx));
}
GAME_ROUTINE(Math_FAbsF) { ret_f(ctx, std::fabs(f12(ctx))); }
GAME_ROUTINE(Math_FAbs) {
    Frame f(rdram, ctx);
    ret_d(ctx, std::fabs(f.arg_d(0))); }

namespace {
constexpr uint32_t kFractionHalf = 32;
}  // namespace

GAME_ROUTINE(MtxConv_F2L) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0), mf = f.arg_u32(1);
    for (uint32_t e = 0; e < 16; e++) {
        // Converted in the current rounding mode, so values a hair below a
        // fixed-point step land on it.
        int32_t x = CVT_W_S(rd<float>(rdram, mf + 4 * e) * 65536.0f);
        wr<uint16_t>(rdram, m + 2 * e, static_cast<uint32_t>(x) >> 16);
        wr<uint16_t>(rdram, m + kFractionHalf + 2 * e, static_cast<uint32_t>(x) & 0xFFFF);
    }
}

GAME_ROUTINE(MtxConv_L2F) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0), m = f.arg_u32(1);
    f.call<guMtxL2F>(mf, m);
}
