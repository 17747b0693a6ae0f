// game/include/game/records/step_block.h
// The step block with which an object plays a step chain (its frame
// sequence), and the chain record it plays.
#pragma once

#include "game/record.h"

namespace game {

// The object's own block sits at GameObject +0x14C; a second one lives in
// the work record (ObjWork +0x80).
struct ObjStepBlock {
    static constexpr uint32_t kSize = 24;
    // counter values of a ping-pong run.
    static constexpr uint8_t kForward = 1, kBackward = 2;
    static constexpr Field<int32_t> step{0x00};       // index into the chain's pose numbers
    static constexpr Field<int32_t> prev_step{0x04};  // index before the last run; -1 set by ping-pong starts
    static constexpr Field<uint32_t> tick{0x08};      // pace accumulated toward the next step
    // Routine-specific: steps left, ping-pong direction, steps done or a flag.
    static constexpr Field<uint8_t> counter{0x0C};
    // The StepChain played (frame sequences); the table-driven kinds keep
    // their current ObjStateEntry here instead.
    static constexpr Field<uint32_t> chain{0x10};
    static constexpr Field<uint32_t> routine{0x14};  // step routine, 0 = stopped
};

// Game data shared by every object that plays it: writes to step_count or
// ticks_per_step change the chain for all of them.
struct StepChain {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> step_count{0x0};      // entries; must not be 0
    static constexpr Field<uint32_t> ticks_per_step{0x4};  // must not be 0
    static constexpr Field<uint32_t> entry_routine{0x8};   // 0 = starting does nothing
    static constexpr Field<uint32_t> pose_numbers{0xC};    // s16 per step
};

}  // namespace game
