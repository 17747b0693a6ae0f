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

}  // namespace game
