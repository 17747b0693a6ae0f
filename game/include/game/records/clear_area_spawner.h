// game/include/game/records/clear_area_spawner.h
// The kind that waits for the current list, to every depth of attached
// objects, to clear of certain classes and then has a new object made in its
// place: the data of its overlay (offsets in its image, whose contents come
// with it) and the codes it uses.
#pragma once

#include <cstdint>

namespace game {

struct ClearAreaSpawnerOverlay {
    static constexpr uint32_t kCodeSize = 0x2E0;
    static constexpr uint32_t kStateTable = 0x2E0;       // routine word at mode + sub-state
    static constexpr uint32_t kEffectDepthLift = 0x2F0;  // f32 taken off the depth of the effect
    static constexpr uint16_t kKind = 0x46B9;
    static constexpr uint8_t kMode = 1;
    static constexpr int32_t kSoundLevel = 16;
    static constexpr int32_t kSound = 0x251;
};

}  // namespace game
