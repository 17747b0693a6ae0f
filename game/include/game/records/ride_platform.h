// game/include/game/records/ride_platform.h
// The two platforms of the spoked wheel's overlay: the one the rider tilts
// and steers (its work record) and the one that locks the view while the
// player stands on it; where the overlay keeps their tables.
#pragma once

#include "game/record.h"

namespace game {

struct RidePlatformWork {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<float> bob_angle{0x00};  // degrees
    static constexpr Field<float> home_x{0x04}, home_y{0x08};
    static constexpr Field<float> tilt_speed{0x18};      // degrees a frame
    static constexpr Field<int16_t> pitch_column{0x1C};  // row-50 sound, 10 = none
};

// The view-locking platform's 4 bytes: 1 while the player is on board.
struct ViewLockWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> on_board{0x0};
};

struct RidePlatformOverlay {
    static constexpr uint16_t kRideKind = 0x406E, kWheelKind = 0x41C4, kViewLockKind = 0x41C5;
    // Kind 0x406E.
    static constexpr uint32_t kMotions = 0x1D08, kGfxRecord = 0x1D18, kEntries = 0x1D9C;
    static constexpr uint32_t kBreakData = 0x1DAC;  // handed to the break-off service
    static constexpr uint32_t kRoutines = 0x1DB8;   // mode x 16 + state x 4
    static constexpr uint32_t kBobStep = 0x1E90;
    static constexpr uint32_t kSettleMin = 0x1E94, kSettleGain = 0x1E98;  // vertical speed after landing
    static constexpr uint32_t kDriftGain = 0x1E9C, kDriftMin = 0x1EA0;
    static constexpr uint32_t kTiltRest = 0x1EA4, kTiltPerStick = 0x1EA8, kTiltFullRight = 0x1EAC,
                              kTiltFullLeft = 0x1EB0, kTiltSpeedMax = 0x1EB4, kTiltPull = 0x1EB8,
                              kTiltSpeedMin = 0x1EBC;
    static constexpr uint32_t kSpeedBandLow = 0x1EC0, kSpeedBandHigh = 0x1EC4, kSpeedGain = 0x1EC8,
                              kSpeedBandLowY = 0x1ECC;
    static constexpr uint32_t kLevelStep = 0x1ED0, kFallLimitLow = 0x1ED4, kFallLimitHigh = 0x1ED8;
    static constexpr uint32_t kInitOffset = 0xE8C;  // the init of kind 0x406E
    // Kind 0x41C5.
    static constexpr uint32_t kViewMotions = 0x1E60, kViewGfxRecord = 0x1E64, kViewEntries = 0x1E84,
                              kViewRoutines = 0x1E88;  // mode x 4 + state x 4

    static constexpr uint32_t kTiltSoundRow = 19, kPitchSoundRow = 50;
    static constexpr uint32_t kLandingSound = 124, kBreakSound = 162;
    static constexpr uint16_t kBreakEffectKind = 0x400E;
    static constexpr uint32_t kBreakService = 6;  // service slot of the break-off effect
    static constexpr int16_t kNoColumn = 10;
};

}  // namespace game
