// The background layer of a draw-type-5 object: its display record, the
// wrapped 8-bit canvas that follows the view, the two pending tile-run
// requests and the queue of posted tile runs.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::collision::layer {

// Display record (ObjGfx of a layer object).
namespace rec {
constexpr uint32_t kSize = 452;
constexpr uint32_t kFlags = 0x24;
constexpr uint32_t kRequests = 0x38;  // two of 24 bytes
constexpr uint32_t kRequestSize = 24;
constexpr uint32_t kRunCount = 0x68;   // u8
constexpr uint32_t kRunsHanded = 0x69;  // u8
constexpr uint32_t kRuns = 0x6C;        // 20 of 16 bytes
constexpr uint32_t kRunSize = 16;
constexpr int kMaxRuns = 20;
constexpr uint32_t kKindDesc = 0x1AC;
constexpr uint32_t kHolder = 0x1B0;
constexpr uint32_t kHolderWord = 0x1B4;
constexpr uint32_t kCanvas = 0x1B8;
constexpr uint32_t kImage = 0x1BC;
constexpr uint32_t kDrawRoutine = 0x1C0;
}  // namespace rec

// Pending tile-run request.
namespace req {
constexpr uint32_t kPending = 0x0;  // u8
constexpr uint32_t kCellX = 0x2, kCellY = 0x4;
constexpr uint32_t kPixX = 0x6, kPixY = 0x8;
constexpr uint32_t kCols = 0xA, kRows = 0xC;
constexpr uint32_t kBufKind = 0x10;
constexpr uint32_t kBuf = 0x14;
constexpr uint32_t kKindNone = 0, kKindSlot = 1, kKindHeap = 2;
}  // namespace req

// Queued tile run.
namespace run {
constexpr uint32_t kMapX = 0x0, kMapY = 0x2, kImgX = 0x4, kImgY = 0x6, kCols = 0x8, kRows = 0xA, kCodes = 0xC;
}

// LayerCanvas.
namespace canvas {
constexpr uint32_t kSize = 104;
constexpr uint32_t kChanged = 0x0;
constexpr uint32_t kCorners = 0x2;  // four s16 pairs: (left, top), (left, bottom), (right, top), (right, bottom)
constexpr uint32_t kLeft = 0x2, kTop = 0x4, kLeft2 = 0x6, kBottom = 0x8;
constexpr uint32_t kRight = 0xA, kTop2 = 0xC, kRight2 = 0xE, kBottom2 = 0x10;
constexpr uint32_t kCentreIX = 0x12, kCentreIY = 0x14;
constexpr uint32_t kCentreX = 0x18, kCentreY = 0x1C;
constexpr uint32_t kEdgeL = 0x20, kEdgeT = 0x24;
constexpr uint32_t kParallax = 0x28;
constexpr uint32_t kStepX = 0x2C, kStepY = 0x30;
constexpr uint32_t kScaleX = 0x34, kScaleY = 0x38;
constexpr uint32_t kMask = 0x3C;
constexpr uint32_t kPrevLeft = 0x3E, kPrevTop = 0x40;
constexpr uint32_t kPrevEdgeL = 0x44, kPrevEdgeT = 0x48;
constexpr uint32_t kPrevMask = 0x4C;
constexpr uint32_t kForced = 0x4D;
constexpr uint32_t kW0 = 0x4E, kH0 = 0x50, kW = 0x52, kH = 0x54;
constexpr uint32_t kImgW = 0x56, kImgH = 0x58;
constexpr uint32_t kImgSize = 0x5C;
constexpr uint32_t kPixels = 0x60;
constexpr uint32_t kBlock = 0x64;
constexpr uint8_t kMaskStart = 9;
}  // namespace canvas

constexpr uint32_t kPaintAndShow = 0x8005F5D0;
constexpr uint32_t kShowOnly = 0x8005F690;
constexpr uint32_t kChangeMark = 0x800F828A;

}  // namespace game::collision::layer

