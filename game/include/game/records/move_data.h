// game/include/game/records/move_data.h
// Game data of the player's moves and of the objects that share its move
// set: the move tables, the look-ahead pose tables, the dust emitters, the
// aim marker's tables and the thresholds of the move decisions. Their
// contents come from the ROM.
#pragma once

#include "game/record.h"

namespace game {

// The move table: a routine and its argument byte per move index, and per
// move group a table of routines by move index (0 = no routine).
struct MoveTables {
    static constexpr GlobalArray<uint32_t, 19> routines{0x8009EFD8};
    static constexpr GlobalArray<uint8_t, 19> arguments{0x8009F034};
    static constexpr uint32_t kGroupTables = 0x8009F4FC;  // u32 table address per group
    // Index i + kTurnAround is the turn-around form of move i.
    static constexpr uint32_t kTurnAround = 11;
    static constexpr uint32_t kCoast = 13;  // the coasting move at rest
    static constexpr uint32_t kRunUpComplete = 20;
};

// Thresholds of the move decisions (speed bands, their steps).
struct MoveThresholds {
    // ground_speed_band: the ground speed below which the middle band ends.
    static constexpr Global<float> slow_speed{0x800B02E4};
    // move_dispatch: the dead band of the total speed, the step after a coast.
    static constexpr Global<float> rest_high{0x800B00AC}, rest_low{0x800B00B0}, coast_step{0x800B00B4};
    // ground_dispatch: the ground speed that coasts.
    static constexpr Global<float> ground_high{0x800B00D8}, ground_low{0x800B00DC};
    // grouped_move_free.
    static constexpr Global<float> free_rest_high{0x800B00F0}, free_rest_low{0x800B00F4}, free_step{0x800B00F8};
    // grouped_move_guard: the band of the alternate chain.
    static constexpr Global<float> guard_high{0x800B00FC}, guard_low{0x800B0100};
    // group_run_moves.
    static constexpr Global<float> run_alt_high{0x800B0104}, run_alt_low{0x800B0108};
    static constexpr Global<float> run_rest_high{0x800B010C}, run_rest_low{0x800B0110};
    // group_slope_moves.
    static constexpr Global<float> slope_fast_high{0x800B0114}, slope_fast_low{0x800B0118}, slope_total_low{0x800B011C};
    static constexpr Global<float> slope_rest_high{0x800B0120}, slope_rest_low{0x800B0124};
    static constexpr Global<float> slope_ground_high{0x800B0128}, slope_ground_low{0x800B012C};
    // The alternating step moves: routine per entry (8), and the two
    // routines by the side flag of side_step_by_stick (4).
    static constexpr GlobalArray<uint32_t, 8> alternation{0x8009EBB8};
    static constexpr GlobalArray<uint32_t, 4> side_steps{0x8009EBD8};
};

// The look-ahead decisions: thresholds by level, sub-states by distance
// and the pose lists by relation.
struct LookAheadData {
    static constexpr GlobalArray<int32_t, 20> upper{0x800A0110}, lower{0x800A00C0};
    // By variant (0 or 1): the far pose, the pose within 32, within 8.
    static constexpr GlobalArray<uint8_t, 2> far_pose{0x8009EA90}, near_pose{0x8009EA94}, close_pose{0x8009EA98};
    // Address of a u8 pose list per relation, by variant.
    static constexpr GlobalArray<uint32_t, 4> poses_variant0{0x8009EAB0}, poses_variant1{0x8009EAD4};
    static constexpr float kNear = 32.0f, kClose = 8.0f, kFoundRange = 100.0f, kSearchRange = 320.0f;
    static constexpr float kFar = 129.0f, kMiddle = 65.0f;
    static constexpr int32_t kAbove = -120, kBelow = 48;  // vertical window [kAbove, kBelow)
};

// Jumps, phases and the motion callbacks.
struct JumpData {
    static constexpr GlobalArray<float, 4> rise_targets{0x8009EA7C};   // second phase, by stage
    static constexpr GlobalArray<float, 4> first_targets{0x8009EA84};  // first phase, by stage
    static constexpr Global<float> rise_step{0x800B0098};
    static constexpr Global<float> first_fast{0x800B009C}, first_step_fast{0x800B00A0}, first_step_slow{0x800B00A4};
    static constexpr Global<float> relaunch_speed{0x800B00A8};
    static constexpr Global<float> held_step{0x800B00B8}, released_step{0x800B00BC};
    static constexpr Global<float> squash_factor{0x800B00C0}, tilt_divisor{0x800B00C4};
    static constexpr Global<float> ground_slow_step{0x800B00C8}, ground_fast_step{0x800B00CC};
    static constexpr Global<float> ground_slow_step2{0x800B00D0}, ground_fast_step2{0x800B00D4};
    static constexpr Global<float> wind_band_high{0x800B00E4}, wind_band_low{0x800B00E8}, wind_factor{0x800B00EC};
    static constexpr Global<float> step_replaced{0x800B0130}, step_replacement{0x800B0134};
    static constexpr GlobalArray<uint32_t, 2> parent_sides{0x8009EAE4};  // by the parent's angle below 0
};

// The ground dust emitters: 3 emitters x 8 offsets.
struct DustData {
    static constexpr uint32_t kEmitters = 3, kOffsets = 8;
    static constexpr uint32_t kOffsetsA = 0x8009EAEC, kOffsetsB = 0x8009EB4C;
    static constexpr GlobalArray<uint32_t, 3> routines{0x8009EBAC};
    static constexpr Global<float> height{0x800B00E0};
    static constexpr uint32_t kSpawnSlot = 28;
    static constexpr int32_t kIdleFrames = 64, kBurst = 3;
};

// Stick steering of an aimed object.
struct SteeringData {
    static constexpr Global<float> half_turn{0x800B015C}, strength_scale{0x800B0160};
    static constexpr Global<float> least_rate{0x800B0164}, low_rate{0x800B0168};
};

// The aim marker (kind 0x4003) and the linked children.
struct AimMarkerData {
    static constexpr uint16_t kKind = 0x4003;
    static constexpr uint32_t kIdClass = 0x2000;
    // Its pool of two is CarriedKinds::kMarkerPool.
    static constexpr uint32_t kGfx = 0x8009EBE8;
    static constexpr GlobalArray<uint8_t, 2> start_modes{0x8009EBFC};
    static constexpr GlobalArray<uint32_t, 3> mode_routines{0x8009EBF0};  // the start modes follow
    static constexpr Global<float> child_scale{0x800B0138};
    static constexpr Global<float> band_high{0x800B013C}, band_low{0x800B0140};
    static constexpr Global<float> magnitude_low{0x800B0144}, magnitude_high{0x800B0148};
    static constexpr Global<float> depth{0x800B014C};
    static constexpr Global<float> held_height{0x800B0150}, held_scale{0x800B0154};
    static constexpr Global<float> half_turn{0x800B0158};
    static constexpr uint32_t kWorkSize = 20;
    static constexpr float kDistance = 108.0f, kPullIn = 16.0f;
    static constexpr int32_t kReleaseFrames = 30, kLastFrame = 4;
};

// The marker's 20-byte work record.
struct AimMarkerWork {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<float> angle{0x00};
    static constexpr Field<int32_t> facing{0x04};
    static constexpr Field<float> rate{0x08};
    static constexpr Field<float> placed_x{0x0C}, placed_y{0x10};
};

}  // namespace game
