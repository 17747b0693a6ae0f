// ovl_CDBA50: the four-variant activator (kinds 0x4507-0x450A), a stage
// object the player marks by touching or landing on it; the marked variant
// with the highest number becomes the player's place to come back to.
// Image offsets are from the start of the overlay, wherever the game loaded
// it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ActivatorOverlay {
    static constexpr uint32_t kCodeSize = 0x14C0;
    static constexpr uint32_t kGfx = 0x14C0;             // per-facing draw flags
    static constexpr uint32_t kIdleFrames = 0x14C8;      // u16 [idle frame 0..3]
    static constexpr uint32_t kIdleDurations = 0x14D0;   // word [idle frame]
    static constexpr uint32_t kShakeDurations = 0x14E0;  // word [shake frame 0..1]
    static constexpr uint32_t kShakeFrames = 0x14EC;     // u16 [shake frame 0..2]
    static constexpr uint32_t kReleaseDepths = 0x14F4;   // f32 [held object deeper than the threshold]
    static constexpr uint32_t kWobbleTargets = 0x14FC;   // f32 [half-swing 0..7]
    static constexpr uint32_t kWobbleChanges = 0x151C;   // f32 [half-swing & 1]
    static constexpr uint32_t kWobbleSides = 0x1524;     // f32 [half-swing & 1]
    static constexpr uint32_t kLiftScalesX = 0x152C, kLiftScalesY = 0x1534;  // f32 [phase >= 180]
    static constexpr uint32_t kLiftSpeeds = 0x153C;                          // f32 [phase >= 180]
    static constexpr uint32_t kStartSubStates = 0x1544;                      // u8 [variant marked]
    static constexpr uint32_t kStateRoutines = 0x1548;                       // word [sub-state 0..7]
    static constexpr uint32_t kSubStateFrames = 0x1568;                      // u16 [sub-state]
    static constexpr uint32_t kDepthThreshold = 0x1580;                      // f32
    static constexpr uint32_t kHookDepth = 0x1584;                           // f32: z offset of the hook's position
    static constexpr uint32_t kFallStep = 0x1588;                            // f32

    static constexpr uint16_t kFirstKind = 0x4507;
    static constexpr uint32_t kVariants = 4;
    static constexpr uint16_t kIdLow = 0x4400;  // low half of the creation service's id word
    static constexpr uint32_t kWorkSize = 640;
    static constexpr uint32_t kSelectorStride = 512;  // display selector per variant
    static constexpr float kFallLimit = 6.0f, kPivotY = 16.0f;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kHumRow = 56;  // the idle table sound
    static constexpr uint32_t kFloorContacts = 0xF00;
    static constexpr uint32_t kIdleFrameCount = 4;
    static constexpr uint32_t kHalfSwings = 8;
    static constexpr int32_t kHookInterval = 32;
    static constexpr float kHookOffsetX = 10.0f, kHookOffsetY = -16.0f;
    static constexpr float kRiderOffset = 2.0f;
    static constexpr float kPushSpan = 20.0f, kBounceSpeed = -7.0f;
    static constexpr float kShakeLeap = -2.0f, kReleaseSpeed = 4.5f, kDropSpeed = -3.0f;
    static constexpr float kWobbleStart = 6.0f;
    static constexpr float kLiftTakeoverPhase = 60.0f, kLiftDropPhase = 100.0f;
    static constexpr uint32_t kTakeoverIndex = 12;
    static constexpr uint8_t kPlayerStandMode = 1;
    static constexpr uint8_t kPlayerAttackModeA = 0x68, kPlayerAttackModeB = 8;  // a player that marks by touch
    static constexpr uint8_t kThrownModeA = 0x68, kThrownModeB = 0x67;           // an object that marks by touch
    static constexpr uint8_t kRumbleStrength = 0x32, kRumbleHold = 10, kRumbleDecay = 9;
    static constexpr uint32_t kTouchSound = 144, kLandSound = 166, kWobbleLandSound = 559, kSettleSound = 629,
                              kShakeSound = 625, kLiftSound = 626, kReleaseSound = 630;

    // Sub-states.
    static constexpr uint8_t kIdle = 0, kWobble = 1, kWaiting = 2, kLanded = 3, kLifting = 4, kRising = 5,
                             kDropping = 6, kReleased = 7;
};

// The activator's work record (640 bytes, zeroed at its init).
struct ActivatorWork {
    static constexpr uint32_t kSize = 640;
    // +0x000: the objects the stage record lists for this one (CollectedObjects,
    // PopList); the player popped from it lands in `held`.
    static constexpr Field<uint32_t> handed_value{0x260};  // what the lift hands the player
    static constexpr Field<uint32_t> held{0x264};          // object waiting to be let into play, 0 none
    static constexpr Field<uint32_t> mesh{0x268};          // grid mesh, 0 none
    static constexpr Field<float> wobble_step{0x26C};
    static constexpr Field<int32_t> half_swings{0x270};
    static constexpr Field<float> lift_phase{0x274};  // degrees, 0..360
    static constexpr Field<int32_t> landed{0x278};
    static constexpr Field<int32_t> variant{0x27C};
};

}  // namespace game
