// The bar platforms: a strip of square tiles the player stands on, carried
// one way or the other or tilting about its centre.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// One bar kind's layout: its work record and its tables in the overlay image.
struct BarPlatformKind {
    uint32_t tiles;
    uint32_t list_stride;  // bytes of each of the two display-list buffers
    uint32_t selector;     // u32: the buffer holding the last finished list
    uint32_t vertices;     // 16-byte vertices, four a tile
    uint32_t work_size;
    uint32_t motions, mirror, poses, states;  // overlay offsets
    float carry_sign;
};

struct BarPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x2960;
    static constexpr uint16_t kShortKind = 0x411C, kLongKind = 0x411D, kTiltKind = 0x411E;
    static constexpr uint32_t kSoundRow = 13;
    static constexpr int16_t kNoSound = 10;
    static constexpr uint32_t kStateRow = 8;

    static constexpr BarPlatformKind kShort{8, 248, 0x1F0, 0x1F8, 0x478, 0x298C, 0x2994, 0x29CC, 0x29D4, 1.0f};
    static constexpr BarPlatformKind kLong{14, 400, 0x320, 0x328, 0x7A8, 0x2A10, 0x2A18, 0x2A50, 0x2A58, -1.0f};
    static constexpr BarPlatformKind kTilt{8, 1200, 0x960, 0x968, 0xB70, 0x2A94, 0x2A9C, 0x2AD4, 0x2ADC, 1.0f};

    // The tilting bar's swing factors (f32).
    static constexpr uint32_t kDamping = 0x2AF0, kFreeOvershoot = 0x2AF4, kGravity = 0x2AF8;
    static constexpr uint32_t kHalfUpper = 0x2AFC, kHalfLower = 0x2B00, kCarryOvershoot = 0x2B04, kPush = 0x2B08;
};

struct BarPlatformWork {
    static constexpr uint32_t kVertexSize = 16;
    static constexpr Field<float> tilt_angle{0xB68}, tilt_speed{0xB6C};  // the tilting bar's
};

}  // namespace game
