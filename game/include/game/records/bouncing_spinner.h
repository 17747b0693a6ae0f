// game/include/game/records/bouncing_spinner.h
// The bouncing spinner: its work record and the data of its overlay
// (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 16 bytes, in the object's inline work area.
struct BouncingSpinnerWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> spin{0x0};  // degrees a frame
    static constexpr Field<float> size{0x4};  // 1.0 at rest
    static constexpr Field<float> size_rate{0x8};
    static constexpr Field<uint16_t> spare{0xC};  // cleared at the set-up, read by no one here
};

struct BouncingSpinnerOverlay {
    static constexpr uint32_t kCodeSize = 0x5B0;
    static constexpr uint32_t kMotions = 0x608;     // per sub-state: its motion descriptors
    static constexpr uint32_t kEntries = 0x624;     // per sub-state: its step entries
    static constexpr uint32_t kGraphics = 0x628;    // the kind's display data
    static constexpr uint32_t kStateTable = 0x630;  // one routine word per mode + sub-state
    static constexpr uint32_t kBounceRate = 0x640;  // f32: size rate given at each bounce
    static constexpr uint32_t kSpinDamping = 0x644;
    static constexpr uint32_t kSpring = 0x648;  // f32: of the size, also the spin impulse's scale
    static constexpr uint32_t kRateDamping = 0x64C;
    static constexpr uint8_t kMode = 1;
    static constexpr float kStartSpeedX = -1.0f, kStartSpeedY = 1.0f;
    static constexpr float kImpulseBase = 1.5f;
    static constexpr uint32_t kImpulseMask = 15;
    static constexpr uint32_t kBounceSound = 145;
    // Probes: 0 the head, 1 the feet, 2 the back (-x), 3 the front (+x).
    static constexpr uint32_t kHeadProbe = 0, kFeetProbe = 1, kMinusXProbe = 2, kPlusXProbe = 3;
};

}  // namespace game
