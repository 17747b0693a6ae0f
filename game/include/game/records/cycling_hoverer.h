// game/include/game/records/cycling_hoverer.h
// The cycling hoverers: four kinds that bob, hover, swing or patrol on one
// state machine, each with a 512-frame cycle of pictures, probe codes and
// sounds. The data of their overlay (offsets in its image, whose contents
// come with it) and their work record.
#pragma once

#include "game/record.h"

namespace game {

struct CyclingHovererOverlay {
    static constexpr uint32_t kCodeSize = 0xEC0;
    static constexpr uint32_t kMotions = 0xEC0;     // per sub-state: address of 44-byte descriptors by index
    static constexpr uint32_t kEntries = 0xF3C;     // per sub-state: address of 20-byte step entries
    static constexpr uint32_t kPoseScaleX = 0xF60;  // f32 per pose
    static constexpr uint32_t kPoseScaleY = 0xF84;  // f32 per pose
    static constexpr uint32_t kGraphics = 0xFA8;    // display data
    static constexpr uint32_t kStateTable = 0xFB0;  // nine routine words per mode
    static constexpr uint32_t kStateRow = 36;
    static constexpr uint32_t kRiseLimit = 0x1000;      // f32: speed-y limit while above the anchor
    static constexpr uint32_t kRiseStep = 0x1004;       // f32: added then
    static constexpr uint32_t kSinkLimit = 0x1008;      // f32: speed-y limit while below it
    static constexpr uint32_t kSinkStep = 0x100C;       // f32: taken off then
    static constexpr uint32_t kDrifterSpeedY = 0x1010;  // f32: kind 0x451D's first speed y

    static constexpr uint16_t kBobberKind = 0x451C, kDrifterKind = 0x451D, kSwingerKind = 0x451E, kPatrolKind = 0x451F;
    static constexpr uint8_t kMode = 1;
    // Sub-states (y grows downward): bobbing while rising, while sinking;
    // drifting, turning, turning back; swinging until above the anchor,
    // until below it; patrolling left, right.
    static constexpr uint8_t kBobRising = 0, kBobSinking = 1, kDrift = 2, kTurn = 3, kTurnBack = 4, kSwingToAbove = 5,
                             kSwingToBelow = 6, kPatrolLeft = 7, kPatrolRight = 8;
    static constexpr uint32_t kHoldProbe = 2;  // the probe whose push-out turns a drifter

    static constexpr int32_t kHumRow = 27, kHumColumns = 3;  // at most three hum at once
    static constexpr int16_t kNoColumn = 10;
    static constexpr int32_t kCycleRise = 140, kCycleFall = 139;  // sounds at 248 and 504
    // Frames of the cycle, counted in eighths: picture and probe codes change
    // at these.
    static constexpr uint32_t kCycleStart = 0, kCycleRising = 31, kCycleOpen = 32, kCycleFalling = 63;
    static constexpr uint32_t kSelectorStep = 512;
    static constexpr int16_t kClosedEdgeA = 0x4644, kClosedEdgeB = 0x4666, kOpenEdgeA = 0, kOpenEdgeB = 17;
};

// Work record (inline).
struct CyclingHovererWork {
    static constexpr uint32_t kSize = 16;
    static constexpr Field<float> anchor_x{0x0}, anchor_y{0x4};
    static constexpr Field<uint8_t> return_sub{0x8};  // sub-state after a turn
    static constexpr Field<int16_t> column{0xA};      // of the hum; CyclingHovererOverlay::kNoColumn when none
    static constexpr Field<uint16_t> flags{0xC};
    static constexpr uint16_t kScaleByPose = 1;  // toggled whenever a step chain ends
};

}  // namespace game
