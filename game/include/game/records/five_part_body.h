// game/include/game/records/five_part_body.h
// The five-part body's controller: the data of its overlay (offsets in its
// image, whose contents come with it), its work record and the records of
// its frame tables.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct FivePartBodyOverlay {
    static constexpr uint32_t kCodeSize = 0x1E90;
    static constexpr uint32_t kProbeHandlers = 0x1E90;  // routine word per probe
    // Per (sub-state, column), two words a sub-state: the frame table, its
    // number of frames and the ticks of one frame.
    static constexpr uint32_t kFrameTables = 0x9204, kFrameCounts = 0x9274, kFrameTicks = 0x92E4;
    // s16 pose numbers by frame, one table per part in work order (8 bytes
    // apart): during the turn, and after it.
    static constexpr uint32_t kTurnPoses = 0x935C, kTurnedPoses = 0x9384, kPoseTableStride = 8;
    static constexpr uint32_t kOpenPose = 0x93AC;      // the animated part's step chain once opened
    static constexpr uint32_t kPhaseSizes = 0x93C0;    // f32 per phase: the weak part's size
    static constexpr uint32_t kSpeedByScale = 0x93C8;  // f32 by (int)(scale * 10)
    static constexpr uint32_t kMotionPairs = 0x9450;   // per sub-state: two CompactMotion, by facing
    static constexpr uint32_t kStateTable = 0x9488, kStateRow = 56;
    static constexpr uint32_t kDebrisDepth = 0x9530;     // f32 taken from the body's depth
    static constexpr uint32_t kCollapseStep = 0x9534;    // f32 shrink a frame of the collapse
    static constexpr uint32_t kReleaseScale = 0x9538;    // f32 below which the collapsed body goes
    static constexpr uint32_t kGrowStep = 0x953C;        // f32 growth a frame of the weak part
    static constexpr uint32_t kFlightMinScale = 0x9540;  // f32 smallest scale of the last flight
    static constexpr uint32_t kFlightShrinkStep = 0x9544;

    static constexpr uint32_t kParts = 5;
    static constexpr uint16_t kPartKinds[kParts] = {0x40A4, 0x40A5, 0x40A6, 0x40A6, 0x40A7};
    static constexpr uint16_t kPartIdLow[kParts] = {0, 0, 0, 1, 0};
    // Depth offsets of the parts from the body (f32 bits): which draws in
    // front.
    static constexpr uint32_t kPartDepths[kParts] = {0x00000000, 0xBA83126F, 0xBA83126F, 0x3A83126F, 0xBB03126F};
    // Work slots of the parts: the animated one, the two alike, the weak one.
    static constexpr uint32_t kAnimatedPart = 1, kTwinA = 2, kTwinB = 3, kWeakPart = 4;
    // The parts' records in a frame, in the frame's order.
    static constexpr uint32_t kFrameOrder[kParts] = {1, 4, 0, 2, 3};
    static constexpr uint32_t kFrameSize = 100;

    static constexpr uint8_t kModePlay = 1, kModeEnd = 2;
    // Sub-states the routines enter by number (what runs in each is the
    // state table's).
    static constexpr uint8_t kSubStart = 0, kSubIdle = 1, kSubPause = 2, kSubPauseLate = 3, kSubBump = 4,
                             kSubLandLate = 5, kSubWeakHit = 6, kSubTakeOff = 7, kSubTurn = 8, kSubTurned = 9,
                             kSubHit = 10, kSubRecoil = 11, kSubLand = 12, kSubOpen = 13;
    static constexpr uint8_t kEndFlight = 0, kEndSettle = 2, kEndShrink = 12, kEndVanish = 13;
    static constexpr int32_t kHitPoints = 5;
    static constexpr uint32_t kLatePhase = 2;  // from this phase on the weak part's hit ends the play

    static constexpr int32_t kBumpSound = 182, kWeakHitSound = 646, kJumpSound = 656, kLandSound = 645,
                             kTakeOffSound = 650, kRumbleRow = 105;
    static constexpr uint32_t kHitEvent = 27, kRumbleEndEvent = 28, kDefeatEvent = 29;
    static constexpr int32_t kRumbleStageCode = -102;
    static constexpr uint32_t kEffectSlot = 6, kVanishSlot = 10, kDebrisSlot = 20;
    static constexpr uint32_t kHitEffectKind = 0x400E;
    static constexpr int16_t kNoColumn = 10;
};

// 52 bytes of the game heap, at GameObject::work of the controller.
struct FivePartBodyWork {
    static constexpr uint32_t kSize = 52;
    static constexpr ArrayField<uint32_t, 5> parts{0x00};  // by FivePartBodyOverlay::kPartKinds
    static constexpr Field<uint32_t> frames{0x14};         // the frame table playing
    static constexpr Field<uint32_t> column{0x18};         // 0 or 1; turns over at each landing
    static constexpr Field<int32_t> frame_count{0x1C};
    static constexpr Field<int32_t> frame_ticks{0x20};
    static constexpr Field<uint32_t> phase{0x24};  // the weak part's growths; every sound's argument
    static constexpr Field<uint32_t> wall_hit{0x28};
    static constexpr Field<uint32_t> probe_bits{0x2C};    // side probes handled this frame
    static constexpr Field<uint32_t> contact_lock{0x30};  // 1 while a hit is being handled
    static constexpr uint32_t kSideA = 1, kSideB = 2;
};

// One part in one frame of a frame table (overlay data).
struct FivePartBodyPose {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int32_t> x{0x00}, y{0x04};  // y upward
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C}, angle{0x10};
};

}  // namespace game
