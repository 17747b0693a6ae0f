// The rolling ball 0x4112 and the resting ball 0x4113 (ovl_BBAC70). Image
// offsets are from the start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct RollingBallOverlay {
    static constexpr uint32_t kCodeSize = 0xCB0;
    static constexpr uint32_t kGfxRecord = 0xCB0;
    static constexpr uint32_t kRoutines = 0xCB8, kRoutineRow = 12;  // three sub-states a mode
    static constexpr uint32_t kMotions = 0xD28;                     // per sub-state: its motion descriptors
    static constexpr uint32_t kEntries = 0xD38;                     // one state table for every sub-state
    // f32 tuning.
    static constexpr uint32_t kFloorSpeedFactor = 0xD50, kSlopeStepFactor = 0xD54, kFloorSpinDecay = 0xD58;
    static constexpr uint32_t kSpinDeadHigh = 0xD5C, kSpinDeadLow = 0xD60, kLostFloorSpinDecay = 0xD64;
    static constexpr uint32_t kAirSpeedFactor = 0xD68, kAirSpinDecay = 0xD6C;

    static constexpr uint16_t kRollingKind = 0x4112, kRestingKind = 0x4113;
    static constexpr uint8_t kMode = 1, kSubAir = 0, kSubRolling = 1, kSubResting = 2;
    // Where the work of the stage's rotation reference
    // (ScreenDrawState::rotation_reference) keeps its centre.
    static constexpr uint32_t kReferenceX = 0x328, kReferenceY = 0x32C;
    static constexpr float kBounceSpeed = 3.0f, kLandingSpeed = 4.0f, kTopFallSpeed = 1.0f;
};

// Heap work of a rolling ball (GameObject::work).
struct RollingBallWork {
    static constexpr uint32_t kSize = 68;
    static constexpr uint16_t kOnFloor = 0x20;  // of floor_flags, set outside the overlay
    // ride_flags
    static constexpr uint16_t kWasOnFloor = 1, kCarrying = 2, kTopTouched = 4, kKnocked = 8;
    static constexpr Field<uint16_t> floor_flags{0x1C};
    static constexpr Field<uint16_t> kind_tag{0x1E};  // 14, read elsewhere
    static constexpr Field<uint32_t> ball{0x20};
    static constexpr Field<float> spin{0x24};              // degrees a frame
    static constexpr Field<float> slope{0x28};             // degrees
    static constexpr ArrayField<float, 2> relative{0x2C};  // in the reference's turned frame
    static constexpr ArrayField<float, 2> prev_relative{0x34};
    static constexpr Field<float> reference_angle{0x3C};
    static constexpr Field<uint16_t> ride_flags{0x40};
};

}  // namespace game
