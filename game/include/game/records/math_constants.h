// Float constants of the game's data that its maths library reads.
#pragma once

#include "game/record.h"

namespace game {

struct MathConstants {
    static constexpr Global<float> half_pi_fold{0x800B3180}, minus_half_pi_fold{0x800B3184};
    static constexpr Global<float> minus_half_pi_atan2{0x800B3188}, half_pi_atan2{0x800B318C};
    static constexpr Global<float> pi_atan2_neg_y{0x800B3190}, pi_atan2_pos_y{0x800B3194};
    static constexpr Global<float> half_pi_acos{0x800B3198};
};

// Where the library's sine or cosine keeps its constants.
struct TrigConstants {
    uint32_t p1, p2, p3, p4;  // polynomial coefficients (double)
    uint32_t inv_pi;          // reciprocal of pi (double)
    uint32_t pi_hi, pi_lo;    // pi split in two (double)
    uint32_t huge_result;     // f32 result for huge finite or infinite input
    uint32_t nan_result;      // f32 result for a NaN
};
struct TrigData {
    static constexpr TrigConstants kSin{0x800B3228, 0x800B3230, 0x800B3238, 0x800B3240, 0x800B3248,
                                        0x800B3250, 0x800B3258, 0x800B3260, 0x800B3440};
    static constexpr TrigConstants kCos{0x800B33F8, 0x800B3400, 0x800B3408, 0x800B3410, 0x800B3418,
                                        0x800B3420, 0x800B3428, 0x800B3430, 0x800B3440};
};

}  // namespace game
