// game/include/game/records/collectible_piece.h
// The bouncing collectible piece: the data of its overlay (offsets in its
// image, whose contents come with it, and its counter past it) and its work
// record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct CollectiblePieceOverlay {
    static constexpr uint32_t kCodeSize = 0x8B0;
    static constexpr uint32_t kGraphics = 0x8B0;       // the kind's display descriptor
    static constexpr uint32_t kSpeedFactors = 0x8B8;   // 5 x f32 on the target x speed, by launch index
    static constexpr uint32_t kLaunchFactors = 0x8CC;  // 5 x f32 of the launch y speed, by launch index
    static constexpr uint32_t kMotions = 0x8E0;        // 44-byte motion descriptors by direction
    static constexpr uint32_t kPoseEntries = 0x974;    // address of the step entry of each pose number
    static constexpr uint32_t kStateTable = 0x97C;     // routine word per mode
    static constexpr uint32_t kInitialScale = 0x990, kGrowth = 0x994, kGlintSize = 0x998;  // f32
    static constexpr uint32_t kShrink = 0x99C, kSmallestScale = 0x9A0;                     // f32
    static constexpr uint32_t kCounter = 0xAC0;  // s32 pieces collected in the current burst

    static constexpr int32_t kLifeFrames = 180, kGlintFrames = 16, kBurst = 5;
    static constexpr int32_t kFacingRightFrom = 3;  // launch indices from which a piece faces right
    static constexpr float kLaunchScale = 2.5f, kBounceSpeed = -2.5f, kGlintHeight = 12.0f;
    static constexpr uint32_t kGroundContact = 0xF00;  // bits of the probe set's contact word
    static constexpr uint16_t kEffectKind = 0x4008, kRewardKind = 0x4034;
    static constexpr uint32_t kEffectSlot = 5, kGlintSlot = 3;
    static constexpr uint32_t kCollectEvent = 0x66;
    static constexpr uint32_t kBounceSound = 0x1F8, kCountSound = 0x212, kRewardSound = 0x251;
    static constexpr int32_t kRewardSoundLevel = 2;
    static constexpr uint32_t kWorkSize = 16;
    static constexpr uint8_t kGrow = 0, kHop = 1, kShrinkMode = 2, kRemove = 3;
};

struct CollectiblePieceWork {
    static constexpr Field<int32_t> landed{0x0};  // set by a bounce until the state routine takes it
    static constexpr Field<int32_t> glint{0x4};   // frames to the next glint
    static constexpr Field<uint32_t> parent{0x8};
    static constexpr Field<int32_t> collected{0xC};
};

}  // namespace game
