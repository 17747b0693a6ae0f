// game/include/game/records/swinging_carrier.h
// The swinging carrier and the bobber hanging from it: the offsets of
// their overlay's image and their work records.
#pragma once

#include "game/record.h"

namespace game {

// Offsets in the overlay's image.
struct SwingingCarrierOverlay {
    static constexpr uint32_t kSize = 0x1E20;
    static constexpr uint16_t kCarrierKind = 0x45A7, kBobberKind = 0x45A6;
    static constexpr uint8_t kMode = 1;
    // The bobber's modes once it is gone from the carrier: knocked away,
    // fallen away.
    static constexpr uint8_t kBobberKnockedMode = 100, kBobberFallenMode = 103;
    // Carrier: per sub-state pointers to arrays of 44-byte motion
    // descriptors, its display table, its step entries and its routine
    // table of 9 words a mode.
    static constexpr uint32_t kCarrierMotions = 0x1990, kCarrierGraphics = 0x19B4, kCarrierEntries = 0x19BC;
    static constexpr uint32_t kCarrierStates = 0x19D0, kCarrierStateRow = 36;
    // Bobber: its bob table (BobStep each), motions, display table, step
    // entries and routine table of 2 words a mode.
    static constexpr uint32_t kBobSteps = 0x1A18;
    static constexpr uint32_t kBobberMotions = 0x1A90, kBobberGraphics = 0x1A98, kBobberEntries = 0x1AA0;
    static constexpr uint32_t kBobberStates = 0x1AB4, kBobberStateRow = 8;
    // f32 constants.
    static constexpr uint32_t kTiltFactor = 0x1AD0;
    static constexpr uint32_t kWakeSpeed = 0x1AD4, kWakeStepSpread = 0x1AD8;
    static constexpr uint32_t kRiseSpeedY = 0x1ADC, kFallSpeedY = 0x1AE0;
    static constexpr uint32_t kTurnSpeedCentre = 0x1AE4, kTurnSpeedSpread = 0x1AE8;
    static constexpr uint32_t kReturnSpeed = 0x1AEC, kRestartStepSpread = 0x1AF0;
    static constexpr uint32_t kLongSwingPush = 0x1AF4;  // two f32: direction 0, not 0
    static constexpr uint32_t kSwingDrag = 0x1AFC;
    static constexpr uint32_t kLongSwingBottom = 0x1B00;   // two f32: motion index 0, not 0
    static constexpr uint32_t kShortSwingPush = 0x1B08;    // two f32: direction 0, not 0
    static constexpr uint32_t kShortSwingBottom = 0x1B10;  // two f32: motion index 0, not 0
    static constexpr uint32_t kLooseSpeedGrowth = 0x1B18, kKnockSpeedFactor = 0x1B1C;
    static constexpr uint32_t kBobberDepth = 0xBA83126F;  // f32 -0.001: just in front of the carrier
    static constexpr float kWakeDistance = 128.0f;
    static constexpr float kWakeBelowTop = 20.0f;
    static constexpr float kTiltLimit = 25.0f;
    static constexpr float kShownAngle = 324.0f;  // the displayed rotation less the angle
    static constexpr float kLooseSpin = 25.0f;    // degrees a frame
    static constexpr uint32_t kSound = 59;
    static constexpr uint16_t kSwingProbeFlags = 0xC0;
    static constexpr uint16_t kLooseContactMask = 0xF0FF;
};

// One step of the bob.
struct BobStep {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<float> height{0x0};
    static constexpr Field<uint32_t> scale_y{0x4};  // for GameObject +0x70
};

// The carrier's work record (inline).
struct SwingingCarrierWork {
    static constexpr uint32_t kSize = 36;
    static constexpr float kStartAngle = -24.0f;
    static constexpr Field<uint32_t> bobber{0x00};
    static constexpr Field<float> angle{0x04};  // tilt in flight, the pendulum's in the swing
    static constexpr Field<float> drift_x{0x08}, drift_y{0x0C};
    static constexpr Field<float> centre_x{0x10}, centre_y{0x14};
    static constexpr Field<float> radius{0x18};
    static constexpr Field<float> angular_speed{0x1C}, angular_push{0x20};
};

// The bobber's work record (inline).
struct HangingBobberWork {
    static constexpr uint32_t kSize = 20;
    static constexpr int32_t kUp = 1, kDown = 2;
    static constexpr int32_t kTicksPerStep = 5, kTurnDownAbove = 2, kTurnUpAtOrBelow = 0;
    static constexpr Field<float> base_y{0x00};
    static constexpr Field<float> spin{0x04};
    static constexpr Field<int32_t> direction{0x08};
    static constexpr Field<int32_t> step{0x0C};
    static constexpr Field<int32_t> ticks{0x10};
};

}  // namespace game
