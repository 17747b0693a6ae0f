// The rolling ball 0x407B with its attached part 0x407A and the
// roll-direction marker 0x40F9 (ovl_B96B00). Image offsets are from the
// start of the overlay, wherever the game loaded it.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct MarkedBallOverlay {
    static constexpr uint32_t kCodeSize = 0x1EBC;
    static constexpr uint16_t kPartKind = 0x407A, kBallKind = 0x407B, kMarkerKind = 0x40F9;
    // The attached part's tables and display item.
    static constexpr uint32_t kPartMotions = 0x1EBC, kPartGfx = 0x1EC0, kPartEntries = 0x1EE0, kPartRoutines = 0x1EE4;
    // The ball's.
    static constexpr uint32_t kBallMotions = 0x1F18, kBallGfx = 0x1F1C, kBallEntries = 0x1F3C, kBallRoutines = 0x1F58;
    // f32 values of the ball's work record.
    static constexpr uint32_t kSnapThreshold = 0x1F8C, kStopThreshold = 0x1F90, kAirDrag = 0x1F94, kSpare = 0x1F98,
                              kSlopeGain = 0x1F9C, kLandingDamping = 0x1FA0, kMaxSpin = 0x1FA4, kRiderFactor = 0x1FA8;
    static constexpr uint32_t kReachFactor = 0x1F6C;                      // f32 on the player's half-width
    static constexpr uint32_t kSilentLow = 0x1F80, kSilentHigh = 0x1F84;  // f32: speeds x without the rolling sound
    static constexpr int32_t kSoundValue = 127;
    static constexpr uint8_t kMode = 1;
    static constexpr float kRadius = 37.0f, kReach = 100.0f, kSpareHalf = -0.5f;
    // What the attached part's initialiser is given.
    static constexpr float kPartX = 0.6f, kPartY = -0.9f, kPartZ = -0.001f;
    static constexpr uint32_t kSoundRow = 15;
    // The contact response: its table (f32, one entry per 5 degrees), the
    // radians-to-degrees factor, the shift's factor and the rider's speed's.
    static constexpr uint32_t kResponseTable = 0x1F40, kAngleFactor = 0x1F60, kShiftFactor = 0x1F64,
                              kRiderSpeedFactor = 0x1F68;
    static constexpr float kResponseStep = 5.0f;
    static constexpr float kSteepBelow = 65.0f, kSteepAbove = 115.0f;  // outside: the plain cosine
    // The player's work byte that, while not 0, keeps it from riding or
    // reacting to a push.
    static constexpr uint32_t kPlayerHeld = 0xF4;
    // The player's work word whose bits 0x700 say it rides the ball.
    static constexpr uint32_t kPlayerRiding = 0x34, kRidingBits = 0x700;
    // The roll: f32 factors of the slope's pull, the two of spin to speed
    // and how fast speed x approaches the roll's.
    static constexpr uint32_t kSlopeFactor = 0x1F70, kSpinToSpeed = 0x1F74, kSpinToSpeed2 = 0x1F78,
                              kSpeedApproach = 0x1F7C;
    // The ball's probes: the ground and the two sides.
    static constexpr uint32_t kGroundProbe = 0, kSideProbeA = 2, kSideProbeB = 3;
    // The stage's left edge is kept this much further in.
    static constexpr float kLeftEdgeMargin = 4.0f;
};

// Heap work of the ball (GameObject::work).
struct MarkedBallWork {
    static constexpr uint32_t kSize = 88;
    // contact
    static constexpr int32_t kNoContact = 0, kRiding = 1, kPushing = 2;
    static constexpr Field<float> spin{0x00};  // degrees a frame, positive rolls towards negative x
    static constexpr Field<float> radius{0x04};
    static constexpr Field<float> spare{0x08};
    static constexpr Field<float> snap_threshold{0x0C};
    static constexpr Field<float> slope_gain{0x10};
    static constexpr Field<float> landing_damping{0x14};
    static constexpr ArrayField<float, 2> spare_pair{0x18};
    static constexpr Field<float> stop_threshold{0x20};
    static constexpr Field<float> max_spin{0x24};
    static constexpr Field<float> friction{0x28};
    static constexpr Field<float> air_drag{0x2C};
    static constexpr Field<float> reach{0x30};  // half-size of the player reach box
    static constexpr Field<int32_t> contact{0x34};
    static constexpr ArrayField<float, 3> to_player{0x38};  // between ball and player
    static constexpr Field<float> rider_factor{0x44};
    static constexpr Field<float> contact_factor{0x48};
    static constexpr Field<float> push_increment{0x4C}, push_decrement{0x50};
    static constexpr Field<int32_t> marker{0x54};  // +1 or -1 while a marker touches, else 0
};

}  // namespace game
