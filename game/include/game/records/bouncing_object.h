// game/include/game/records/bouncing_object.h
// The bouncing object (kind 0x40B4) that other kinds put into the stage
// through its spawn service: the offsets of its overlay's data (contents
// from the cartridge) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct BouncingObjectOverlay {
    static constexpr uint32_t kCodeSize = 0x9F0;
    static constexpr uint16_t kKind = 0x40B4;
    static constexpr uint32_t kServiceSlot = 13;

    static constexpr uint32_t kDisplay = 0xAA0;       // ObjGfx +0
    static constexpr uint32_t kMotions = 0xAC0;       // word per sub-state: MotionDescriptor[facing]
    static constexpr uint32_t kEntries = 0xAD4;       // word per sub-state: ObjStateEntry[+0x134]
    static constexpr uint32_t kBounceSpeeds = 0xAE8;  // 2 x f32, speed x after a bounce, one at random
    static constexpr uint32_t kStateRoutines = 0xAF0, kStateRow = 20;
    static constexpr uint32_t kLandingThreshold = 0xB20;  // f32: a landing needs a speed y above it
    static constexpr uint32_t kGrowth = 0xB24;            // f32: each scale factor's growth a frame

    // Spawn modes: a child its caller attaches, or a free listed object.
    static constexpr uint32_t kSpawnChild = 0, kSpawnFree = 1;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kChildStart = 1, kContactsOff = 2, kFlying = 3, kBounced = 4;

    static constexpr uint16_t kRidingKinds[3] = {0x407D, 0x407E, 0x407F};
    // Parents that hold it out of the contact lists.
    static constexpr uint16_t kHoldingKinds[3] = {0x40B0, 0x45F0, 0x4638};

    static constexpr uint32_t kBounceSound = 108, kRideSound = 209;
    static constexpr float kRideSpeedY = 3.0f, kFallSpeedY = 4.0f;
    static constexpr float kBounceCap = -4.0f;  // the slowest rebound
    static constexpr float kBounceSink = 10.0f;
    static constexpr float kFullScale = 1.5f;
    static constexpr int16_t kScreenHalfHeight = 100;
};

// 12 bytes.
struct BouncingObjectWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> spin{0x0};              // degrees a frame while flying
    static constexpr Field<uint32_t> early_release{0x4};  // 1: released off screen also while flying
    static constexpr Field<uint32_t> riding{0x8};         // the riding object of the last frame, 0 none
};

}  // namespace game
