// The game's maths helpers: tangent, arc tangent by continued fraction and
// its relatives, rounding through a 32-bit integer, and the matrix
// conversions between float and the console's fixed-point form.
#include <cmath>

#include "boot/math_library.h"
#include "gfx/console_args.h"
#include "gfx/gu.h"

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
void ret_i(zadove_context* ctx, int32_t v) { ctx->r2 = static_cast<gpr>(v); }

// The rounding families, each through a signed 32-bit integer.
int32_t i_floor(double v) { return to_s32(std::floor(v)); }
int32_t i_ceil(double v) { return to_s32(std::ceil(v)); }
int32_t i_trunc(double v) { return to_s32(std::trunc(v)); }
int32_t i_nearby(double v) { return to_s32(std::nearbyint(v)); }

}  // namespace

extern "C" void Math_FTanF(uint8_t* rdram, zadove_context* ctx) {
    float x = f12(ctx);
    float s = zadove_call_f(rdram, ctx, fsin, x);
    ret_f(ctx, s / zadove_call_f(rdram, ctx, fcos, x));
}

extern "C" void Math_FAtanContFracF(uint8_t* rdram, zadove_context* ctx) {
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

extern "C" void fatan2(uint8_t* rdram, zadove_context* ctx) {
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
        float atan = zadove_call_f(rdram, ctx, Math_FAtanContFracF, std::fabs(a));
        ret_f(ctx, y < 0.0f ? -(rd<float>(rdram, kPiAtan2NegY) - atan) : rd<float>(rdram, kPiAtan2PosY) - atan);
    } else {
        ret_f(ctx, zadove_call_f(rdram, ctx, Math_FAtanContFracF, a));
    }
}

extern "C" void Math_FAsinF(uint8_t* rdram, zadove_context* ctx) {
    float x = f12(ctx);
    float c = zadove_call_f(rdram, ctx, sqrtf_zadove, 1.0f - x * x);
    ret_f(ctx, zadove_call_f(rdram, ctx, fatan2, x, c));
}

extern "C" void Math_FAcosF(uint8_t* rdram, zadove_context* ctx) {
    float asin = zadove_call_f(rdram, ctx, Math_FAsinF, f12(ctx));
    ret_f(ctx, rd<float>(rdram, kHalfPiAcos) - asin);
}

extern "C" void floorf_zadove(uint8_t*, zadove_context* ctx) { ret_f(ctx, static_cast<float>(i_floor(f12(ctx)))); }
extern "C" void floor_zadove(uint8_t*, zadove_context* ctx) { ret_d(ctx, i_floor(ctx->f12.d)); }
extern "C" void lfloorf(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_floor(f12(ctx))); }
extern "C" void lfloor(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_floor(ctx->f12.d)); }
extern "C" void ceilf_zadove(uint8_t*, zadove_context* ctx) { ret_f(ctx, static_cast<float>(i_ceil(f12(ctx)))); }
extern "C" void ceil_zadove(uint8_t*, zadove_context* ctx) { ret_d(ctx, i_ceil(ctx->f12.d)); }
extern "C" void lceilf(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_ceil(f12(ctx))); }
extern "C" void lceil(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_ceil(ctx->f12.d)); }
extern "C" void truncf_zadove(uint8_t*, zadove_context* ctx) { ret_f(ctx, static_cast<float>(i_trunc(f12(ctx)))); }
extern "C" void trunc_zadove(uint8_t*, zadove_context* ctx) { ret_d(ctx, i_trunc(ctx->f12.d)); }
extern "C" void ltruncf(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_trunc(f12(ctx))); }
extern "C" void ltrunc(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_trunc(ctx->f12.d)); }
extern "C" void nearbyintf_zadove(uint8_t*, zadove_context* ctx) {
    ret_f(ctx, static_cast<float>(i_nearby(f12(ctx))));
}
extern "C" void nearbyint_zadove(uint8_t*, zadove_context* ctx) { ret_d(ctx, i_nearby(ctx->f12.d)); }
extern "C" void lnearbyintf(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_nearby(f12(ctx))); }
extern "C" void lnearbyint(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_nearby(ctx->f12.d)); }
// Halves round upward: floor(x + 0.5), the sum in the argument's precision.
extern "C" void roundf_zadove(uint8_t*, zadove_context* ctx) {
    ret_f(ctx, static_cast<float>(i_floor(f12(ctx) + 0.5f)));
}
extern "C" void round_zadove(uint8_t*, zadove_context* ctx) { ret_d(ctx, i_floor(ctx->f12.d + 0.5)); }
extern "C" void lroundf_zadove(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_floor(f12(ctx) + 0.5f)); }
extern "C" void lround_zadove(uint8_t*, zadove_context* ctx) { ret_i(ctx, i_floor(ctx->f12.d + 0.5)); }

extern "C" void Math_FFloorF(uint8_t* rdram, zadove_context* ctx) { zadove_call(rdram, ctx, floorf_zadove, f12(ctx)); }
extern "C" void Math_FCeilF(uint8_t* rdram, zadove_context* ctx) { zadove_call(rdram, ctx, ceilf_zadove, f12(ctx)); }
extern "C" void Math_FTruncF(uint8_t* rdram, zadove_context* ctx) { zadove_call(rdram, ctx, truncf_zadove, f12(ctx)); }
extern "C" void Math_FRoundF(uint8_t* rdram, zadove_context* ctx) { zadove_call(rdram, ctx, roundf_zadove, f12(ctx)); }
extern "C" void Math_FNearbyIntF(uint8_t* rdram, zadove_context* ctx) {
    zadove_call(rdram, ctx, nearbyintf_zadove, f12(ctx));
}
extern "C" void Math_FAbsF(uint8_t*, zadove_context* ctx) { ret_f(ctx, std::fabs(f12(ctx))); }
extern "C" void Math_FAbs(uint8_t*, zadove_context* ctx) { ret_d(ctx, std::fabs(ctx->f12.d)); }

namespace {
constexpr uint32_t kFractionHalf = 32;
}  // namespace

extern "C" void MtxConv_F2L(uint8_t* rdram, zadove_context* ctx) {
    uint32_t m = static_cast<uint32_t>(ctx->r4), mf = static_cast<uint32_t>(ctx->r5);
    for (uint32_t e = 0; e < 16; e++) {
        // Converted in the current rounding mode, so values a hair below a
        // fixed-point step land on it.
        int32_t x = CVT_W_S(rd<float>(rdram, mf + 4 * e) * 65536.0f);
        wr<uint16_t>(rdram, m + 2 * e, static_cast<uint32_t>(x) >> 16);
        wr<uint16_t>(rdram, m + kFractionHalf + 2 * e, static_cast<uint32_t>(x) & 0xFFFF);
    }
}

extern "C" void MtxConv_L2F(uint8_t* rdram, zadove_context* ctx) {
    uint32_t mf = static_cast<uint32_t>(ctx->r4), m = static_cast<uint32_t>(ctx->r5);
    zadove_call(rdram, ctx, guMtxL2F, mf, m);
}
