// game/include/game/records/timer_switches.h
// The switch blocks that start or obey the shared switch timer, and the
// swinging group whose switch hangs from a pendulum arm: the offsets of
// their overlay's image and their work records.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct TimerSwitchOverlay {
    static constexpr uint32_t kCodeSize = 0x1970;  // the data follows, 0x560 bytes
    static constexpr uint8_t kMode = 1;
    // Stood-on blocks: the switch, the one shown while the timer runs, the
    // one the player reveals from below.
    static constexpr uint16_t kStoodSwitchKind = 0x45E6, kStoodTimedKind = 0x460E, kStoodHiddenKind = 0x460F;
    // Hit blocks: the same three roles.
    static constexpr uint16_t kHitSwitchKind = 0x45E7, kHitTimedKind = 0x4615, kHitHiddenKind = 0x4616;
    // The swinging group: carrier, passive piece, switch.
    static constexpr uint16_t kCarrierKind = 0x4653, kPieceKind = 0x4654, kHangingSwitchKind = 0x4655;

    // What the shared switch timer is set to when a switch fires.
    static constexpr int32_t kSwitchFrames = 1200;

    // Stood-on blocks: the press animation (PressStep each, step 0 also the
    // start), motion lists by sub-state, display table, routine table of 8
    // words a mode.
    static constexpr uint32_t kPressSteps = 0x1970, kPressStepCount = 9;
    static constexpr uint32_t kStoodMotions = 0x1A10, kStoodGraphics = 0x1A30;
    static constexpr uint32_t kStoodStates = 0x1A34, kStoodStateRow = 32;
    // Hit blocks: motion lists, display table, step entries, routine table
    // of 6 words a mode.
    static constexpr uint32_t kHitMotions = 0x1ACC, kHitGraphics = 0x1AE4, kHitEntries = 0x1AF0;
    static constexpr uint32_t kHitStates = 0x1B04, kHitStateRow = 24;
    // The swinging group: the carrier's motion lists, the two child
    // placements (switch first), the routine tables (the carrier's and the
    // piece's one word a mode, the switch's two), display tables and the
    // switch's step entries.
    static constexpr uint32_t kCarrierMotions = 0x1B60, kPlacements = 0x1B64;
    static constexpr uint32_t kCarrierStates = 0x1B7C, kCarrierStateRow = 4;
    static constexpr uint32_t kPieceGraphics = 0x1B84, kPieceStates = 0x1B8C, kPieceStateRow = 4;
    static constexpr uint32_t kSwitchGraphics = 0x1B94, kSwitchEntries = 0x1BA4;
    static constexpr uint32_t kSwitchStates = 0x1BB8, kSwitchStateRow = 8;
    // f32 constants.
    static constexpr uint32_t kStoodEffectDepth = 0x1BD0, kStoodReach = 0x1BD4;
    static constexpr uint32_t kPushSpeedMinusX = 0x1BD8, kPushSpeedPlusX = 0x1BDC;
    static constexpr uint32_t kHitEffectDepth = 0x1BE0, kHitReach = 0x1BE4;
    static constexpr uint32_t kSwingDeceleration = 0x1BE8, kSwingAcceleration = 0x1BEC;
    static constexpr uint32_t kSwitchEffectDepth = 0x1BF0, kSwitchFall = 0x1BF4;

    // The effect slot and its sizes.
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr float kStoodEffectWidth = 6.0f, kStoodEffectHeight = 4.0f, kHitEffectSize = 5.0f;
    // Sounds: pressed, shown (at level 7), hit.
    static constexpr uint32_t kPressSound = 534, kShowSound = 593, kHitSound = 640;
    static constexpr uint32_t kShowLevel = 7;

    // The player state that reveals a hidden block from below, and the
    // contact bits of its probe set that count.
    static constexpr uint8_t kRevealMode = 1, kRevealSubState = 15;
    static constexpr uint32_t kRevealContact = 0xF00;
    // Class bits of the id's high low byte (bits 0-1 kept): hidden 6, a
    // stood-on switch 17, a hit one 8.
    static constexpr uint8_t kHiddenClassBits = 0x18, kStoodClassBits = 0x44, kHitClassBits = 0x20;
    static constexpr uint8_t kInstanceBitsOfClassByte = 3;
    static constexpr uint16_t kSpawnIdLow = 0x4400;   // class 17
    static constexpr uint16_t kSwitchIdLow = 0x2000;  // class 8

    static constexpr float kRevealSpeedY = -2.0f, kPressDepth = 10.0f, kRiderOffset = 1.0f;
    static constexpr float kFlightSpeedY = -3.0f;
    static constexpr int32_t kPressedWait = 10;
    // The swinging group.
    static constexpr float kStartAngle = 22.5f, kBelowCamera = 50.0f, kSwingLimit = 3.0f;
    static constexpr int32_t kLooseFrames = 68;
    static constexpr float kLooseSpeedY = -4.0f, kLooseLimit = 5.0f;
};

// One step of the press animation.
struct PressStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<float> height{0x0};      // added to the home height
    static constexpr Field<uint32_t> scale_y{0x4};  // for GameObject +0x70
};

// A placement on the carrier's arm, unrotated.
struct ArmPlacement {
    static constexpr uint32_t kSize = 12;
    static constexpr ArrayField<float, 3> pos{0x0};
};

// Both block families' work record (inline).
struct SwitchBlockWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> home_y{0x0};
};

// The swinging carrier's work record (inline), cleared at its set-up.
struct SwingingGroupWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<uint32_t> hanging_switch{0x0}, piece{0x4};
    static constexpr Field<float> angular_speed{0x8};  // degrees a frame
};

}  // namespace game
