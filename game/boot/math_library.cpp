// The game's maths helpers: tangent, arc tangent by continued fraction and
// its relatives, rounding through a 32-bit integer, and the matrix
// conversions between float and the console's fixed-point form.
#include "game/function.h"
#include <cmath>
#include <type_traits>

#include "game/console_args.h"
#include "game/records/math_constants.h"
#include "game/records/matrix.h"

namespace {

using console_args::to_s32;

using game::MathConstants;

// Supplies trigonometry, rounding and matrix conversion to translated code, taking arguments from
// and leaving results in the console's registers. The inverse functions form a chain, Math_FAcosF
// to Math_FAsinF to fatan2 to Math_FAtanContFracF, so a change in the last reaches them all. The
// rounding routines are instances of one template that pairs a rounding rule with a result type.
// Multiples of pi are read from the game's own constants, not computed.
constexpr int kContinuedFractionDepth = 24;

// The rounding families, each through a signed 32-bit integer; a half is
// added in the argument's own precision.
template <class T>
int32_t floor_of(T v) {
    return to_s32(std::floor(static_cast<double>(v)));
}
template <class T>
int32_t ceil_of(T v) {
    return to_s32(std::ceil(static_cast<double>(v)));
}
template <class T>
int32_t trunc_of(T v) {
    return to_s32(std::trunc(static_cast<double>(v)));
}
template <class T>
int32_t nearby_of(T v) {
    return to_s32(std::nearbyint(static_cast<double>(v)));
}
// -2.5 gives -2, as halves go up and not away from zero. The sum must stay in type T: the float
// just below 0.5 plus 0.5f rounds to 1.0f and gives 1, where a double sum would give 0.
template <class T>
int32_t half_up_of(T v) {
    return to_s32(std::floor(static_cast<double>(v + static_cast<T>(0.5))));
}

// One member of a family: the argument a float (f12) or a double, the
// result the rounded value in the argument's type or the integer itself.
enum class Gives { kSameType, kInteger };
// Even the same-type results pass through a 32-bit integer, so they are limited to its range and a
// negative zero comes back as plain zero.
template <class T, int32_t (*Round)(T), Gives gives>
void rounding(uint8_t* rdram, zadove_context* ctx) {
    Frame f(rdram, ctx);
    T v;
    if constexpr (std::is_same_v<T, float>) {
        v = f.arg_f(0);
    } else {
        v = f.arg_d(0);
    }
    const int32_t r = Round(v);
    if constexpr (gives == Gives::kInteger) {
        f.ret(r);
    } else if constexpr (std::is_same_v<T, float>) {
        f.ret_f(static_cast<float>(r));
    } else {
        f.ret_d(r);
    }
}

}  // namespace

GAME_ROUTINE(Math_FTanF) {
    Frame f(rdram, ctx);
    // Kept in a local because the fsin call may overwrite the argument register before fcos needs
    // it. A cosine of 0 is not treated specially.
    float x = f.arg_f(0);
    float s = f.call_f<fsin>(x);
    f.ret_f(s / f.call_f<fcos>(x));
}

GAME_ROUTINE(Math_FAtanContFracF) {
    Frame frame(rdram, ctx);
    float x = frame.arg_f(0);
    int sector = 0;
    // Brings x into -1 to 1, where the fraction converges well, and remembers which side it came
    // from. For x = 2 the fraction works on 0.5 and gives 0.4636, and the fold below returns
    // 1.5708 - 0.4636 = 1.1071.
    if (x > 1.0f) {
        sector = 1;
        x = 1.0f / x;
    } else if (x < -1.0f) {
        sector = -1;
        x = 1.0f / x;
    }
    float d = x * x;
    float f = 0.0f;
    // Evaluated from the innermost term outwards, since each denominator 2k + 1 + f needs the
    // deeper result. The last turn, k = 1, gives d / (3 + f).
    for (int k = kContinuedFractionDepth; k >= 1; k--) {
        f = static_cast<float>(k * k) * d / (2.0f * static_cast<float>(k) + 1.0f + f);
    }
    float atan = x / (1.0f + f);
    if (sector > 0) atan = frame.get(MathConstants::half_pi_fold) - atan;
    if (sector < 0) atan = frame.get(MathConstants::minus_half_pi_fold) - atan;
    frame.ret_f(atan);
}

GAME_ROUTINE(fatan2) {
    Frame f(rdram, ctx);
    float y = f.arg_f(0), x = f.arg_f(1);
    // Keeps the division below away from 0: straight up or down gives plus or minus half pi, and
    // (0, 0) gives 0.
    if (x == 0.0f) {
        if (y == 0.0f) {
            f.ret_f(0.0f);
        } else {
            f.ret_f(f.get(y < 0.0f ? MathConstants::minus_half_pi_atan2 : MathConstants::half_pi_atan2));
        }
        return;
    }
    float a = y / x;
    // For the left half-plane the angle is measured back from pi. (y 1, x -1) gives 3.1416 -
    // 0.7854 = 2.3562 and (y -1, x -1) its negative; y = 0 counts as positive and gives pi.
    if (x < 0.0f) {
        float atan = f.call_f<Math_FAtanContFracF>(std::fabs(a));
        f.ret_f(y < 0.0f ? -(f.get(MathConstants::pi_atan2_neg_y) - atan)
                         : f.get(MathConstants::pi_atan2_pos_y) - atan);
    } else {
        f.ret_f(f.call_f<Math_FAtanContFracF>(a));
    }
}

