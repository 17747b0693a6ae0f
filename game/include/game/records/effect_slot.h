// The effect slots: one started sound effect each, on one channel of the
// sound-effect sequence (always sequence player 2).
#pragma once

#include "game/record.h"
#include "game/records/ramp_triple.h"

namespace game {

struct EffectSlot {
    static constexpr uint32_t kSize = 0x48;

    // States; 2, 3 and 4 are active.
    static constexpr int32_t kFree = 0, kWaiting = 1, kTaken = 2, kTriggered = 3, kPlaying = 4;
    // Kinds.
    static constexpr int32_t kOneShot = 0, kHeld = 1;

    static constexpr Field<int16_t> channel{0x00};
    static constexpr Field<int16_t> number{0x02};     // the effect in the sound-effect sequence
    static constexpr Field<int16_t> group{0x04};      // -1 none; effects of one group replace each other
    static constexpr Field<int16_t> unused_06{0x06};  // -1 at allocation, read by nobody
    static constexpr Embedded<RampTriple> volume{0x08}, pan{0x14}, frequency{0x20}, fourth{0x2C};
    static constexpr Field<float> priority{0x38};  // smaller is more important
    static constexpr Field<uint8_t> paused{0x3C};
    static constexpr Field<int32_t> state{0x40}, kind{0x44};
};

// Globals of the effect engine.
struct EffectEngine {
    static constexpr int32_t kPlayer = 2;  // the sequence player of the sound-effect sequence
    static constexpr GlobalArray<EffectSlot, 50, EffectSlot::kSize> slots{0x800C0660};
    static constexpr Global<int16_t> channel_count{0x80099310};
    static constexpr Global<uint32_t> last_slot{0x80099314};  // the last allocation's slot, 0 when full
    // Each slot's frequency target while a pause holds it.
    static constexpr GlobalArray<float, 50> saved_frequency{0x800C1470};
};

}  // namespace game
