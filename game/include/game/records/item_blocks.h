// game/include/game/records/item_blocks.h
// The breakable item blocks of a 3 x 3 tile area, their flying pieces and
// the spawner one of them releases: their work records and the data of
// their overlay (offsets in its image, whose contents come with it).
#pragma once

#include <cstdint>

#include "game/record.h"

namespace game {

// 8 bytes, in the block's inline work area.
struct ItemBlockWork {
    static constexpr uint32_t kSize = 8;
    static constexpr Field<uint32_t> mesh{0x0};  // grid-mesh record, 0 = none
};

// 64 bytes from the heap.
struct ItemSpawnerWork {
    static constexpr uint32_t kSize = 64;
    static constexpr Field<uint32_t> spare{0x30};  // cleared at the set-up, read by no one here
};

// The object request of the content of kind 0x4603 (service slot 21).
struct ItemRequest {
    static constexpr uint32_t kSize = 32;
    static constexpr Field<uint32_t> requester{0x00};
    static constexpr Field<uint16_t> kind{0x04};
    static constexpr Field<float> x{0x08}, y{0x0C}, z{0x10}, speed_x{0x14}, speed_y{0x18};
    static constexpr Field<uint32_t> count{0x1C};
};

struct ItemBlocksOverlay {
    static constexpr uint32_t kCodeSize = 0x1190;
    static constexpr uint32_t kGraphics = 0x1190;                                // of blocks and pieces
    static constexpr uint32_t kPieceOffsetsX = 0x1198, kPieceOffsetsY = 0x11AC;  // 5 x f32
    static constexpr uint32_t kBurstOffsetsX = 0x11C0, kBurstOffsetsY = 0x11D0;  // 4 x f32
    static constexpr uint32_t kBurstDepth = 0x11E0;
    static constexpr uint32_t kPieceShrink = 0x11E4, kPieceFall = 0x11E8;            // f32
    static constexpr uint32_t kPieceScaleFactor = 0x11EC, kPieceScaleBase = 0x11F0;  // f32

    static constexpr uint16_t kPieceKind = 0x45EF, kWithClassKind = 0x464D, kUntouchableKind = 0x464F,
                              kSpawnerKind = 0x46BA;
    // Contents by kind.
    static constexpr uint16_t kEmptyKind = 0x45EE, kRequestKind = 0x4603, kObjectKind = 0x4604, kDropKind = 0x464C,
                              kSwitchKind = 0x4676, kSpawnerContentKind = 0x467B;
    static constexpr uint16_t kHunterKind = 0x4002;  // breaks a block only while moving toward it
    static constexpr uint8_t kStrikeMode = 104;
    static constexpr uint16_t kRequestedKind = 0x4034, kObjectContent = 0x403A, kSwitchContent = 0x45E6,
                              kSpawnerChild = 0x4074;
    static constexpr uint32_t kPieceId = 0x45EF2000, kObjectId = 0x403A0000, kSwitchId = 0x45E62000,
                              kSpawnerId = 0x46BA1800, kSpawnerChildId = 0x40741A00;
    static constexpr uint32_t kPieceDepth = 0x43FA07AE;  // raw f32: 500.06
    static constexpr uint32_t kPieces = 5, kBursts = 4, kSpawnerChildren = 5;
    static constexpr int32_t kSpawnerFrames = 600;

    static constexpr uint32_t kBurstSlot = 10, kRequestSlot = 21;
    static constexpr uint32_t kBreakSound = 547, kContentSound = 593;
    // The content sound's class word by kind.
    static constexpr int32_t kRequestSoundWord = 0, kObjectSoundWord = 15, kDropSoundWord = 1, kWithClassSoundWord = 6,
                             kSwitchSoundWord = 7, kSpawnerSoundWord = 2;
    static constexpr uint8_t kRumbleStrength = 50, kRumbleHold = 10, kRumbleDecay = 9;

    // Tiles: the solid tile written over a cell of class c is c + kSolid;
    // an empty cell counts as class kEmptyClass, which breaking clears.
    static constexpr uint16_t kClassMask = 0xF800, kEmptyBelow = 0x800, kEmptyClass = 0x5800, kSolid = 0x701;
    static constexpr uint32_t kArea = 3;
    static constexpr float kAreaReach = 16.0f;

    // Meshes: columns, rows, cell size, texture and layers.
    static constexpr uint32_t kMeshColumns = 2, kMeshRows = 2, kMeshCell = 64, kMeshTexture = 31, kMeshLayers = 2;
    static constexpr uint8_t kClassWaiting = 0x18, kClassReleased = 0x20;  // class 6 or 8, low two bits kept
};

}  // namespace game
