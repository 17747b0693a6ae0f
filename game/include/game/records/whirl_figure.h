// game/include/game/records/whirl_figure.h
// The whirl: a controller (kind 0x4711) that holds sixteen part objects in
// a keyed pose and circles, growing, until it leaves the screen. Its work
// record, a placement entry and the data of its overlay (offsets in its
// image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 92 bytes on the heap.
struct WhirlWork {
    static constexpr uint32_t kSize = 0x5C;
    static constexpr uint32_t kParts = 16;
    static constexpr ArrayField<uint32_t, kParts> parts{0x00};  // in creation order
    static constexpr Field<int32_t> key{0x40};                  // key counter
    static constexpr Field<int32_t> frame{0x44};                // animation frame shown
    static constexpr Field<int32_t> hold{0x48};                 // frames left on the key
    static constexpr Field<int32_t> start_delay{0x4C};
    static constexpr Field<int32_t> stage{0x50};  // turn stage 0..4
    static constexpr Field<float> growth{0x54};
    // Non-zero: every part's hidden byte takes it, whatever the frame says.
    static constexpr Field<uint8_t> hide_all{0x58};
};

// Where one draw slot's part stands in an animation frame.
struct WhirlPlacement {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<int32_t> x{0x00}, y{0x04};
    static constexpr Field<float> scale_x{0x08}, scale_y{0x0C};
    static constexpr Field<uint32_t> angle{0x10}, pose{0x14};  // copied as they are
};

// A key of the animation: the frame it shows and the frames it holds.
struct WhirlKey {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<int32_t> frame{0x0}, hold{0x4};
};

struct WhirlOverlay {
    static constexpr uint32_t kCodeSize = 0xB90;
    static constexpr uint32_t kPlacements = 0x0B90;  // per frame, 16 WhirlPlacement by draw slot
    static constexpr uint32_t kFrameStride = 16 * WhirlPlacement::kSize;
    static constexpr uint32_t kDrawOrder = 0x5E10;       // per frame, 16 words: the part of each draw slot
    static constexpr uint32_t kLastPartHidden = 0x6BD0;  // per frame, the sixteenth part's hidden byte
    static constexpr uint32_t kKeys = 0x6C08, kKeyCount = 55;
    static constexpr uint32_t kPartKinds = 0x6DC0, kPartPoses = 0x6DE0;    // 16 u16, 16 s16
    static constexpr uint32_t kTurnSteps = 0x6E00, kStageFrames = 0x6E14;  // five f32, five s32
    static constexpr uint32_t kControllerStates = 0x6E28;                  // five routine words a mode
    static constexpr uint32_t kPartGraphics = 0x6E50, kSoundingGraphics = 0x6E70;
    static constexpr uint32_t kPartStates = 0x6E58;      // three a mode
    static constexpr uint32_t kSoundingStates = 0x6E78;  // two a mode
    static constexpr uint32_t kStartScale = 0x6EA4;
    static constexpr uint32_t kFirstDepth = 0x6EA8, kDepthStep = 0x6EAC;
    static constexpr uint32_t kGrowthLimit = 0x6EB0, kGrowthStep = 0x6EB4;

    static constexpr uint16_t kControllerKind = 0x4711, kPartKind = 0x4712;
    static constexpr uint16_t kFirstSoundingKind = 0x4713, kLastSoundingKind = 0x4715;
    static constexpr uint16_t kFaderKind = 0x4014;
    static constexpr uint32_t kPartIdClass = 0x2400, kFaderIdClass = 0x2000;
    static constexpr float kPartZ = -0.001f, kFaderZ = 500.06f;
    static constexpr float kStartX = 220.0f, kStartY = 34.0f;
    static constexpr int16_t kExtent = 100, kNoColumn = 10;
    static constexpr uint8_t kMode = 1;
    static constexpr uint8_t kCircling = 4, kLeaving = 2, kFading = 1, kEnding = 3;
    static constexpr int32_t kStartDelay = 60, kLeaveFrames = 60, kEndFrames = 3;
    static constexpr int32_t kLastStage = 4;
    static constexpr uint32_t kSoundRow = 0x5D, kStartEvent = 36;
    static constexpr uint32_t kStageHandler = 4;
    static constexpr uint32_t kEndRequest = 20;
    static constexpr uint8_t kFadeStep = 2;
    static constexpr uint16_t kSecondPose = 4;  // a part starting here plays its second sub-state
    static constexpr int32_t kPoses = 4;        // frames a part cycles through
};

}  // namespace game
