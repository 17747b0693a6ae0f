// ovl_B93040: the tilting platform, which turns under the weight and place
// of the objects standing on it, and kind 0x4111, which only carries its
// children. Image offsets are from the start of the overlay, wherever the
// game loaded it; the contents come from the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TiltingPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x920;
    static constexpr uint32_t kPlatformInit = 0x6F8;
    static constexpr uint32_t kCarrierInit = 0x7F0;  // kind 0x4111
    static constexpr uint32_t kRoutines = 0x920;     // by mode + sub-state
    static constexpr uint32_t kGfxRecord = 0x928;
    static constexpr uint32_t kEntries = 0x948;    // per sub-state
    static constexpr uint32_t kSlideBase = 0x950;  // f32 C of the slide push
    static constexpr uint32_t kWeightFactor = 0x954;
    static constexpr uint32_t kLowSine = 0x958;  // below it the push is the other way
    static constexpr uint32_t kUpperBounce = 0x95C;
    static constexpr uint32_t kLowerBounce = 0x960;
    static constexpr uint32_t kReturnFactor = 0x964;  // K
    static constexpr uint32_t kDamping = 0x968;
    static constexpr uint16_t kCarrierKind = 0x4111;
    static constexpr uint16_t kCompanionKind = 0x40C1;
    static constexpr uint16_t kHeavyKind = 0x40B4;
    static constexpr uint8_t kPlayerStillMode = 10;  // while the player is in it the platform rests
    static constexpr uint8_t kPlayerLanding = 15;    // the player's sub-state as it lands
    static constexpr uint32_t kNoProbeHeader = 0xFFFFFFFC;
    static constexpr uint32_t kTiltSound = 69;
    static constexpr int16_t kNoSound = 10;
    static constexpr float kUpperLimit = 50.0f, kLowerLimit = -50.0f;
    static constexpr float kChildrenPlacement = 2.0f;  // passed to the rider placement
    static constexpr float kCompanionZ = -0.001f;
};

// Heap work of the platform (GameObject::work).
struct TiltingPlatformWork {
    static constexpr uint32_t kSize = 112;
    static constexpr uint32_t kMaxRiders = 20;
    static constexpr Field<float> speed{0x00};  // degrees per frame
    static constexpr Field<float> upper{0x04}, lower{0x08};
    static constexpr Field<float> return_gain{0x0C};
    static constexpr Field<float> damping{0x10};
    static constexpr Field<float> torque_gain{0x14};
    static constexpr Field<float> prev_speed{0x18};
    static constexpr ArrayField<uint32_t, kMaxRiders> riders{0x1C};
    static constexpr Field<uint16_t> rider_count{0x6C};
};

}  // namespace game
