// game/include/game/records/squash_flyer.h
// The squash flyer: a kind that carries two parts (the second a dark
// translucent copy of the first), aims at a target its spawner names, flies
// onto it, squashes its first part and stretches it back. The data of its
// overlay and its work records.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SquashFlyerOverlay {
    static constexpr uint32_t kCodeSize = 0x430;      // the data follows, 0xC0 bytes
    static constexpr uint32_t kPartGraphics = 0x430;  // display data of the parts
    static constexpr uint32_t kStateTable = 0x438;    // routine word per mode
    static constexpr uint32_t kSquashLimit = 0x460;   // f32: times the rest scale, where the squash stops
    static constexpr uint32_t kSquashStep = 0x464;    // f32 a frame
    static constexpr uint32_t kStretchStep = 0x468;   // f32 a frame

    static constexpr uint16_t kFlyerKind = 0x46F8, kPartKind = 0x46F7;
    static constexpr uint32_t kPartAId = 0x46F70200, kPartBId = 0x46F70201;
    static constexpr uint16_t kPartAInstance = 512;
    static constexpr uint8_t kPartMode = 1, kAimMode = 2, kFlightMode = 3, kSquashMode = 4, kStretchMode = 5,
                             kDoneMode = 6;
    static constexpr int32_t kFlightFrames = 30;
    static constexpr uint8_t kPartBAlpha = 192;
    static constexpr uint32_t kSquashSound = 112;
    // The spawner's sub-states above this one let the flyer go.
    static constexpr uint8_t kSpawnerReadySubState = 3;
    // Where the parts sit at scale 1 (A on the flyer, B on A); the depth
    // keeps B in front of A.
    static constexpr float kPartAX = -24.0f, kPartAY = 110.0f, kPartBX = 16.0f, kPartBY = 32.0f, kPartZ = 0.001f;
};

struct SquashFlyerWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<uint32_t> part_a{0x0}, part_b{0x4};
    static constexpr Field<float> step_x{0x8};
    static constexpr Field<float> step_y{0xC};  // subtracted from y
};

// What the flyer reads of its spawner's work record.
struct SquashFlyerSpawnerWork {
    static constexpr Field<uint32_t> ready{0x10};   // 0 while the spawner waits for the flyer
    static constexpr Field<uint32_t> target{0x84};  // the object the flyer flies onto
};

}  // namespace game
