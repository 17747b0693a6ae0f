// The stage's tile grid, the tile-image builders, the view record with its
// projection builders, and the resident stage descriptors: record layouts
// and game-data addresses shared by those files and their tests.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/fault.h"
#include "game/sections.h"
#include "zadove/translated.h"

namespace game::stage_view {

// Offset of a main-section function for the section table.
using game::main_offset;

// GameGlobals bytes and words read here.
constexpr uint32_t kGameMode = 0x800F7EA2;    // u8: 5, 7, 8 enter through a StageEntry
constexpr uint32_t kFreezeLevel = 0x800F7EA5;  // u8
constexpr uint32_t kPlayIndex = 0x800F828C;    // s32
constexpr uint32_t kPlayIndexStore = 0x800F8290;  // s32: index whose code byte selection writes
constexpr uint32_t kFramingMode = 0x800F8BFC;  // u8
constexpr uint32_t kStageRecordPtr = 0x800F8770;
constexpr uint32_t kExtraEntryPtr = 0x800F84CC;
constexpr uint32_t kGfxContextPtr = 0x800A8510;

// Neighbours reached through their console addresses.
constexpr uint32_t kPlayerObject = 0x8004700C;
constexpr uint32_t kBelowScreen = 0x800475EC;
constexpr uint32_t kSoundEvent = 0x800677F8;
constexpr uint32_t kFallState = 0x8002FC7C;
constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kDirectionAngle = 0x80067114;
constexpr uint32_t kSinDeg = 0x80066DE4;
constexpr uint32_t kCosDeg = 0x80066E88;
constexpr uint32_t kListFind = 0x80057A28;
constexpr uint32_t kListPut = 0x80057B28;
constexpr uint32_t kListSetUp = 0x80058110;
constexpr uint32_t kHeapAlloc = 0x80064D1C;
constexpr uint32_t kHeapFree = 0x80064E84;
constexpr uint32_t kResourceData = 0x80051194;
constexpr uint32_t kCallWith = 0x800675D0;
constexpr uint32_t kRomRead = 0x8006758C;

// ---------------------------------------------------------------------------
// Tile grid
// ---------------------------------------------------------------------------
namespace tiles {
constexpr uint32_t kCurrentListWord = 0x800F8810;
constexpr uint32_t kListSlots = 0x10;
constexpr uint32_t kMapSlot = 1;
constexpr uint32_t kObjGfx = 0x16C;
constexpr uint32_t kGfxMapLayer = 0x1B0;
constexpr uint32_t kLayerTileMap = 0x20;
// TileMap
constexpr uint32_t kWidth = 0x12;   // s16 blocks
constexpr uint32_t kHeight = 0x14;  // s16 blocks
constexpr uint32_t kStride = 0x16;  // s16 tiles per strip row
constexpr uint32_t kBlocks = 0x18;
constexpr uint32_t kTiles = 0x24;
constexpr uint32_t kWrap = 0x28;  // u8
constexpr uint32_t kByteTable = 0x2C;
constexpr uint8_t kNoChunk = 255;
constexpr uint16_t kNoTile = 0xFFFF;
constexpr uint32_t kFile = 0x800B1040;  // source-file name of the checks
}  // namespace tiles

// ---------------------------------------------------------------------------
// Tile images
// ---------------------------------------------------------------------------
namespace images {
constexpr uint16_t kOverlayEnd = 0x8000;
constexpr uint32_t kEntrySize = 10;
constexpr int kMaxOverlays = 4;
constexpr uint16_t kCodeLimit = 300;
constexpr uint32_t kFile = 0x800B1050;
}  // namespace images

// ---------------------------------------------------------------------------
// View record and projection
// ---------------------------------------------------------------------------
namespace view {
constexpr uint32_t kCurrentPtr = 0x800F8294;
constexpr uint32_t kRecordSize = 128;
constexpr uint32_t kFov = 0x00;
constexpr uint32_t kTanHalf = 0x04;
constexpr uint32_t kEye = 0x08;  // x, y, z
constexpr uint32_t kEyeZ = 0x10;
constexpr uint32_t kLastEye = 0x14;
constexpr uint32_t kRotation = 0x20;
constexpr uint32_t kMove = 0x2C;
constexpr uint32_t kMoveZ = 0x34;
constexpr uint32_t kRotChange = 0x38;
constexpr uint32_t kTarget = 0x44;
constexpr uint32_t kUp = 0x50;
constexpr uint32_t kZoomTarget = 0x5C;
constexpr uint32_t kZoomSpeed = 0x60;
constexpr uint32_t kFlags = 0x64;  // u16
constexpr uint32_t kSecond = 0x68;
constexpr uint32_t kNearest = 0x6C;
constexpr uint32_t kFarthest = 0x70;
constexpr uint32_t kMoved = 0x74;
constexpr uint32_t kRoutine = 0x78;
constexpr uint16_t kZooming = 1;
constexpr uint16_t kZoomUp = 2;
constexpr uint16_t kLock = 4;
constexpr uint32_t kStandardRoutine = 0x8006C3F0;
// Game constants.
constexpr uint32_t kInitialTanHalf = 0x800B1078;
constexpr uint32_t kDegToRad = 0x800B107C;
constexpr uint32_t kCreepLimit = 0x800B1080;
constexpr uint32_t kFollowFactor = 0x800B1084;
constexpr uint32_t kFitSign = 0x800B1088;
constexpr uint32_t kFitScale = 0x800A7760;
// StageDesc view set-up.
constexpr uint32_t kDescEye = 0x04;
constexpr uint32_t kDescRotation = 0x10;
constexpr uint32_t kDescTarget = 0x1C;
constexpr uint32_t kDescRoutine = 0x28;
}  // namespace view

namespace projection {
constexpr uint32_t kGfxMatrix = 0x20;
constexpr uint32_t kGfxNormaliser = 0x60;  // u16
constexpr uint32_t kRotMtx = 0x80100530;
constexpr uint32_t kBackStepPersp = 0x80100570;
constexpr uint32_t kBackStepLook = 0x801005B0;
constexpr uint32_t kLookPersp = 0x80100630;
constexpr uint32_t kLookLook = 0x80100670;
constexpr uint32_t kFarRot = 0x800B1060;
constexpr uint32_t kRotXScale = 0x800B1064;
constexpr uint32_t kRotYScale = 0x800B1068;
constexpr uint32_t kRotZScale = 0x800B106C;
constexpr uint32_t kFarBackStep = 0x800B1070;
constexpr uint32_t kFarLook = 0x800B1074;
constexpr uint32_t kAspect = 0x3FAAAAAB;  // 4/3
constexpr float kNear = 40.0f;
constexpr float kScale = 1.0f;
}  // namespace projection

// ---------------------------------------------------------------------------
// Stage descriptors
// ---------------------------------------------------------------------------
namespace desc {
constexpr uint32_t kSet = 0x800F841C;
constexpr uint32_t kSetSize = 0x38;
constexpr uint32_t kSetTable = 0x18;
constexpr uint32_t kSetCodes = 0x1C;  // u8 per play index
constexpr uint32_t kSetCurrent = 0x20;
constexpr uint32_t kSetRegistry = 0x24;
constexpr uint32_t kCurrentWord = 0x800F843C;
constexpr uint32_t kRegistry = 0x800F8440;
constexpr uint32_t kDefaultTable = 0x800A78A0;
constexpr uint32_t kSlotArray = 0x80101188;
constexpr int kSlots = 11;
constexpr uint32_t kRecords = 0x801011B8;
constexpr uint32_t kSpare = 0x801006F0;
constexpr uint32_t kRecordSize = 2708;
// ObjList
constexpr uint32_t kListCount = 0x6;  // s16
constexpr uint32_t kListSlots = 0x10;
// StageDesc
constexpr uint32_t kKept = 0x000;  // u8
constexpr uint32_t kCode = 0x001;  // u8
constexpr uint8_t kFree = 0xFF;
constexpr uint32_t kHead = 0x004;
constexpr uint32_t kHeadSize = 280;
constexpr uint32_t kDefaultStart = 0x02C;  // x, y
constexpr uint32_t kStartValue = 0x034;
constexpr uint32_t kGridW = 0x05C;  // u8
constexpr uint32_t kGridH = 0x05D;  // u8
constexpr uint32_t kListsPtr = 0x060;
constexpr uint32_t kStageNumber = 0x114;
constexpr uint32_t kStart = 0x11C;  // x, y
constexpr uint32_t kStartCopy = 0x124;
constexpr uint32_t kHeaderPtr = 0x128;
constexpr uint32_t kHeader = 0x12C;
constexpr uint32_t kPlacements = 0x134;
constexpr int kMaxPlacements = 150;
constexpr uint32_t kPlacementSize = 16;
constexpr uint32_t kRomPlacementSize = 12;
constexpr uint32_t kPlacementData = 0xC;
// Head offsets (from record +4).
constexpr uint32_t kHeadGridW = 0x58;
constexpr uint32_t kHeadGridH = 0x59;
constexpr uint32_t kHeadLists = 0x5C;
// Descriptor table entries.
constexpr uint32_t kTableEntrySize = 8;
constexpr uint8_t kKindResident = 1;
// StageEntry and StageRecord.
constexpr uint32_t kEntryId = 0x0;
constexpr uint32_t kEntryCode = 0x4;  // u8
constexpr uint32_t kEntryX = 0x8;
constexpr uint32_t kEntryY = 0xC;
constexpr uint32_t kStagePending = 0x7C;  // s16
constexpr uint32_t kStageEntry = 0x80;
constexpr uint32_t kIdIgnoredBits = 0xFC00;
constexpr uint32_t kFile = 0x800B1090;
}  // namespace desc

}  // namespace game::stage_view

// The translated functions of these files.
