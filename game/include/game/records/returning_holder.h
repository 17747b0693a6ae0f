// game/include/game/records/returning_holder.h
// The holder that keeps a carryable object of its own making: it takes the
// object over while the switch timer rests and puts it back where it was
// when the timer runs. Its work record and the data of its overlay (offsets
// in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 8 bytes, in the object's inline work area: where the held object goes back to.
struct ReturningHolderWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<float> home_x{0x0}, home_y{0x4};
};

struct ReturningHolderOverlay {
    static constexpr uint32_t kCodeSize = 0x4E0;
    static constexpr uint32_t kStateTable = 0x4E0;  // three routine words a mode, one per sub-state
    static constexpr uint32_t kHeldScale = 0x500;   // f32: the held object's size against the player's
    static constexpr uint32_t kPuffDepth = 0x504;   // f32: taken off the puff's depth
    static constexpr uint16_t kKind = 0x466D, kHeldKind = 0x4002;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t { kSettling = 0, kHolding = 1, kWaiting = 2 };
    static constexpr int32_t kSettleFrames = 3;
    static constexpr uint32_t kPuffSlot = 4;  // service: effect request of a 40-byte record
    static constexpr float kPuffSize = 3.0f;
    static constexpr uint32_t kReturnSound = 593, kReturnSoundLevel = 4;
};

}  // namespace game