GAME_ROUTINE(Math_FAsinF) {
    Frame f(rdram, ctx);
    float x = f.arg_f(0);
    // The root is never negative, so fatan2 stays within plus or minus half pi; at x = 1 or -1 it
    // is 0 and takes the x == 0 branch there. x must lie in -1 to 1.
    float c = f.call_f<sqrtf_zadove>(1.0f - x * x);
    f.ret_f(f.call_f<fatan2>(x, c));
}

GAME_ROUTINE(Math_FAcosF) {
    Frame f(rdram, ctx);
    float asin = f.call_f<Math_FAsinF>(f.arg_f(0));
    f.ret_f(f.get(MathConstants::half_pi_acos) - asin);
}

// In the routines below, names starting with l return the integer and the others return the
// argument's own type.
GAME_ROUTINE(floorf_zadove) { rounding<float, floor_of<float>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(floor_zadove) { rounding<double, floor_of<double>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(lfloorf) { rounding<float, floor_of<float>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(lfloor) { rounding<double, floor_of<double>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(ceilf_zadove) { rounding<float, ceil_of<float>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(ceil_zadove) { rounding<double, ceil_of<double>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(lceilf) { rounding<float, ceil_of<float>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(lceil) { rounding<double, ceil_of<double>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(truncf_zadove) { rounding<float, trunc_of<float>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(trunc_zadove) { rounding<double, trunc_of<double>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(ltruncf) { rounding<float, trunc_of<float>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(ltrunc) { rounding<double, trunc_of<double>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(nearbyintf_zadove) { rounding<float, nearby_of<float>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(nearbyint_zadove) { rounding<double, nearby_of<double>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(lnearbyintf) { rounding<float, nearby_of<float>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(lnearbyint) { rounding<double, nearby_of<double>, Gives::kInteger>(rdram, ctx); }
// Halves round upward: floor(x + 0.5).
GAME_ROUTINE(roundf_zadove) { rounding<float, half_up_of<float>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(round_zadove) { rounding<double, half_up_of<double>, Gives::kSameType>(rdram, ctx); }
GAME_ROUTINE(lroundf_zadove) { rounding<float, half_up_of<float>, Gives::kInteger>(rdram, ctx); }
GAME_ROUTINE(lround_zadove) { rounding<double, half_up_of<double>, Gives::kInteger>(rdram, ctx); }

// Sets no result itself: floorf_zadove leaves its value in the float return register. The next
// four wrappers rely on the same thing, so nothing may be called after the inner call.
GAME_ROUTINE(Math_FFloorF) {
    Frame f(rdram, ctx);
    f.call<floorf_zadove>(f.arg_f(0));
}
GAME_ROUTINE(Math_FCeilF) {
    Frame f(rdram, ctx);
    f.call<ceilf_zadove>(f.arg_f(0));
}
GAME_ROUTINE(Math_FTruncF) {
    Frame f(rdram, ctx);
    f.call<truncf_zadove>(f.arg_f(0));
}
GAME_ROUTINE(Math_FRoundF) {
    Frame f(rdram, ctx);
    f.call<roundf_zadove>(f.arg_f(0));
}
GAME_ROUTINE(Math_FNearbyIntF) {
    Frame f(rdram, ctx);
    f.call<nearbyintf_zadove>(f.arg_f(0));
}
GAME_ROUTINE(Math_FAbsF) {
    Frame f(rdram, ctx);
    f.ret_f(std::fabs(f.arg_f(0)));
}
GAME_ROUTINE(Math_FAbs) {
    Frame f(rdram, ctx);
    f.ret_d(std::fabs(f.arg_d(0)));
}

GAME_ROUTINE(MtxConv_F2L) {
    Frame f(rdram, ctx);
    uint32_t m = f.arg_u32(0), mf = f.arg_u32(1);
    for (uint32_t e = 0; e < 16; e++) {
        // Converted in the current rounding mode, so values a hair below a
        // fixed-point step land on it.
        const int32_t x = CVT_W_S(game::MtxF::m.get(rdram, mf, e) * game::Mtx::kOne);
        // The upper half goes to the integer part and the lower to the fraction. At a scale of
        // 65536, 1.5 splits into 1 and 0x8000, and -0.5 into 0xFFFF and 0x8000.
        game::Mtx::integer.set(rdram, m, e, static_cast<uint32_t>(x) >> 16);
        game::Mtx::fraction.set(rdram, m, e, static_cast<uint32_t>(x) & 0xFFFF);
    }
}

// The destination comes first here too, so the float matrix is argument 0, the reverse of its
// place in MtxConv_F2L.
GAME_ROUTINE(MtxConv_L2F) {
    Frame f(rdram, ctx);
    uint32_t mf = f.arg_u32(0), m = f.arg_u32(1);
    f.call<guMtxL2F>(mf, m);
}
