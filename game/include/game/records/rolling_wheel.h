// The rolling wheel 0x44CD with its ring of parts, and its hub 0x44D4
// (ovl_BBF380). Image offsets are from the start of the overlay, wherever
// the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RollingWheelOverlay {
    static constexpr uint32_t kCodeSize = 0xA00;
    static constexpr uint32_t kWorkItem = 0xA00;  // kept at RollingWheelWork::item
    static constexpr uint32_t kGfxRecord = 0xA78;
    static constexpr uint32_t kMotion = 0xA80;                     // the one 44-byte motion descriptor
    static constexpr uint32_t kRoutines = 0xAAC, kRoutineRow = 8;  // two sub-states a mode
    // f32 tuning.
    static constexpr uint32_t kSpeedFactor = 0xAC0, kSpinDecay = 0xAC4, kRingRadius = 0xAC8;
    static constexpr uint32_t kDriveAbove = 0xACC, kDriveBelow = 0xAD0;

    static constexpr uint16_t kWheelKind = 0x44CD, kHubKind = 0x44D4, kPartKind = 0x409A;
    static constexpr uint8_t kMode = 1, kSubWheel = 0, kSubHub = 1;
    static constexpr uint32_t kRollSound = 42;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint16_t kRideBit = 2;  // of RollingWheelWork::ride_flags, set outside the overlay
};

// Heap work of the wheel (GameObject::work).
struct RollingWheelWork {
    static constexpr uint32_t kSize = 64;
    static constexpr uint32_t kParts = 10;
    static constexpr Field<float> spin{0x00};  // degrees a frame
    static constexpr Field<uint16_t> ride_flags{0x04};
    static constexpr Field<int32_t> part_count{0x08};
    static constexpr ArrayField<uint32_t, kParts> parts{0x0C};  // in creation order
    static constexpr Field<uint32_t> item{0x3C};
};

}  // namespace game
