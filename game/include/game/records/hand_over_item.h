// game/include/game/records/hand_over_item.h
// The hand-over item: it waits until no object or pending placement of two
// kinds remains, then leaves a successor at its place that takes over its
// holder. The data of its overlay.
#pragma once

#include <cstdint>

namespace game {

struct HandOverItemOverlay {
    static constexpr uint32_t kCodeSize = 0x400;     // the data follows
    static constexpr uint32_t kStateTable = 0x400;   // routine word by mode and sub-state, 2 a mode
    static constexpr uint32_t kEffectDepth = 0x410;  // f32 the effect is put in front by

    // While any of these is about, the item waits.
    static constexpr uint16_t kAwaitedKinds[2] = {0x45ED, 0x406F};
    static constexpr uint16_t kSuccessorKind = 0x4034;
    static constexpr uint8_t kMode = 1, kSubState = 1;
    static constexpr uint32_t kSound = 593;
    static constexpr float kEffectSize = 4.0f;
    static constexpr uint32_t kEffectSlot = 10, kObjectSlot = 21;
};

}  // namespace game
