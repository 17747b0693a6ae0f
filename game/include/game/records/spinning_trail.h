// game/include/game/records/spinning_trail.h
// The spinning trail emitter: the data of its overlay (offsets in its
// image, whose contents come with it, and its pool in the storage past it)
// and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SpinningTrailOverlay {
    static constexpr uint32_t kCodeSize = 0x400;
    static constexpr uint32_t kGraphics = 0x458;    // the kind's display descriptor
    static constexpr uint32_t kPoseTables = 0x47C;  // per variant: address of its 20-byte step entries
    static constexpr uint32_t kStateTable = 0x484;  // routine word at 8 x mode + 4 x variant
    static constexpr uint32_t kStateRow = 8;
    static constexpr uint32_t kTrailUpper = 0x4A0;  // f32: the trail window on the timer
    static constexpr uint32_t kTrailLower = 0x4A4;
    static constexpr uint32_t kTrailScale = 0x4A8;  // f32: particle scale per emitter scale
    static constexpr uint32_t kTrailDepth = 0x4AC;  // f32: added to the particle's z
    static constexpr uint32_t kPool = 0x550;        // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x560;
    static constexpr uint32_t kPoolElements = 3;
    static constexpr uint32_t kServiceSlot = 0;
    static constexpr uint32_t kParticleSlot = 1;  // the one-shot trail particle's service
    static constexpr uint16_t kKind = 0x412C;
    static constexpr float kSpin = 2.0f;         // degrees a frame
    static constexpr float kTrailPause = 10.0f;  // frames counted down after a particle
};

struct SpinningTrailWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> timer{0x0};
};

}  // namespace game
