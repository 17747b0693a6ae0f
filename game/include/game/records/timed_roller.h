// game/include/game/records/timed_roller.h
// The timed rolling object that waits to be launched: the offsets of its
// overlay's image and its work record.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct TimedRollerOverlay {
    static constexpr uint32_t kCodeSize = 0x7C0;
    static constexpr uint32_t kMotions = 0x710;  // pointer per sub-state 0-1
    static constexpr uint32_t kGraphics = 0x718;
    static constexpr uint32_t kStates = 0x720, kStateRow = 8;
    static constexpr uint32_t kEffectDepth = 0x730;  // f32 taken off z for the end's effect
    static constexpr uint32_t kSoundRow = 43;
    static constexpr uint32_t kEndSound = 199, kAirborneSound = 173;
    static constexpr uint16_t kSteeringKinds[3] = {0x407D, 0x407E, 0x407F};
    static constexpr int32_t kLife = 500, kTouchDelay = 60;
    static constexpr uint32_t kSlopeProbe = 1;
};

// Its work record.
struct TimedRollerWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<int32_t> launch{0x0};  // raised from outside to launch it
    static constexpr Field<int32_t> life{0x4};
    static constexpr Field<int32_t> airborne{0x8};  // its sound asked for since it left the floor
    static constexpr Field<int32_t> touch_delay{0xC};
};

}  // namespace game
