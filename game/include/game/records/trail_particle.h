// game/include/game/records/trail_particle.h
// The one-shot trail particle: the data of its overlay (offsets in its
// image, whose contents come with it, and its pool in the storage past it).
#pragma once

#include <cstdint>

namespace game {

struct TrailParticleOverlay {
    static constexpr uint32_t kCodeSize = 0x290;
    static constexpr uint32_t kGraphics = 0x2E8;    // the kind's display descriptor
    static constexpr uint32_t kPoseTables = 0x318;  // per variant: address of its 20-byte step entries
    static constexpr uint32_t kStateTable = 0x320;  // routine word at 8 x mode + 4 x variant
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kPool = 0x3B0;  // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x3C0;
    static constexpr uint32_t kPoolElements = 10;
    static constexpr uint32_t kServiceSlot = 1;
    static constexpr uint16_t kKind = 0x412D;
    static constexpr uint16_t kIdLow = 0x2400;      // class 9
    static constexpr uint32_t kAnimationEnded = 1;  // r2 of the step routine
};

}  // namespace game
