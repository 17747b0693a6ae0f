// game/include/game/records/bursting_shot.h
// The pooled bursting shot and the service that makes it: the data of its
// overlay (offsets in its image, whose contents come with it, and the pool
// in the storage past it).
#pragma once

#include <cstdint>

namespace game {

struct BurstingShotOverlay {
    static constexpr uint32_t kCodeSize = 0x760;
    static constexpr uint32_t kGraphics = 0x620;    // the kind's display data
    static constexpr uint32_t kMotions = 0x64C;     // per sub-state: address of its 44-byte descriptors, by facing
    static constexpr uint32_t kEntries = 0x658;     // per sub-state: address of its 20-byte step entries
    static constexpr uint32_t kStateTable = 0x664;  // routine word at 12 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 12;
    static constexpr uint32_t kBurstDepth = 0x680;     // f32 taken off the burst's depth
    static constexpr uint32_t kLandingSpeedY = 0x684;  // f32 the y speed must pass to land
    static constexpr uint32_t kPool = 0x760;           // ObjPool header
    static constexpr uint32_t kPoolStorage = 0x770;
    static constexpr uint32_t kPoolElements = 20;
    static constexpr uint32_t kServiceSlot = 32;
    static constexpr uint32_t kBurstSlot = 33;  // the step effect's maker
    static constexpr uint16_t kKind = 0x40B3;
    static constexpr uint8_t kModeFlying = 1, kSubFlying = 1, kSubBursting = 2;
    static constexpr uint32_t kBurstSound = 150;
    static constexpr float kKnockX = 8.0f, kKnockY = 4.0f;  // away from the side touched, and up
    static constexpr float kFloorLift = 1.0f;               // added to the floor's height by the landing probe
};

}  // namespace game
