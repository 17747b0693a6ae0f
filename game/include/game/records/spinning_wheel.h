// ovl_B9A8C0: the spinning wheels (the rider-driven wheel 0x40BE, the wheel
// machine 0x40BF and the driven wheel 0x40C0). Image offsets are from the
// start of the overlay, wherever the game loaded it; the contents come from
// the cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct SpinningWheelOverlay {
    static constexpr uint32_t kCodeSize = 0x1130;
    static constexpr uint32_t kRiderWheelInit = 0x7C4;
    static constexpr uint32_t kMachineInit = 0xCBC;
    static constexpr uint32_t kDrivenWheelInit = 0x1028;
    static constexpr uint32_t kMotionLists = 0x115C;  // per sub-kind, 44-byte descriptors
    static constexpr uint32_t kGfxRecord = 0x1160;
    static constexpr uint32_t kEntryLists = 0x1180;  // per sub-kind, ObjStateEntry records
    // State routines by mode + sub-kind, one table per kind.
    static constexpr uint32_t kRiderWheelRoutines = 0x1184, kMachineRoutines = 0x118C, kDrivenWheelRoutines = 0x1194;
    // f32 bands (low, high) inside which a kind is silent.
    static constexpr uint32_t kRiderWheelQuiet = 0x11A0, kMachineQuiet = 0x11D4, kDrivenWheelQuiet = 0x11E4;
    static constexpr uint32_t kPushMinDistance = 0x11A8;  // smallest squared distance pushed out
    static constexpr uint32_t kPushFactor = 0x11AC;
    static constexpr uint32_t kSlowFactor = 0x11B0;  // on the player's x speed as it runs into the wheel
    static constexpr uint32_t kAcosToDegrees = 0x11B4;
    static constexpr uint32_t kRiderWeight = 0x11B8;
    static constexpr uint32_t kSineFloor = 0x11BC;
    static constexpr uint32_t kCarryFactor = 0x11C0, kFloorCarryFactor = 0x11C4;
    static constexpr uint32_t kFriction = 0x11C8;
    static constexpr uint32_t kStopBand = 0x11CC;  // low, high: the rider wheel's speed snaps to 0
    static constexpr uint32_t kMachineVolumeDivisor = 0x11DC;
    static constexpr uint32_t kMachineSpeed = 0x11E0;

    static constexpr uint16_t kRiderWheelKind = 0x40BE, kMachineKind = 0x40BF, kDrivenWheelKind = 0x40C0;
    static constexpr uint32_t kSoundRow = 14;
    static constexpr int16_t kNoSound = 10;
    static constexpr float kMaxRiderSpeed = 2.0f;
    static constexpr float kDrivenWheelSpeed = -4.0f;
    // The player's work byte whose bits 0x30 say it ran into the wheel from below.
    static constexpr uint32_t kPlayerContactFlags = 0x36;
    static constexpr uint8_t kFromBelow = 0x30;
};

// Work of the two wheels (4 bytes, GameObject::work).
struct SpinningWheelWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<float> speed{0x00};  // degrees a frame
};

// Work of the wheel machine (28 bytes): its speed and its two knock circles.
struct WheelMachineWork {
    static constexpr uint32_t kSize = 28;
    static constexpr uint32_t kCircles = 2;
    static constexpr Field<float> speed{0x00};
    static constexpr ArrayField<float, 4> centres{0x04};  // x0, y0, x1, y1
    static constexpr ArrayField<float, 2> radii{0x14};
};

}  // namespace game
