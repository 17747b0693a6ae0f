// game/include/game/records/large_diver.h
// The large diving creature drawn from four parts: the offsets of its
// overlay's image (contents come with the image) and its work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct LargeDiverOverlay {
    static constexpr uint32_t kCodeSize = 0x3FF0;
    // Four u16 part pictures (8 bytes) per picture index.
    static constexpr uint32_t kRestPictures = 0x3870, kTurnPictures = 0x38A0, kSwimPictures = 0x38D0;
    static constexpr uint32_t kMouthPictures = 0x38E8;  // by mouth state
    static constexpr uint32_t kPictureSetSize = 8;
    static constexpr uint32_t kDiveSpeedX = 0x3908;  // f32 by facing
    static constexpr uint32_t kGulpScales = 0x3910;  // 7 pairs of f32 (x, y)
    static constexpr uint32_t kGulpSteps = 7;
    static constexpr uint32_t kPopUpOffsetX = 0x3948;   // word by facing
    static constexpr uint32_t kPopUpVariants = 0x3950;  // word by slot index, variant in the low byte
    // What the draw hook reads: f32 x and y offsets of the four parts, the
    // parts' vertices (Vtx[16], copied into the work record, where the hook
    // places them each frame) and their corners (s16 x, y, z a vertex).
    static constexpr uint32_t kDrawTableA = 0x3978, kDrawTableB = 0x3988, kDrawTableC = 0x3A98;
    static constexpr uint32_t kDrawBlock = 0x3998, kDrawBlockSize = 256;
    static constexpr uint32_t kDrawParts = 4, kPartVertices = 4, kCornerSize = 6;
    static constexpr uint32_t kDiveEndWord30 = 0x3AF8, kDiveEndWord64 = 0x3AFC;
    static constexpr uint32_t kFacingFlags = 0x3B00;
    static constexpr uint32_t kEffectSelectors = 0x3B08, kEffectSelectorCount = 8;
    static constexpr uint32_t kStateTable = 0x3B40, kStateRow = 19;
    static constexpr uint32_t kEffectSpread = 0x3BE0, kEffectDepth = 0x3BE4;
    static constexpr uint32_t kShotDepth = 0x3BE8;
    static constexpr uint32_t kShrinkGrowth = 0x3BEC;
    static constexpr uint32_t kSquashLimit = 0x3BF0, kSquashStep = 0x3BF4, kStretchStep = 0x3BF8;
    static constexpr uint32_t kSpeedStep = 0x3C04;

    static constexpr uint16_t kShooterKind = 0x4631, kShotKind = 0x4632;
    static constexpr uint16_t kShotIdLow = 0x2000;
    static constexpr uint32_t kEffectSlot = 28, kPopUpSlot = 16, kRisingEffectSlot = 19;
    static constexpr uint32_t kShotSound = 201, kTurnSound = 96, kGulpSound = 204;
    static constexpr uint32_t kBottomSound = 48, kSurfaceSound = 47;
};

// 392 bytes.
struct LargeDiverWork {
    static constexpr uint32_t kSize = 392;
    static constexpr Field<uint32_t> held{0x00};  // 0 = none
    static constexpr Field<float> turn_target{0x04}, turn_step{0x08};
    static constexpr Field<float> pull_x{0x0C}, pull_y{0x10};  // also the starting y pair at set-up
    static constexpr Field<float> shrink_step{0x14};
    static constexpr Field<int32_t> picture{0x18}, picture_frames{0x1C}, mouth_frames{0x20};
    static constexpr Field<int32_t> turning{0x24};
    static constexpr Field<int32_t> swim_cycles{0x28};
    static constexpr Field<int32_t> mouth{0x2C};  // 1 after a catch, up to 3
    static constexpr Field<int32_t> timer{0x30};  // of the bottom's stay and of the chase
    static constexpr Field<int32_t> countdown{0x34};
    static constexpr Field<int32_t> picture_count{0x38};  // of the rest and wait pictures
    static constexpr Field<int32_t> gulp_step{0x3C};      // 0..6
    static constexpr Field<int32_t> catch_lock{0x40};
    static constexpr Field<int32_t> shrink_hold{0x48};  // non-zero: the held object keeps its size
    static constexpr Field<int32_t> shooter{0x4C};
    static constexpr Field<int32_t> burst_pause{0x50}, shot_frames{0x54}, shots{0x58};
    static constexpr Field<int32_t> height_limit{0x5C};  // 0 none, 1 lower, 2 upper
    static constexpr Field<int32_t> splashed{0x60};
    static constexpr Field<int32_t> bottom_call_delay{0x64};  // frames to the bottom's call
    static constexpr uint32_t kDrawBlock = 0x68;
    static constexpr ArrayField<uint16_t, 4> parts{0x168};
    static constexpr Field<float> shot_reach{0x170}, mouth_back{0x174}, shot_side{0x178}, shot_turn{0x17C};
    static constexpr Field<float> home_x{0x180};

    static constexpr int32_t kLowerLimit = 1, kUpperLimit = 2;
};

}  // namespace game
