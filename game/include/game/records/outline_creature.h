// The outline creature: an enemy whose body is an outline of 59 points
// blended between poses from curve tables and drawn as a shaded strip,
// carrying five parts; the stage block that claims its arena's cells and
// spawns it. The data of their overlay (offsets in its image, whose contents
// come with it), the part placement records and the creature's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct OutlineCreatureOverlay {
    static constexpr uint32_t kCodeSize = 0x3690;
    static constexpr uint32_t kPoses = 7, kParts = 5;
    static constexpr uint32_t kPartRecords = 0x3690;  // OutlinePartPlacement, 5 per pose
    static constexpr uint32_t kPoseRecords = 100;
    static constexpr uint32_t kCentreCurves = 0x3A3C;              // word per pose: 59 signed bytes
    static constexpr uint32_t kEdgeCurves = 0x3A58;                // word per pose: 59 signed bytes
    static constexpr uint32_t kCentreNegate = 0x3A74;              // byte per pose
    static constexpr uint32_t kScaleX = 0x3A7C, kScaleY = 0x3A98;  // f32 per pose
    static constexpr uint32_t kPartKinds = 0x3AB4;                 // u16 per part
    static constexpr uint32_t kPartStartPoses = 0x3AC0;            // s16 per part
    static constexpr uint32_t kEdgeVertex[2] = {0x3AD0, 0x3AE0};   // console vertices, one per edge
    static constexpr uint32_t kSubStatePoses = 0x3AF0;             // byte per sub-state
    static constexpr uint32_t kSubStateSteps = 0x3B00;             // s16 per sub-state
    static constexpr uint32_t kPullEffectWords = 0x3B1C;           // 4 words
    static constexpr uint32_t kPulseTable = 0x3B2C;                // 8 bytes
    static constexpr uint32_t kDisplay = 0x3B34;                   // shared by the four kinds
    static constexpr uint32_t kStateTable = 0x3B3C;                // word at 52 x mode + 4 x sub-state
    static constexpr uint32_t kStateRow = 52;
    // f32 constants.
    static constexpr uint32_t kVolumeScale = 0x3BFC;
    static constexpr uint32_t kCentreScale = 0x3C00;
    static constexpr uint32_t kEdgeScaleDrawn = 0x3C04, kEdgeScaleRest = 0x3C08;
    static constexpr uint32_t kOutlineNeighbour = 0x3C0C, kOutlineOwn = 0x3C10;
    static constexpr uint32_t kWeightScale = 0x3C14;
    static constexpr uint32_t kDrawScale = 0x3C18;
    static constexpr uint32_t kPartDepth = 0x3C1C;
    static constexpr uint32_t kStartSize = 0x3C20;
    static constexpr uint32_t kEdgeSmoothing = 0x3C24;
    static constexpr uint32_t kMirroredAimStep = 0x3C28;
    static constexpr uint32_t kSettlePull = 0x3C2C, kSettleDamping = 0x3C30;
    static constexpr uint32_t kShrinkFactor = 0x3C34, kShrinkOffset = 0x3C38;
    static constexpr uint32_t kWobblePull = 0x3C3C, kWobbleBand = 0x3C40, kWobbleDamping = 0x3C44;
    static constexpr uint32_t kPulseScale = 0x3C48;
    static constexpr uint32_t kDyingPull = 0x3C4C, kDyingPullScale = 0x3C50;
    static constexpr uint32_t kSpawnDepth = 0x3C54;
    static constexpr uint32_t kKnockSpeedFactor = 0x3C58, kKnockRise = 0x3C5C;
    static constexpr uint32_t kPushScale = 0x3C60, kPushRise = 0x3C64, kKnockThreshold = 0x3C68;
    static constexpr uint32_t kFallDepth = 0x3C6C;

    static constexpr uint16_t kCreatureKind = 0x45A1, kPartKind = 0x45A2, kBlockKind = 0x45A3, kWeakPartKind = 0x45A4;
    static constexpr uint16_t kRewardKind = 0x4034, kBurstKind = 0x400E;
    static constexpr uint16_t kPartClass = 0x2000;
    static constexpr uint8_t kMode = 1;
    enum SubState : uint8_t {
        kEmerge = 0,
        kRest = 1,
        kTwitch = 2,
        kGather = 3,
        kPullOut = 4,
        kRear = 5,
        kPullIn = 6,
        kRecover = 7,
        kHurt = 8,
        kDying = 9,
        kIdle = 10,
        kClaim = 11,
        kWaitTouch = 12,
    };
    static constexpr uint32_t kEffectSlot = 6, kPullEffectSlot = 27, kRewardSlot = 21;
    static constexpr uint32_t kPullRow = 48, kDyingRow = 74;
    static constexpr uint32_t kRearSound = 117, kBlockSound = 0x251, kHitSound = 0x279;
    static constexpr uint32_t kBlockSpawnLevel = 14, kBlockGoneLevel = 11;
    static constexpr int16_t kNoColumn = 10;
    static constexpr int16_t kFlashFrames = 48;
    static constexpr int32_t kDyingTime = 500;
    static constexpr uint16_t kHiddenPose = 5;
    static constexpr uint16_t kNoTile = 0xFFFF, kTileKeep = 0xF800, kClaimedTile = 0x701;
    // The block's signal word: idle, touched, its creature gone.
    static constexpr int32_t kBlockIdle = 0, kBlockTouched = 1, kBlockCreatureGone = 2;
};

