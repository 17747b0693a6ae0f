// The shy floater: its work record and the data of its overlay (offsets in
// its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 44 bytes, in the object's inline work area.
struct ShyFloaterWork {
    static constexpr uint32_t kSize = 44;
    static constexpr Field<uint32_t> mesh{0x00};  // its grid mesh, 0 when none
    static constexpr Field<float> home_x{0x04}, home_y{0x08};
    // The bob: velocity, displacement and stiffness.
    static constexpr Field<float> bob_velocity{0x0C}, bob_offset{0x10}, bob_stiffness{0x14};
    // The territory about the home point.
    static constexpr Field<float> low_x{0x18}, high_x{0x1C}, low_y{0x20}, high_y{0x24};
    static constexpr Field<uint16_t> territory{0x28};
    // Enable bits of the four limits, and the bits that report the floater
    // beyond them.
    static constexpr uint16_t kLimitBits = 0x000F;
    static constexpr uint16_t kLowX = 0x1, kHighX = 0x2, kLowY = 0x4, kHighY = 0x8;
    static constexpr uint16_t kBeyondLowX = 0x10, kBeyondHighX = 0x20, kBeyondLowY = 0x40, kBeyondHighY = 0x80;
    static constexpr uint16_t kKeepReport = 0xFF0F;
};

struct ShyFloaterOverlay {
    static constexpr uint32_t kCodeSize = 0x10F8;
    static constexpr uint32_t kMotions = 0x10F8;  // a descriptor array a sub-state, one per facing
    static constexpr uint32_t kEntries = 0x11D8;  // a step entry array a sub-state
    static constexpr uint32_t kGraphics = 0x11F4;
    static constexpr uint32_t kStateTable = 0x11FC;  // a routine word a sub-state
    static constexpr uint32_t kSpeedDecay = 0x1220, kIdleDamping = 0x1224;
    static constexpr uint32_t kChaseFactor = 0x1228, kChaseBase = 0x122C;                     // after a wait
    static constexpr uint32_t kLeadFactor = 0x124C, kLeadBase = 0x1250;                       // after the lead-in
    static constexpr uint32_t kBackFactor = 0x1230, kBackBase = 0x1234, kBackScale = 0x1238;  // target below 0
    static constexpr uint32_t kOnFactor = 0x123C, kOnBase = 0x1240, kOnScale = 0x1244;
    static constexpr uint32_t kDriftStep = 0x1248;
    // (random & 15) times the first of each pair plus the second.
    static constexpr uint32_t kBobVelocity = 0x1254, kBobOffset = 0x125C, kBobStiffness = 0x1264;

    static constexpr uint16_t kSmallKind = 0x403E, kLargeKind = 0x4057, kPlainKind = 0x4601;
    static constexpr uint16_t kPlayerKind = 0x4001, kVanishKind = 0x400E;
    static constexpr uint8_t kBreakerMode = 104;
    static constexpr uint32_t kVanishSlot = 6;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kWait = 0, kApproach = 1, kWaitTurn = 2, kFadeTurn = 3, kFade = 4, kStop = 5, kLeadIn = 6;
    static constexpr uint8_t kFaint = 60, kFull = 255, kRiseLimit = 244, kNearlyFull = 234;
    static constexpr uint8_t kFadeStep = 10;
    static constexpr uint32_t kFullSound = 174;
    static constexpr int32_t kRetargetFrames = 120;
    static constexpr float kNearX = 20.0f, kDriftBelow = 8.0f, kLargeSpeed = 1.5f;
    // The mesh: 2 x 2 cells of 48 by 41, one layer.
    static constexpr uint32_t kMeshColumns = 2, kMeshRows = 2, kMeshCell = 48, kMeshTexture = 41, kMeshLayers = 1;
    static constexpr uint8_t kMeshDrawType = 2;
};

}  // namespace game
