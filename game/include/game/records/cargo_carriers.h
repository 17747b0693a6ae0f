// game/include/game/records/cargo_carriers.h
// The cargo carriers and their cargo: the data of their overlay (offsets in
// its image, whose contents come with it) and the constants their code
// shares.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct CargoCarrierOverlay {
    static constexpr uint32_t kCodeSize = 0x4460;

    // Kind codes, in the order the entry tests them.
    static constexpr uint16_t kHoveringCargo = 0x45E3, kPatrollingCargo = 0x45E4;
    static constexpr uint16_t kHoveringCarrier = 0x45E5, kPatrollingCarrier = 0x45E8;

    // The cargo's loop sound: one column of ten in its table-sound row.
    static constexpr uint32_t kLoopSoundRow = 47;
    static constexpr int16_t kNoColumn = 10;
    static constexpr uint32_t kLandingSound = 37;

    // The cargo's display and probe set-up.
    static constexpr uint32_t kPaletteOffset = 0xA00;  // past the kind's image data
    static constexpr int16_t kProbeEdgeA = 0, kProbeEdgeB = 85;
    static constexpr int32_t kCargoVariant = 7;
};

// The grid mesh a carrier or a cargo asks for.
struct CarriedMeshShape {
    uint32_t columns, rows, cell, texture, layers;
};

// A carrier's work record: its mesh, its home and the current bob leg.
struct CarrierWork {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<uint32_t> mesh{0x00};  // grid-mesh record, 0 = none
    static constexpr Field<float> home_x{0x04}, home_y{0x08};
    static constexpr Field<float> reference_y{0x0C};    // local y when the bob leg began
    static constexpr Field<float> bob_threshold{0x10};  // how far the leg goes; negative when sinking
    static constexpr Field<float> tilt_speed{0x14};
};

// Where a carrier kind's data lies in the image, and what differs between
// the two carriers.
struct CarrierKindData {
    uint32_t motion_tables;  // nine addresses, one per phase, of 44-byte motion descriptors by step
    uint32_t display;        // the kind's display data
    uint32_t state_table;    // rows of nine routine addresses, by mode, column = phase
    uint32_t cargo_z;        // f32: z offset of a new cargo
    uint32_t tilt_spring;    // f32: K
    uint32_t tilt_damping;   // f32: D
    uint32_t drop_speed_y;   // f32: y velocity of a dropped cargo
    uint32_t bounce;         // four f32 bounce thresholds, sides 1-4
    int32_t cargo_timer;     // the dropped cargo's float time
    bool patrols;            // x is stepped, turned at the patrol reach and stopped on landing
};

struct CarrierData {
    static constexpr uint32_t kPhases = 9;
    static constexpr uint32_t kMotionSize = 44;
    static constexpr float kTiltSpeedLimit = 0.5f;
    static constexpr float kHomeThreshold = -10.0f;
    static constexpr float kPivotY = -28.0f;
    static constexpr float kFirstCargoZ = 0.001f;
    static constexpr float kStandTop = -5.0f;  // the player's offset y - half height below this stands on it
    static constexpr uint16_t kPlayerKind = 0x4001, kBouncerKind = 0x4002;
    static constexpr uint32_t kBounceSound = 30;
    static constexpr CarriedMeshShape kMesh{3, 2, 64, 31, 2};
    // Phases.
    static constexpr uint32_t kSinking = 0, kSlowing = 1, kRisingLow = 2, kRisingHigh = 3, kFalling = 4, kWaiting = 5,
                              kDropFalling = 6, kResting = 7, kReturning = 8;
    // The drop: the player this far below (strictly) and this near across.
    static constexpr float kDropBelow = 30.0f, kDropAcross = 47.0f;
    static constexpr uint32_t kDropSound = 33;
    static constexpr int32_t kWaitLow = 100, kWaitHigh = 140;
    static constexpr float kNewCargoSpread = 72.0f, kNewCargoAboveView = 30.0f;
    static constexpr float kPatrolReach = 40.0f;
    // The landing's camera shake and rumble.
    static constexpr uint8_t kShakeBase = 0x20, kRumbleStrength = 70, kRumbleHold = 30, kRumbleDecay = 5;
    static constexpr CarrierKindData kHovering{0x4594, 0x45B8, 0x45BC, 0x4CC0, 0x4CC4,
                                               0x4CC8, 0x4CCC, 0x4CD0, 80,     false};
    static constexpr CarrierKindData kPatrolling{0x486C, 0x4890, 0x4894, 0x4CE0, 0x4CE4,
                                                 0x4CE8, 0x4CEC, 0x4CF0, 90,     true};
};

