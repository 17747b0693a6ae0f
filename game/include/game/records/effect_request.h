// game/include/game/records/effect_request.h
// The 40-byte request with which callers of the pooled fading effect
// services (service slots 4 and 10) describe the effect they want.
#pragma once

#include "game/record.h"

namespace game {

struct EffectRequest {
    static constexpr uint32_t kSize = 40;
    static constexpr Field<int32_t> colour_set{0x00};  // 0 to 2, in the stage's colour table
    static constexpr ArrayField<float, 3> position{0x04};
    static constexpr ArrayField<float, 2> scale{0x10};
    static constexpr ArrayField<float, 2> velocity{0x18};
    static constexpr ArrayField<float, 2> velocity_step{0x20};
};

}  // namespace game