// A part's place in a pose (20 bytes).
struct OutlinePartPlacement {
    static constexpr uint32_t kSize = 20;
    static constexpr Field<int16_t> x{0x0}, y{0x2};
    static constexpr ArrayField<float, 2> scale{0x4};
    static constexpr Field<int16_t> angle{0xC};
    static constexpr Field<uint8_t> facing{0xE};  // 0 or 1
    static constexpr Field<int16_t> pose{0x10};
};

// 0x88C bytes from the heap: three buffers of the outline's 59 vertex
// pairs (x values, then y values), the smoothed curve samples, the pose
// blend, the body's size and its parts.
struct OutlineCreatureWork {
    static constexpr uint32_t kSize = 0x88C;
    static constexpr uint32_t kPoints = 59, kBuffers = 3;
    static constexpr uint32_t kXBuffers = 0x000, kYBuffers = 0x2C4, kBufferBytes = 236;
    static constexpr Field<int32_t> previous{0x588}, current{0x58C};
    static constexpr ArrayField<float, kPoints> centre{0x590};
    static constexpr ArrayField<float, kPoints, 8> upper{0x67C};
    static constexpr ArrayField<float, kPoints, 8> lower{0x680};
    static constexpr Field<float> along_step{0x854}, along_start{0x858};
    static constexpr ArrayField<float, 2> body_scale{0x85C};
    static constexpr Field<float> size_velocity{0x864}, size{0x868};
    static constexpr Field<uint8_t> blend_from{0x86C}, blend_to{0x86D};
    static constexpr Field<int16_t> weight{0x86E}, weight_step{0x870};
    static constexpr int16_t kFullWeight = 1000;
    static constexpr Field<int16_t> flash{0x872};
    static constexpr ArrayField<uint32_t, 5> parts{0x874};  // hits count on part 0 only
    static constexpr Field<int16_t> spare{0x888};           // cleared at set-up, read nowhere

    // Pair i of buffer n: the two vertices' x values, then their y values.
    static constexpr uint32_t x_pair(uint32_t w, uint32_t n, uint32_t i) {
        return w + kXBuffers + kBufferBytes * n + 4 * i;
    }
    static constexpr uint32_t y_pair(uint32_t w, uint32_t n, uint32_t i) {
        return w + kYBuffers + kBufferBytes * n + 4 * i;
    }
};

}  // namespace game