// A cargo's work record: its mesh, its swing and the turn it is making.
struct CargoWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<uint32_t> mesh{0x00};  // grid-mesh record, 0 = none
    static constexpr Field<float> swing_speed{0x04};
    static constexpr Field<uint8_t> resume_phase{0x08};  // phase to go back to after a turn
    static constexpr Field<float> saved_angle{0x0C};     // swing angle when the turn began
    static constexpr Field<int16_t> turn_index{0x10};    // entry of the turn table
    static constexpr Field<int16_t> turn_frames{0x12};   // frames held at that entry
};

// Where a cargo kind's data lies in the image.
struct CargoKindData {
    uint32_t floats;         // swing steps and limits, spreads, homing and ride values (below)
    float swing_sign;        // the hanging swing limits' sign: the two kinds hang mirrored
    bool faces_player;       // phase 0 turns to face the player
    uint32_t motion_tables;  // eight addresses, one per phase, of 44-byte motion descriptors by step
    uint32_t pose_tables;    // eight addresses, one per phase, of 20-byte state entries by pose index
    uint32_t turn_table;     // six s16 pairs: frame number, frames to hold
    uint32_t frame_values;   // f32 by frame number
    uint32_t display;        // the kind's display data
    uint32_t state_table;    // rows of eight routine addresses, by mode, column = phase
};

struct CargoData {
    static constexpr uint32_t kPhases = 8;
    static constexpr uint8_t kTurning = 1;
    static constexpr float kPivotY = 21.0f;
    static constexpr CarriedMeshShape kMesh{2, 2, 48, 41, 1};
    static constexpr CargoKindData kHovering{0x4D54, 1.0f, true, 0x4BD4, 0x4C44, 0x4C04, 0x4C64, 0x4BF4, 0x4C7C};
    static constexpr CargoKindData kPatrolling{0x4D00, -1.0f, false, 0x49E4, 0x4A54, 0x4A14, 0x4A74, 0x4A04, 0x4A8C};
    // Offsets in a kind's floats: the hanging swing's step and top speed
    // by the carrier's phase (others, 0, 1, 2, 3; phase 1's top speed is
    // fixed), the spreads of phases 2 and 3, homing, approach and ride.
    static constexpr uint32_t kSwingOther = 0x00, kSwingPhase0 = 0x08, kSwingPhase1Step = 0x10, kSwingPhase2 = 0x14,
                              kSwingPhase3 = 0x1C, kSpreadLow = 0x24, kSpreadHigh = 0x28, kHoming = 0x2C,
                              kApproachFactor = 0x38, kArrival = 0x3C, kRideSteps = 0x40, kRideZ = 0x50;
    static constexpr float kSwingPhase1Top = 2.0f;
    static constexpr float kSwingLimits[4] = {0.0f, -26.0f, 3.0f, 7.0f};  // by carrier phase, for the hovering kind
    static constexpr float kFaceReach = 20.0f;
    static constexpr uint32_t kTurnEntries = 6, kTurnFlip = 3;
    static constexpr int32_t kTurnChance = 60;
    static constexpr float kHomeBand = 1.0f;
    static constexpr int32_t kRideFrames = 36, kSettleFrames = 180;
    static constexpr float kRideBend = 15.0f, kRideTop = 1.5f;
    static constexpr uint32_t kHomeSound = 70;
    // Phases.
    static constexpr uint32_t kHangingPhase = 0, kFloatingLow = 2, kFloatingHigh = 3, kHomingPhase = 4,
                              kApproaching = 5, kRiding = 6, kSettling = 7;
};

}  // namespace game
