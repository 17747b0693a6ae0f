// game/include/game/records/chaser.h
// The chasers: their work record and the data of their overlay image.
#pragma once

#include "game/record.h"

namespace game {

struct ChaserWork {
    static constexpr uint32_t kSize = 32;
    static constexpr uint16_t kStop = 0x1, kBand = 0x2, kFading = 0x4, kBeyondBand = 0x8, kFollowHeight = 0x10;
    static constexpr Field<uint32_t> mesh{0x00};  // grid-mesh record, 0 = not drawn
    static constexpr Field<int32_t> hits_left{0x04};
    static constexpr Field<uint16_t> flags{0x08};
    static constexpr Field<float> home_x{0x0C}, home_y{0x10};
    static constexpr Field<float> band_left{0x14}, band_right{0x18};  // relative to home x
    static constexpr Field<float> kept_y_velocity{0x1C};              // while stopped
};

// Offsets into the chaser overlay's image (contents from the ROM).
struct ChaserOverlay {
    static constexpr uint32_t kCodeSize = 0x1160;
    static constexpr uint32_t kMirrorTable = 0x1160;
    static constexpr uint32_t kMoveRoutines = 0x1168;  // by facing
    static constexpr uint32_t kStateTable = 0x1170;    // 24-byte rows by mode, words by sub-state
    static constexpr uint32_t kStateRow = 24;
    static constexpr uint32_t kMotionPairs = 0x1250;  // per sub-state: two motion descriptors
    static constexpr uint32_t kStepEntries = 0x1298;  // per sub-state: step entries by entry index
    static constexpr uint32_t kClimbLow = 0x12B0, kClimbGain = 0x12B4, kClimbHigh = 0x12B8;
    static constexpr uint32_t kStepLeft = 0x12BC, kStepRight = 0x12C0;
    static constexpr uint32_t kWobbleStart = 0x12C4, kWobbleStiffness = 0x12C8, kWobbleDamping = 0x12CC;
    static constexpr uint32_t kSpringDisplacement = 0x14D0, kSpringVelocity = 0x14D4;  // overlay storage
    static constexpr uint16_t kFader = 0x4057, kStopper = 0x4054, kHomeKeeper = 0x4056;
    static constexpr uint16_t kBurstKind = 0x400E;
    static constexpr uint32_t kBurstSlot = 6;
};

}  // namespace game
