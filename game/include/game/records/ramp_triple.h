// The ramp the sound engines keep for each parameter of an effect or a piece
// of music: where it is, where it goes and how many frames are left.
#pragma once

#include "game/record.h"

namespace game {

struct RampTriple {
    static constexpr uint32_t kSize = 0xC;
    static constexpr Field<float> current{0x0}, target{0x4};
    static constexpr Field<int16_t> frames_left{0x8};  // 0: the next step lands on the target
};

}  // namespace game
