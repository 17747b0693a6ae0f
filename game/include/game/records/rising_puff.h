// The rising puff of ovl_B92A00: a child that its carrier sends out again
// and again. Image offsets are from the start of the overlay, wherever the
// game loaded it; the contents come from the cartridge.
#pragma once

#include <cstdint>

namespace game {

struct RisingPuffOverlay {
    static constexpr uint32_t kCodeSize = 0x480;
    static constexpr uint32_t kInit = 0x2D8;
    static constexpr uint32_t kGfxRecord = 0x480;
    static constexpr uint32_t kRoutines = 0x490, kRoutineRow = 8;
    static constexpr uint32_t kMotions = 0x550;      // per sub-state
    static constexpr uint32_t kEntries = 0x578;      // ObjStateEntry records, one table for all
    static constexpr uint32_t kSpeedFactor = 0x590;  // f32, each flying frame
    static constexpr uint32_t kScaleFactor = 0x594;  // f32, each flying frame
    static constexpr uint32_t kLaunchScale = 0x598;  // f32
    static constexpr uint8_t kWaiting = 0, kFlying = 1;
    static constexpr int16_t kLastPose = 15;       // the flight ends there
    static constexpr int16_t kTouchingPoses = 10;  // touches the player up to this pose
    static constexpr int32_t kFadePerPose = 20;
};

}  // namespace game
