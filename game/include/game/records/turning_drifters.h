// game/include/game/records/turning_drifters.h
// The two drifters that bob about their height and turn when their drift
// changes sign: the data of their overlay (offsets in its image, whose
// contents come with it) and their work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct TurningDriftersOverlay {
    static constexpr uint32_t kCodeSize = 0x6C0;
    static constexpr uint32_t kMotionSets = 0x878;  // by set: address of its motion descriptors by index
    static constexpr uint32_t kPoseSets = 0x8DC;    // by set: address of its 20-byte step entries by pose
    static constexpr uint32_t kGraphics = 0x8F4;    // the kinds' display data
    static constexpr uint32_t kStateTable = 0x8FC;  // routine word at 24 x mode + 4 x set
    static constexpr uint32_t kStateRow = 24;
    static constexpr uint32_t kBobRiseLimit = 0x930;  // f32: the upward bob speed stops growing above it
    static constexpr uint32_t kBobRise = 0x934;       // f32: added while below home
    static constexpr uint32_t kBobFallLimit = 0x938;  // f32: the bob speed stops falling below it
    static constexpr uint32_t kBobFall = 0x93C;       // f32: taken while at or above home

    static constexpr uint16_t kSecondKind = 0x45ED;
    static constexpr uint8_t kModeLive = 1;
    // The sets: a turn goes through set 0 and resumes in set 4.
    static constexpr uint8_t kTurn = 0, kAfterTurn = 1, kFacing = 2, kFirstStart = 3, kResume = 4, kSecondStart = 5;
    static constexpr float kSecondStartSpeed = -1.0f;
};

struct TurningDrifterWork {
    static constexpr uint32_t kSize = 12;
    static constexpr Field<float> home_x{0x0}, home_y{0x4};
    static constexpr Field<uint8_t> resume_set{0x8};  // the set a finished turn enters
    static constexpr Field<int16_t> spare{0xA};       // cleared at creation
};

}  // namespace game
