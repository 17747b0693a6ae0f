// The paired-piece creature: a body drawn as two pieces it poses every
// frame from a frame table, mirrored by its facing and turned by its
// heading, that turns round in five steps. The data of its overlay and the
// body's work record.
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

struct PairedPieceOverlay {
    static constexpr uint32_t kCodeSize = 0xAF0;
    static constexpr uint32_t kPlacements = 0xAF0, kPlacementBytes = 48;  // two PairedPiecePlacement a frame
    static constexpr uint32_t kTurnFrames = 0xF10, kTurnLengths = 0xF28;  // words by turn step
    static constexpr uint32_t kGraphics = 0x1304;
    static constexpr uint32_t kStateTable = 0x131C, kStateRow = 12;
    static constexpr uint32_t kTurnStep = 0x1344;  // f32: the speed step after a turn
    static constexpr uint32_t kScale = 0x134C;

    static constexpr uint16_t kPieceA = 0x46EA, kPieceB = 0x45C2;
    static constexpr uint16_t kPieceClass = 0x2000;
    static constexpr float kPieceAZ = 0.01f, kPieceBZ = 0.02f;
    static constexpr uint32_t kWorkSize = 0x30;
    static constexpr uint8_t kMode = 1, kWalk = 0, kTurn = 1, kRun = 2;
    static constexpr int32_t kFlipStep = 3, kLastStep = 4;
    static constexpr float kRunSpeed = 2.0f;
    static constexpr int32_t kWalkHold = 50;
    // The height offsets by stage slot and sub-slot.
    static constexpr float kLowOffset = -8.0f, kSlotFiveOffset = -3.0f, kDefaultOffset = -4.0f;
    // Off the screen past these x margins (pixels) the body is released.
    static constexpr int32_t kLeftMargin = -50, kRightMargin = 370;
    // The walk: a turn when the draw's low bits are 0 and the hold is over.
    static constexpr uint32_t kTurnChance = 0x3F;
    static constexpr uint32_t kTurnSound = 0x1C2;
};

// One piece of a placement frame (24 bytes).
struct PairedPiecePlacement {
    static constexpr uint32_t kSize = 24;
    static constexpr Field<float> x{0x00}, y{0x04}, angle{0x08}, scale_x{0x0C}, scale_y{0x10};
    static constexpr Field<int32_t> pose{0x14};
};

struct PairedPieceWork {
    static constexpr Field<uint32_t> piece_a{0x00}, piece_b{0x04};
    static constexpr Field<float> start_x{0x08}, start_y{0x0C};
    static constexpr Field<int32_t> step_left{0x14}, step{0x18}, frame{0x1C}, spare{0x20};
    static constexpr Field<int32_t> run_after{0x24};  // 0: the run follows the turn, else the walk
    static constexpr Field<int32_t> hold{0x28}, spare_b{0x2C};
};

}  // namespace game
