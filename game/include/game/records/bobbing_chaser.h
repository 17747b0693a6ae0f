// game/include/game/records/bobbing_chaser.h
// The bobbing chaser: its work record and the data of its overlay (offsets
// in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 28 bytes, in the object's inline work area.
struct BobbingChaserWork {
    static constexpr uint32_t kSize = 28;
    static constexpr Field<int32_t> pause_frames{0x00};  // 0-5, a cycle every fifth frame
    static constexpr Field<int32_t> pause_cycles{0x04};
    static constexpr Field<float> bob_speed{0x08}, bob_offset{0x0C};
    static constexpr Field<float> home_x{0x10}, home_y{0x14};
    static constexpr Field<int16_t> spare{0x18};  // cleared at the set-up, read by no one here
};

struct BobbingChaserOverlay {
    static constexpr uint32_t kCodeSize = 0xCE0;
    static constexpr uint32_t kMotions = 0xDE8;     // per sub-state: two motion descriptors, side 0 then 1
    static constexpr uint32_t kEntries = 0xECC;     // per sub-state: step entries by descriptor word 0
    static constexpr uint32_t kGraphics = 0xEF8;    // the kind's display data
    static constexpr uint32_t kStateTable = 0xF00;  // 11 routine words per mode row
    static constexpr uint32_t kStateRow = 44;
    static constexpr uint32_t kSpring = 0xF60;                            // f32
    static constexpr uint32_t kSlowX = 0xF64, kSlowY = 0xF68;             // f32 damping of the slow-down
    static constexpr uint32_t kRestSpeed = 0xF6C;                         // f32: squared speed at rest
    static constexpr uint32_t kClimbDown = 0xF70, kClimbUp = 0xF74;       // f32 vertical chase accelerations
    static constexpr uint32_t kChaseMinusX = 0xF78, kChasePlusX = 0xF7C;  // f32 horizontal ones
    static constexpr uint32_t kChaseTurnDamping = 0xF80, kChaseTurnEndDamping = 0xF84;  // f32

    static constexpr uint8_t kMode = 1;
    // Sub-states, as the routines select them (the state table pairs each
    // with its routine).
    static constexpr uint8_t kWatch = 0, kSlowDown = 1, kTurn = 2, kTurnBack = 3, kCharge = 4, kPause = 5,
                             kTurnedAbout = 6, kSettled = 7, kChase = 8, kChaseTurn = 9, kChaseTurnEnd = 10;
    static constexpr uint32_t kSubStates = 11;
    static constexpr float kBobStart = 0.5f;
    static constexpr float kHomeBand = 30.0f, kBandPull = 0.5f;
    static constexpr float kWatchReach = 128.0f;
    static constexpr float kMovingSpeed = 1.0f;  // |x speed| above which the player counts as moving
    static constexpr float kChaseTopX = 3.0f, kChaseTopY = 1.0f;
    static constexpr int32_t kChaseSettle = 15;  // frames before a still player ends the chase
    static constexpr int32_t kPauseFrames = 4;   // a pause cycle is this many frames and one
    // The hit the charge starts through the service slot.
    static constexpr uint32_t kChargeSlot = 16, kChargeCode = 12;
    static constexpr float kChargeOffset = -16.0f;
    static constexpr uint32_t kChargeSound = 100, kChaseSound = 101, kRecoverSound = 146;
};

}  // namespace game
