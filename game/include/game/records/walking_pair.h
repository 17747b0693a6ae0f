// The walking pair: a controller that holds two pieces until the player
// touches it, and the pieces that then walk sideways together, each with a
// display child, until the right one is blocked. The data of its overlay
// (offsets in its image) and the work record both kinds share.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct WalkingPairOverlay {
    static constexpr uint32_t kCodeSize = 0x970;
    static constexpr uint32_t kFrames = 0x970, kFrameBytes = 24;  // word 0: the display child's x
    static constexpr uint32_t kLayoutFrames = 0xB20;              // words by frame
    static constexpr uint32_t kPauseHolds = 0xB60;                // words by frame
    static constexpr uint32_t kPhaseSpeeds = 0xBA0;               // f32 by phase
    static constexpr uint32_t kGraphics = 0xBB0;
    static constexpr uint32_t kStateTable = 0xBC0, kStatesPerMode = 3;
    static constexpr uint32_t kSpeedStep = 0xBE0;  // f32
    static constexpr uint32_t kPairState = 0xC90;  // the shared word past the image

    static constexpr uint16_t kPiece = 0x467F, kDisplay = 0x4680, kController = 0x4685;
    static constexpr uint32_t kWorkSize = 40;
    static constexpr uint32_t kSoundRow = 116;
    static constexpr int16_t kNoColumn = 10;
    // The pair-state word.
    static constexpr uint32_t kHeld = 0, kFree = 1, kStopped = 2;
    // Phases of a piece.
    static constexpr int32_t kHeldPhase = 0, kWalk = 1, kPause = 2, kFastWalk = 3;
    static constexpr int32_t kLastWalkFrame = 8, kFirstPauseFrame = 9, kLastPauseFrame = 15;
    static constexpr int32_t kWalkFrames = 6, kFastFrames = 3, kDriftFastFrames = 70;
    static constexpr float kFarApart = 170.0f, kClose = 70.0f, kPieceX = 50.0f, kDisplayZ = 0.001f;
    static constexpr float kFallTarget = 5.0f;
    static constexpr uint8_t kAttachFollow = 2;
    static constexpr uint32_t kBlockedBits = 0xF;  // the probe contact bits of a wall ahead
};

struct WalkingPairWork {
    static constexpr Field<uint32_t> display{0x00};            // a piece's display child
    static constexpr Field<uint32_t> right{0x04}, left{0x08};  // the controller's pieces
    static constexpr Field<uint32_t> partner{0x0C};            // a piece's partner once free
    static constexpr Field<int32_t> frame{0x10}, frame_left{0x14}, unused{0x18};
    static constexpr Field<int32_t> phase{0x1C}, pause_loops{0x20}, fast_left{0x24};
};

}  // namespace game
