// game/include/game/records/ambient_emitter.h
// The camera-anchored ambient particle emitter: the data of its overlay
// (offsets in its image, whose contents come with it, and its particle pool
// in the storage past it) and the emitter's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct AmbientEmitterOverlay {
    static constexpr uint32_t kCodeSize = 0x400;
    static constexpr uint32_t kParticleGraphics = 0x400;  // a particle's display descriptor
    static constexpr uint32_t kSizes = 0x408;             // two f32 sizes, one picked at random
    // Three s32 column shifts by speed class, for a camera moving toward
    // positive x (or standing) and for one moving toward negative x.
    static constexpr uint32_t kShifts = 0x410, kShiftsBackward = 0x41C;
    static constexpr uint32_t kPool = 0x4C0;  // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x4D0;
    static constexpr uint32_t kPoolElements = 20;
    static constexpr uint32_t kParticleId = 0x40C60200;
    static constexpr int32_t kWait = 15;           // frames between spawns, so one frame in 16
    static constexpr uint32_t kColumnMask = 0x1F;  // 32 columns
    static constexpr int32_t kCentreColumn = 16;
    static constexpr float kColumnWidth = 8.0f;
    static constexpr float kRiseBySize = 16.0f;  // a particle starts this far above, times its size
    // Speed classes by the camera's horizontal speed: above kFast 2, above
    // kMedium 1, else 0.
    static constexpr float kFast = 1.5f, kMedium = 1.0f;
    static constexpr uint32_t kPoseFrames = 4;  // frames each pose shows
    static constexpr int16_t kLastPose = 7;
};

struct AmbientEmitterWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> wait{0x0};    // frames before the next spawn
    static constexpr Field<int32_t> column{0x4};  // of the last spawn, never used twice in a row
};

}  // namespace game
