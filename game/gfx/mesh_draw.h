// Display-list writers of the main segment for effect meshes: the blend
// state block with its masked screen-image quads, the grid mesh, the tile
// quad mesh, plus the cell-map scans and the child spawners that object
// kinds of the overlays call by address.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/sections.h"
#include "zadove/translated.h"

namespace game::collision::mesh {

using game::main_offset;

// Neighbours called through their console addresses (fakeable in tests).
namespace neighbour {
constexpr uint32_t kHeapAlloc = 0x80064D1C;     // a0 = size -> block or 0
constexpr uint32_t kHeapFree = 0x80064E84;      // a0 = block
constexpr uint32_t kKindValue = 0x8004921C;     // a0 = object, a1 = key
constexpr uint32_t kQuadGridFill = 0x80053A20;  // six quad-grid arguments, block cells
constexpr uint32_t kPaletteLoad = 0x8007711C;   // cursor address, 2, 1, palette
constexpr uint32_t kDrawFlag = 0x80058958;      // r2 = ScreenDrawState flag byte
constexpr uint32_t kFreeInstance = 0x80047090;  // a0 = kind -> instance number
constexpr uint32_t kCreate = 0x8004613C;        // a0 = id, a1..a3 = args
constexpr uint32_t kAttach = 0x80047F9C;        // a0 = child, a1 = parent
constexpr uint32_t kPutOnList = 0x80044194;     // a0 = object
constexpr uint32_t kWorldPos = 0x80047AB8;      // a0 = object, a1 = out vec3
constexpr uint32_t kMirrorFlag = 0x80049018;    // a0 = object
constexpr uint32_t kRegisterCategories = 0x8005FDC4;
constexpr uint32_t kLeaveCategories = 0x8005FE48;
constexpr uint32_t kJoinCategories013 = 0x8005FCA8;
constexpr uint32_t kJoinCategory2 = 0x8005FC0C;
constexpr uint32_t kLeaveCategories013 = 0x8005FD1C;
}  // namespace neighbour

// GameObject fields read here.
namespace obj {
constexpr uint32_t kIdLow = 0x0E;        // u16
constexpr uint32_t kMode = 0x18;         // u8
constexpr uint32_t kStateRoutine = 0x20;
constexpr uint32_t kScreenX = 0x34;      // s32
constexpr uint32_t kScreenY = 0x38;      // s32
constexpr uint32_t kScaleA = 0x70;       // f32
constexpr uint32_t kScaleB = 0xB4;       // f32
constexpr uint32_t kSourceArgs = 0x84;   // three words
constexpr uint32_t kMotionRoutine = 0x130;
constexpr uint32_t kFrame = 0x144;       // s16
constexpr uint32_t kParked = 0x165;      // u8
constexpr uint32_t kKindDesc = 0x168;
constexpr uint32_t kGfx = 0x16C;
constexpr uint32_t kProbes = 0x174;
constexpr uint32_t kAttachMode = 0x17C;  // u8
constexpr uint32_t kParent = 0x180;
constexpr uint32_t kValue1E0 = 0x1E0;
constexpr uint32_t kWork = 0x1F4;
}  // namespace obj

namespace kind {
constexpr uint32_t kImages = 0x80;   // mask / panel images
constexpr uint32_t kCellMap = 0x80;  // cell bytes of the boundary tracer
constexpr uint32_t kCellProps = 0x88;
}  // namespace kind

// ObjGfx colour bytes.
namespace gfx {
constexpr uint32_t kPalette = 0x08;
constexpr uint32_t kBaseColour = 0x04;  // R, G, B
constexpr uint32_t kPrimColour = 0x0D;  // R, G, B, A
constexpr uint32_t kEnvColour = 0x11;   // R, G, B, A
}  // namespace gfx

// ScreenDrawState through its pointer word.
constexpr uint32_t kDrawStateWord = 0x800F9258;
constexpr uint32_t kDrawStateFade = 0x5D;  // u8

// F3DEX command bytes (high byte of w0).
namespace gbi {
constexpr uint32_t kVtx = 0x04000000;
constexpr uint32_t kTri1 = 0xBF000000;
constexpr uint32_t kClearGeometryMode = 0xB6000000;
constexpr uint32_t kSetGeometryMode = 0xB7000000;
constexpr uint32_t kSetOtherModeL = 0xB9000000;
constexpr uint32_t kSetOtherModeH = 0xBA000000;
constexpr uint32_t kTexture = 0xBB000000;
constexpr uint32_t kLoadSync = 0xE6000000;
constexpr uint32_t kPipeSync = 0xE7000000;
constexpr uint32_t kTileSync = 0xE8000000;
constexpr uint32_t kSetTileSize = 0xF2000000;
constexpr uint32_t kLoadBlock = 0xF3000000;
constexpr uint32_t kLoadTile = 0xF4000000;
constexpr uint32_t kSetTile = 0xF5000000;
constexpr uint32_t kSetBlendColor = 0xF9000000;
constexpr uint32_t kSetPrimColor = 0xFA000000;
constexpr uint32_t kSetEnvColor = 0xFB000000;
constexpr uint32_t kSetCombine = 0xFC000000;
constexpr uint32_t kSetTImg = 0xFD000000;
constexpr uint32_t kGeometryModeAll = 0x001F3205;
}  // namespace gbi

// Appends one command at the cursor held in the word at cursor_addr.
inline void dl_put(uint8_t* rdram, uint32_t cursor_addr, uint32_t w0, uint32_t w1) {
    const uint32_t at = rd<uint32_t>(rdram, cursor_addr);
    wr<uint32_t>(rdram, cursor_addr, at + 8);
    wr<uint32_t>(rdram, at, w0);
    wr<uint32_t>(rdram, at + 4, w1);
}

inline uint32_t rgba_word(uint8_t* rdram, uint32_t at) {
    return static_cast<uint32_t>(rd<uint8_t>(rdram, at)) << 24 | static_cast<uint32_t>(rd<uint8_t>(rdram, at + 1)) << 16 |
           static_cast<uint32_t>(rd<uint8_t>(rdram, at + 2)) << 8 | rd<uint8_t>(rdram, at + 3);
}

// GridMesh record.
namespace grid {
constexpr uint32_t kRecordSize = 0x240;
constexpr uint32_t kDrawn = 0x1B0;
constexpr uint32_t kWriting = 0x1B4;
constexpr uint32_t kNx = 0x1B8;
constexpr uint32_t kNy = 0x1BC;
constexpr uint32_t kWidth = 0x1C0;
constexpr uint32_t kHeight = 0x1C4;
constexpr uint32_t kPanels = 0x1C8;
constexpr uint32_t kVerts = 0x1CC;
constexpr uint32_t kColours = 0x1D0;
constexpr uint32_t kVertexStorage = 0x1B0;
constexpr uint32_t kVertexSize = 16;
}  // namespace grid

// TileQuadMesh record.
namespace tqm {
constexpr uint32_t kRecordSize = 36;
constexpr uint32_t kVertices = 0x00;
constexpr uint32_t kTileW = 0x04;
constexpr uint32_t kTileH = 0x08;
constexpr uint32_t kColumns = 0x0C;
constexpr uint32_t kRows = 0x10;
constexpr uint32_t kHighest = 0x14;
constexpr uint32_t kCounts = 0x18;
constexpr uint32_t kPalette = 0x1C;
constexpr uint32_t kTiles = 0x20;
}  // namespace tqm

}  // namespace game::collision::mesh

