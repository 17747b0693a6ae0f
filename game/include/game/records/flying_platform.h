// game/include/game/records/flying_platform.h
// The flying platform and its spawner: the data of their overlay (offsets
// in its image, whose contents come with it, and the platforms' pool past
// it) and the platform's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct FlyingPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x780;
    static constexpr uint32_t kDirectionFactors = 0x780;  // 2 x f32 on the x speed, by direction
    static constexpr uint32_t kDirectionWords = 0x788;    // 2 x u32 for the descriptor, step and facing words
    static constexpr uint32_t kGraphics = 0x790;          // the platform's display descriptor
    static constexpr uint32_t kTopHeights = 0x798;        // 15 x s16 collision top by pose
    static constexpr uint32_t kSpawnHeights = 0x7B8;      // 4 x f32 above the player, by two random bits
    static constexpr uint32_t kSearchStep = 0x7DC;        // f32
    static constexpr uint32_t kSpeedStep = 0x7E0, kStartSpeed = 0x7E4, kHoverTolerance = 0x7E8;               // f32
    static constexpr uint32_t kSinkSpeed = 0x7EC, kRiseSpeed = 0x7F0, kTravelSpeed = 0x7F4, kSpawnZ = 0x7F8;  // f32
    static constexpr uint32_t kPool = 0x8F0, kPoolStorage = 0x900;
    static constexpr uint32_t kPoolElements = 6;

    static constexpr uint16_t kPlatformKind = 0x4038, kSpawnerKind = 0x4705;
    static constexpr uint32_t kPlatformId = 0x40380200;
    static constexpr int32_t kSpawnFrames = 144;
    static constexpr float kEdgeMargin = 48.0f;
    static constexpr uint32_t kSideBit = 0x10;  // of the random number: the left edge
    // A spawn height found by no step of this many gives up (no tile map
    // answers 0xFFFF everywhere).
    static constexpr int32_t kSearchLimit = 1024;
    static constexpr uint16_t kNoTile = 0xFFFF;
    static constexpr uint32_t kFramesPerPose = 4;
    static constexpr uint16_t kLastPose = 14;
    static constexpr int32_t kSoundSteps = 30;
    static constexpr uint32_t kFlapSound = 0x4D;
    static constexpr uint32_t kStandingContact = 0xF000;  // bits of the probe set's contact word
    static constexpr uint32_t kWorkSize = 12;
};

struct FlyingPlatformWork {
    static constexpr ArrayField<int16_t, 3> box{0x0};  // the probe header's box centre as last taken
    static constexpr Field<float> base_height{0x8};
};

}  // namespace game
