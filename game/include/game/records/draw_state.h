// game/include/game/records/draw_state.h
// The draw-state record: the offset and scale every listed object copies
// before it is drawn, and the hooks the object pass runs around the objects
// while a player exists.
#pragma once

#include "game/record.h"

namespace game {

struct DrawStateRecord {
    static constexpr Global<uint32_t> current{0x800F9258};  // GameGlobals +0x13B8
    static constexpr Field<uint32_t> view_update{0x04};  // ()
    static constexpr Field<uint32_t> word_34{0x34};      // cleared by the reset
    static constexpr Field<uint32_t> list_hook{0x38};    // (current list); cleared by the reset
    static constexpr ArrayField<float, 3> offset{0x3C};  // reset to 0.0; copied to GameObject::displacement
    static constexpr ArrayField<float, 3> scale{0x48};   // reset to 1.0; copied to GameObject::velocity_factor
    static constexpr Field<uint32_t> frame_hook{0x58};   // (0 before the objects run, 1 after)
};

}  // namespace game
