// The enemies of ovl_B8E340: the bobbing enemies (kinds 0x4089-0x408B),
// the circling enemy and its spawner (0x408C), the decoration 0x408D and
// the extending arm segments (0x408E). Image offsets are from the start of
// the overlay, wherever the game loaded it; the contents come from the
// cartridge.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// Where a kind's set-up reads its tables: motions and state entries per
// sub-kind, and rows of per-mode routine words `row` words wide.
struct EnemyKindTables {
    uint32_t motions, entries, modes, row;
};

struct BobbingEnemyOverlay {
    static constexpr uint32_t kCodeSize = 0x3150;
    static constexpr uint32_t kGfxRecord = 0x3150;
    static constexpr uint16_t kFirstKind = 0x4089, kBobberKind = 0x4089, kPacerKind = 0x408A, kRiserKind = 0x408B;
    static constexpr uint16_t kCirclerKind = 0x408C, kDecorKind = 0x408D, kArmKind = 0x408E, kEmptyKind = 0x408F;
    static constexpr uint16_t kAttackerKind = 0x4002;
    static constexpr uint8_t kAttackMode = 104;

    static constexpr EnemyKindTables kBobber{0x32A4, 0x32B0, 0x32C4, 3};
    static constexpr EnemyKindTables kPacer{0x33E4, 0x33F0, 0x3404, 3};
    static constexpr EnemyKindTables kRiser{0x35D4, 0x35E8, 0x35FC, 5};
    static constexpr EnemyKindTables kCircler{0x3784, 0x37F0, 0x3830, 2};
    static constexpr EnemyKindTables kDecor{0x38B8, 0x38C0, 0x38C8, 1};
    static constexpr EnemyKindTables kArm{0x39E0, 0x3A54, 0x3B2C, 6};
    static constexpr uint32_t kBobberStartSpeed = 0x32BC, kPacerStartSpeed = 0x33FC;  // 2 f32 by facing

    // f32 constants.
    static constexpr uint32_t kProbeFallSpeed = 0x3B7C, kHalfTurn = 0x3B80;
    static constexpr uint32_t kBobberFaceSpeed = 0x3B84, kPacerFaceSpeed = 0x3B88, kRiserFaceSpeed = 0x3B8C;
    static constexpr uint32_t kStruckFactor = 0x3B90, kStompedFactor = 0x3B94;
    static constexpr uint32_t kSinScale = 0x3B98, kCosScale = 0x3B9C;              // facing 0
    static constexpr uint32_t kFacingSinScale = 0x3BA0, kFacingCosScale = 0x3BA4;  // facing 1
    static constexpr uint32_t kSwingRiseRight = 0x3BA8, kSwingRiseLeft = 0x3BAC;
    static constexpr uint32_t kBrakeRight = 0x3BB0, kBrakeRateRight = 0x3BB4;
    static constexpr uint32_t kBrakeLeft = 0x3BB8, kBrakeRateLeft = 0x3BBC;
    static constexpr uint32_t kSwingStartRight = 0x3BC0, kSwingStartLeft = 0x3BC4;
    static constexpr uint32_t kSwingEndRight = 0x3BC8, kSwingEndLeft = 0x3BCC;
    static constexpr uint32_t kDriftRight = 0x3BD0, kDriftLeft = 0x3BD4;
    // The two swings: limit, step, speed x and y factors, angle offset,
    // angle span, angle base.
    static constexpr uint32_t kSwingRight = 0x3BD8, kSwingLeft = 0x3BF4;
    // 2-word routine tables by facing.
    static constexpr uint32_t kTurnTests = 0x3808, kBrakes = 0x3810, kAccelerations = 0x3818, kSwings = 0x3820;
    // The arm: its two tables of further segments (ArmSpawnRecord, kArmSpawns
    // of them in each) and a segment's start: f32 radius acceleration, s32
    // first wait.
    static constexpr uint32_t kArmSpawnTables[2] = {0x3A6C, 0x3A9C};
    static constexpr uint32_t kArmSpawns = 4;
    static constexpr uint32_t kArmAcceleration = 0x3C10, kArmFirstWait = 0x3C14;

    static constexpr float kHomeBand = 48.0f;
    static constexpr float kWakeDistance = 100.0f;
    static constexpr float kRiseDistance = 64.0f, kRiseHeight = 80.0f;
    static constexpr float kFallLimit = 340.0f;
    static constexpr uint32_t kNoInstance = 1023;
};

// Work record of the bobbing enemies (28 bytes).
struct BobbingEnemyWork {
    static constexpr uint32_t kSize = 28;
    static constexpr Field<float> heading{0x00};  // the lean's target angle
    static constexpr Field<float> spare_a{0x04}, spare_b{0x08};
    static constexpr ArrayField<float, 3> home{0x10};
};

// Work record of the circling enemy (48 bytes).
struct CirclingEnemyWork {
    static constexpr uint32_t kSize = 48;
    static constexpr Field<int32_t> counter{0x00};
    static constexpr ArrayField<float, 3> home{0x04};
    static constexpr ArrayField<float, 3> start{0x10};
    static constexpr Field<float> swing{0x1C};
    static constexpr ArrayField<float, 2> centre{0x20};
    static constexpr Field<float> radius{0x28};
    static constexpr Field<float> rate{0x2C};
};

// Work record of an arm segment (36 bytes).
struct ArmSegmentWork {
    static constexpr uint32_t kSize = 36;
    static constexpr ArrayField<float, 3> pivot{0x00};
    static constexpr Field<float> radius{0x0C}, speed{0x10}, acceleration{0x14}, target_speed{0x18};
    static constexpr Field<int16_t> wait{0x1C};
    static constexpr Field<int32_t> side{0x20};
    static constexpr float kReach = 16.0f;
};

// A further segment of an arm: where it starts from the first one (it is
// attached at that offset) and its angle.
struct ArmSpawnRecord {
    static constexpr uint32_t kSize = 12;
    static constexpr ArrayField<float, 2> offset{0x0};
    static constexpr Field<float> angle{0x8};
};

}  // namespace game
