// The work words of the child spawners' parking helpers, and the game data
// that places the children.
#pragma once

#include "game/record.h"

namespace game {

// Work record of a child that parks its parent, and of an object that parks
// two linked objects.
struct ParkingWork {
    static constexpr Field<uint32_t> saved_state{0x0};    // the parent's state routine
    static constexpr Field<uint32_t> saved_state_a{0x4};  // link_a's state routine
    static constexpr Field<uint32_t> saved_state_b{0x8};
    static constexpr Field<uint32_t> link_a{0xC}, link_b{0x10};
    static constexpr Field<uint32_t> word{0x18};  // set by object_work_word_set
};

struct ChildSpawnerData {
    static constexpr Global<float> below_offset{0x800B0B4C};  // taken off z of an object made below
    static constexpr Global<float> above_offset{0x800B0B50};  // added to z of a child made above
};

}  // namespace game
