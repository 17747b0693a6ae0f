// Tile-map background layers: the layer draw record, its fill routine, and
// the painting and showing of the layer image.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::tile_layer {

constexpr uint32_t kCurrentLayers = 0x800F8938;  // GameGlobals +0xA98: the type-5 records of this frame
constexpr uint32_t kLayerSize = 436;
constexpr uint32_t kModeRoutines = 0x800A6460;
constexpr uint32_t kDefaultModeData = 0x800A6498, kModeData12A = 0x800A6440, kModeData12B = 0x800A6450;
constexpr uint32_t kShowRoutine = 0x8005F690;

// LayerDrawRecord.
namespace layer {
constexpr uint32_t kImage = 0x0, kScrollMode = 0x4, kPosX = 0x8, kPosY = 0xC;
constexpr uint32_t kScrollX = 0x10, kScrollY = 0x14, kScrollFX = 0x18, kScrollFY = 0x1C;
constexpr uint32_t kScaleX = 0x20, kScaleY = 0x24, kWidth = 0x28, kHeight = 0x2A, kShown = 0x2C;
constexpr uint32_t kAnim = 0x30, kRequests = 0x34, kQueue = 0x54, kQueueCount = 0x55, kRuns = 0x58;
constexpr uint32_t kTiles = 0x198, kModeData = 0x19C, kNode = 0x1A0;
constexpr uint32_t kQueueBytes = 324;
}  // namespace layer

// DrawCallNode.
namespace node {
constexpr uint32_t kKind = 0x0, kRoutine = 0x8, kArg = 0xC, kFlags = 0x10;
constexpr uint8_t kCallKind = 9;
}  // namespace node

// Image record fields written here.
namespace image {
constexpr uint32_t kFormat = 0x08, kWidth = 0x0A, kHeight = 0x0C;
constexpr uint32_t kScrollX = 0x10, kScrollY = 0x14, kShown = 0x18, kScreenX = 0x1C, kScreenY = 0x1E;
constexpr uint32_t kFracX = 0x20, kFracY = 0x24, kScaleX = 0x28, kScaleY = 0x2C, kModeData = 0x30;
constexpr uint32_t kPlacement = 0x34, kModeValue = 0x38, kColours = 0x3C;
}  // namespace image

// ObjGfx of a layer object, and its canvas.
namespace gfx {
constexpr uint32_t kModeIndex = 0x0C, kColours = 0x0D, kDepthKind = 0x24, kSlot = 0x2C;
constexpr uint32_t kRequests = 0x38, kRequestSize = 24, kQueue = 0x68, kQueueCount = 0x69;
constexpr uint32_t kHolder = 0x1B0, kCanvas = 0x1B8, kImage = 0x1BC, kRoutine = 0x1C0;
}  // namespace gfx
namespace canvas {
constexpr uint32_t kChanged = 0x00, kLeft = 0x02, kTop = 0x04, kLeftF = 0x20, kTopF = 0x24, kMode = 0x28;
constexpr uint32_t kShown = 0x4E, kWidth = 0x52, kHeight = 0x54;
}  // namespace canvas

// Graphics services, called at their console addresses.
constexpr uint32_t kWrap = 0x800734F0, kScrollBy = 0x800735A4, kScrollByF = 0x800735EC;
constexpr uint32_t kColourImage = 0x80073728, kCopyMode = 0x80073844, kRestoreFrame = 0x80073A78;
constexpr uint32_t kPaintTile = 0x80073D58, kBackground = 0x8007DB34;

}  // namespace game::tile_layer

