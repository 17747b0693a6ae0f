// game/include/game/records/turning_block.h
// The four-position turning block and its lever: the data of their overlay
// (offsets in its image, whose contents come with it) and the block's work
// record.
#pragma once

#include "game/record.h"

namespace game {

struct TurningBlockOverlay {
    static constexpr uint32_t kCodeSize = 0x620;
    static constexpr uint32_t kGraphics = 0x620;    // ObjGfx word +0 of all three kinds
    static constexpr uint32_t kStopAngles = 0x628;  // f32 per position
    // Five u16 tiles per position (centre, above, below, left, right), 10
    // bytes a position: the first block kind's, then the second's.
    static constexpr uint32_t kTiles = 0x638, kTilesSecond = 0x660, kTileSet = 10;
    static constexpr uint32_t kThresholds = 0x688;  // f32 per position: the turn ends below it
    static constexpr uint32_t kLeverZ = 0x6A0;      // f32

    static constexpr uint16_t kBlock = 0x4082, kBlockSecond = 0x4083, kLever = 0x4084;
    static constexpr uint16_t kLeverClassBits = 0x2000;
    static constexpr uint32_t kPositions = 4, kStartPosition = 3;
    static constexpr uint16_t kBlockPicture = 2, kBlockSecondPicture = 1, kLeverPicture = 0;
    static constexpr float kCell = 16.0f;
    // The lever's pivot on the block and the handle's reach around it.
    static constexpr float kPivotX = 4.0f, kPivotY = -6.0f, kHandleReach = 19.0f, kHandleTurn = 45.0f;
    static constexpr float kSwingStep = 15.0f, kSwingEnd = -90.0f, kReturnStep = 10.0f;
    static constexpr float kTriggeredStep = 1.0f, kTurnStep = 15.0f;
    static constexpr uint8_t kIdle = 0, kTriggered = 1, kTurning = 2;  // block sub-states
    static constexpr uint8_t kLeverIdle = 0, kLeverDown = 1, kLeverBack = 2;
    static constexpr uint8_t kThrownA = 103, kThrownB = 104;  // the worker's modes that work the lever
    static constexpr uint32_t kLeverSound = 640;
    static constexpr float kThrowSpeed = -2.0f;
};

struct TurningBlockWork {
    static constexpr uint32_t kSize = 4;
    static constexpr Field<int32_t> position{0x0};  // 0-3
};

}  // namespace game
