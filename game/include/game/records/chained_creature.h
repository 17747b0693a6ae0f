// game/include/game/records/chained_creature.h
// The chained creature and its two body parts: the data of their overlay
// (offsets in its image, whose contents come with it) and the work record
// every object of the overlay has (the chain anchor writes the creature's).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct ChainedCreatureOverlay {
    static constexpr uint32_t kCodeSize = 0x23E0;
    // Per pose index: a 24-byte placement of part A, then one of part B.
    static constexpr uint32_t kPlacements = 0x1960, kPlacementSize = 48, kPartPlacementSize = 24;
    static constexpr uint32_t kWalkSpeed = 0x1D50;  // 2 f32: the walk's x speed target by facing
    // s32 tables of poses and durations of the animations.
    static constexpr uint32_t kIdlePoses = 0x1D58, kWalkPoses = 0x1D68, kTurnPoses = 0x1D80, kTurnTimes = 0x1D98;
    static constexpr uint32_t kWatchPoses = 0x1DB0, kWatchTimes = 0x1EB0, kPartAPoses = 0x1FB0;
    // 23 f32 each, per hop step.
    static constexpr uint32_t kHopX = 0x2004, kHopSteer = 0x20BC, kHopLaunch = 0x2118;
    static constexpr uint32_t kProbeHandlers = 0x2174;  // routine word per probe index 0-3
    static constexpr uint32_t kGraphics = 0x2188;
    static constexpr uint32_t kEffectX = 0x2190;  // 2 f32 by facing
    static constexpr uint32_t kStateTable = 0x21B0, kStateRow = 24;
    static constexpr uint32_t kEffectDepth = 0x21E0;
    static constexpr uint32_t kStepX = 0x21F8, kStepY = 0x21FC;  // f32 speed steps of the creature
    static constexpr uint32_t kPartScale = 0x2200;

    static constexpr uint16_t kCreatureKind = 0x45C1, kPartAKind = 0x46EA, kPartBKind = 0x45C2;
    static constexpr uint16_t kFoodKind = 0x46F5;
    static constexpr uint32_t kChildClass = 0x2000;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kPart = 0, kChained = 1, kRoaming = 2, kTurning = 3, kWatching = 4, kDropping = 5;
    static constexpr int32_t kHops = 23, kWatchFrames = 64;
    static constexpr uint32_t kEffectSlot = 4;
    static constexpr uint32_t kIdleSound = 586, kStepSound = 588, kWatchSound = 600, kWalkSound = 601;
};

struct ChainedCreatureWork {
    static constexpr uint32_t kSize = 108;
    static constexpr Field<uint32_t> part_a{0x00}, part_b{0x04};
    static constexpr Field<float> turn_rate{0x0C};  // +2 or -2 while turning, 0 when not
    static constexpr Field<float> turn_target{0x10};
    static constexpr Field<float> steer_angle{0x14};  // the free roam steers toward it
    static constexpr Field<float> home_x{0x18};
    // x and y speed and their targets, kept while it is frozen off screen.
    static constexpr ArrayField<float, 4> saved_speeds{0x1C};
    static constexpr Field<int32_t> hop_step{0x2C};  // 0-23
    static constexpr Field<int32_t> pose_timer{0x30}, frame{0x34};
    static constexpr Field<int32_t> chained_mode{0x38};  // 0 idle, 1 walk, 2 turn, 3 idle cycle, 4 watch
    static constexpr Field<int32_t> pose_index{0x3C};    // the parts' placement and part B's pose
    static constexpr Field<int32_t> turn_cooldown{0x40};
    static constexpr Field<int32_t> released{0x44};  // set by the anchor's break-apart
    static constexpr Field<int32_t> cycles{0x48}, saved_facing{0x4C};
    static constexpr Field<int32_t> grounded{0x50}, noticed{0x54}, frozen{0x58}, fed{0x5C};
    static constexpr Field<int32_t> fall_countdown{0x60};  // suspends the fall limit of the probe dispatch
    static constexpr Field<int32_t> floor_contact{0x64};   // the wall handlers act only while it is set
    static constexpr Field<int32_t> watch_cooldown{0x68};
    static constexpr int32_t kModeIdle = 0, kModeWalk = 1, kModeTurn = 2, kModeIdleCycle = 3, kModeWatch = 4;
};

}  // namespace game
