// game/include/game/records/swing_platform.h
// The swinging platforms, their arm and anchor, the swing carrier and its
// weight: their work records and the data of their overlay image.
#pragma once

#include "game/record.h"

namespace game {

// Work record of a swinging platform (kinds 0x410E, 0x410F, 0x4110).
struct SwingWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> pivot_x{0x0}, pivot_y{0x4};
    static constexpr Field<float> phase{0x8};      // radians
    static constexpr Field<float> amplitude{0xC};  // radians
    static constexpr Field<float> stick{0x10};     // the stick of the last frame read
};

// Work record of the arm (0x4500, 12 bytes) and the anchor (0x4501, 8
// bytes): the platform's pivot, where they stay.
struct SwingFollowerWork {
    static constexpr uint32_t kArmSize = 12, kAnchorSize = 8;
    static constexpr Field<float> point_x{0x0}, point_y{0x4};
};

// Work record of the swing carrier (0x4503).
struct SwingCarrierWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> start_x{0x0}, start_y{0x4};
    static constexpr Field<float> unused{0x8};
    static constexpr Field<uint32_t> platform{0xC};  // its 0x410F child, 0 while it has none
};

// Work record of the carrier weight (0x4502): 8 quads of 4 vertices.
struct SwingWeightWork {
    static constexpr uint32_t kVertices = 32, kVertexSize = 16;
    static constexpr uint32_t kSize = kVertices * kVertexSize;
    static constexpr uint32_t kImageSize = 576;  // 24 x 24 texels, 8-bit indices
};

// Offsets into the overlay's image (contents from the ROM).
struct SwingPlatformOverlay {
    static constexpr uint32_t kCodeSize = 0x35E8;

    // Per kind: display data, routine table, descriptor lists by sub-state,
    // state entries.
    struct Kind {
        uint32_t display, routines, motions, entries;
    };
    static constexpr Kind kPlatform{0x3650, 0x368C, 0x3648, 0x3684};      // 0x410E
    static constexpr Kind kLongPlatform{0x36FC, 0x3738, 0x36F4, 0x3730};  // 0x410F
    static constexpr Kind kWidePlatform{0x37A8, 0x37E4, 0x37A0, 0x37DC};  // 0x4110
    static constexpr Kind kArm{0x3824, 0x3840, 0x3820, 0x382C};           // 0x4500
    static constexpr Kind kAnchor{0x3878, 0x3894, 0x3874, 0x3880};        // 0x4501
    static constexpr Kind kWeight{0x399C, 0x39B8, 0x3998, 0x39A4};        // 0x4502
    static constexpr Kind kCarrier{0x3930, 0x394C, 0x3920, 0x3938};       // 0x4503

    // f32 of the swing law: phase step, upper bound and what is taken off
    // above it, lower bound and what is added below it, degree divisor.
    struct Law {
        uint32_t step, upper, take_off, lower, add_on, divisor;
    };
    static constexpr Law kPlatformLaw{0x39C0, 0x39C4, 0x39C8, 0x39CC, 0x39D0, 0x39D4};
    static constexpr Law kLongLaw{0x3A10, 0x3A14, 0x3A18, 0x3A1C, 0x3A20, 0x3A24};
    static constexpr Law kWideLaw{0x3A48, 0x3A4C, 0x3A50, 0x3A54, 0x3A58, 0x3A5C};
    // 0x410E's start: the pivot's sine and cosine angles, the phase's sine,
    // the amplitude.
    static constexpr uint32_t kPlatformPivotSin = 0x39D8, kPlatformPivotCos = 0x39DC;
    static constexpr uint32_t kPlatformStart = 0x39E0, kPlatformAmplitude = 0x39E4;
    static constexpr uint32_t kLongAmplitude = 0x3A28;

    // f32 of the pumping: decay threshold and factor, the window (upper,
    // lower phase), the ceiling and the gain switch amplitude.
    struct Pumping {
        uint32_t threshold, factor, window_upper, window_lower, ceiling, gain_switch;
    };
    static constexpr Pumping kLongPumping{0x39F8, 0x39FC, 0x3A00, 0x3A04, 0x3A08, 0x3A0C};
    static constexpr Pumping kWidePumping{0x3A30, 0x3A34, 0x3A38, 0x3A3C, 0x3A40, 0x3A44};
    // The drive of 0x410F: beyond 10.0, dead zone, slope, stick factor.
    static constexpr uint32_t kLongDriveAbove = 0x39E8, kLongDeadZone = 0x39EC, kLongSlope = 0x39F0;
    static constexpr uint32_t kLongStickFactor = 0x39F4;
    static constexpr uint32_t kWideDeadZone = 0x3A2C;

    // The carrier's rise and fall.
    static constexpr uint32_t kCarrierSoundAmplitude = 0x3A60;
    static constexpr uint32_t kRisePhaseLow = 0x3A64, kRisePhaseHigh = 0x3A68, kRiseSpeed = 0x3A6C;
    static constexpr uint32_t kReboardPhaseLow = 0x3A70, kReboardPhaseHigh = 0x3A74;
    // Contact limits.
    static constexpr uint32_t kCarrierSide1 = 0x3A78, kCarrierSide2 = 0x3A7C;
    static constexpr uint32_t kCarrierTopSpeed = 0x3A80, kCarrierTopFactor = 0x3A84;
    static constexpr uint32_t kWeightSide1 = 0x3A8C, kWeightSide2 = 0x3A90;
};

}  // namespace game
