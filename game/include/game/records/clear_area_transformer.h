// game/include/game/records/clear_area_transformer.h
// The kinds that wait for the current list to clear of certain classes and
// then turn into their partner kind: the data of their overlay (offsets in
// its image, whose contents come with it) and the codes they use.
#pragma once

#include <cstdint>

namespace game {

struct ClearAreaTransformerOverlay {
    static constexpr uint32_t kCodeSize = 0x2F0;
    static constexpr uint32_t kStateTable = 0x2F0;       // routine word per (mode, sub-state)
    static constexpr uint32_t kStateModeStride = 8;      // two sub-states a mode
    static constexpr uint32_t kEffectDepthLift = 0x300;  // f32 taken off the depth of the effect
    static constexpr uint8_t kMode = 1;
    // Own kind -> the partner kind it becomes.
    static constexpr uint16_t kKinds[4] = {0x4695, 0x471F, 0x4720, 0x4721};
    static constexpr uint16_t kPartners[4] = {0x4507, 0x4508, 0x4509, 0x450A};
    static constexpr int32_t kSoundLevel = 10;
    static constexpr int32_t kSound = 0x251;
};

}  // namespace game
