// Object start-up helpers, the built-in display kinds, the state tables
// with their step helpers and the table-driven built-in kinds of the main
// section. Field offsets and game-data addresses they share.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "boot/math_library.h"
#include "zadove/translated.h"

namespace game::boot::kinds {

// GameObject fields.
namespace obj {
constexpr uint32_t kKindCode = 0x0C;  // u16
constexpr uint32_t kId = 0x0C;        // u32: kind << 16 | class << 10 | instance
constexpr uint32_t kMode = 0x18;      // u8
constexpr uint32_t kRoutine = 0x20;
constexpr uint32_t kSubState = 0x30;  // u8
constexpr uint32_t kScreenX = 0x34;   // s32
constexpr uint32_t kScreenY = 0x38;   // s32
constexpr uint32_t kLocalPos = 0x3C;  // f32 x, y, z
constexpr uint32_t kLocalZ = 0x44;
constexpr uint32_t kSizeX = 0x6C;
constexpr uint32_t kSizeY = 0x70;
constexpr uint32_t kWorldPos = 0x84;
constexpr uint32_t kWorldZ = 0x8C;
constexpr uint32_t kSideRef = 0xA8;   // f32 compared with world x
constexpr uint32_t kSpeed = 0xC4;     // f32 x, y, z
constexpr uint32_t kSpeedY = 0xC8;
constexpr uint32_t kMotionIndex = 0x12C;
constexpr uint32_t kMotionRoutine = 0x130;
constexpr uint32_t kStateEntryIndex = 0x134;
constexpr uint32_t kFrameId = 0x144;  // u16
constexpr uint32_t kStepIndex = 0x14C;
constexpr uint32_t kStateEntry = 0x15C;
constexpr uint32_t kStepRoutine = 0x160;
constexpr uint32_t kHidden = 0x165;  // u8
constexpr uint32_t kGfx = 0x16C;
constexpr uint32_t kProbeSet = 0x174;
constexpr uint32_t kParent = 0x180;
constexpr uint32_t kCounter = 0x1E0;  // s32, per-kind use
constexpr uint32_t kWork = 0x1F4;
constexpr uint8_t kModeRunning = 1;
}  // namespace obj

// ObjGfx fields.
namespace gfx {
constexpr uint32_t kRecord = 0x00;
constexpr uint32_t kFields = 0x24;  // u8: two 4-bit fields
}  // namespace gfx

// ObjProbeSet, its header and ProbeEntry.
namespace probe {
constexpr uint32_t kHeader = 0x00;
constexpr uint32_t kCarrier = 0x04;
constexpr uint32_t kWantList0 = 0x10;  // header s16
constexpr uint32_t kWantList1 = 0x12;  // header s16
constexpr uint32_t kContact = 0x28;    // header word
constexpr uint32_t kEntries = 0x40;    // header word: ProbeEntry array
constexpr uint32_t kPushOutValid = 0x14;  // ProbeEntry u8
}  // namespace probe

// ObjStateEntry fields.
namespace state {
constexpr uint32_t kStart = 0x08;
constexpr uint32_t kFrames = 0x0C;  // u16 frame ids by step index
constexpr uint32_t kEntrySize = 20;
constexpr uint32_t kMotionSize = 44;
}  // namespace state

// CameraRecord and ViewRecord fields.
constexpr uint32_t kCameraRecordPtr = 0x800F8318;
constexpr uint32_t kCamFollowAlways = 0xA8;  // u8
constexpr uint32_t kCamMoveA = 0xAC;
constexpr uint32_t kCamMoveB = 0xB0;
constexpr uint32_t kViewRecordPtr = 0x800F8294;
constexpr uint32_t kViewTanHalfFov = 0x04;
constexpr uint32_t kViewEyeZ = 0x10;
constexpr float kBackStepNumerator = 120.0f;

// Current StageDesc and its start position.
constexpr uint32_t kStageDescPtr = 0x800F843C;
constexpr uint32_t kStageStartX = 0x11C;
constexpr uint32_t kStageStartY = 0x120;

constexpr uint32_t kObjSetChanged = 0x800D8150;  // u8

// Input record the frame reads (GameGlobals +8) and its new presses.
constexpr uint32_t kPadStatePtr = 0x800F7EA8;
constexpr uint32_t kPadPressed = 0x0C;  // u16
constexpr uint16_t kStampButton = 0x8000;

// Stamping kind's cursors and entry data.
constexpr uint32_t kStampColumn = 0x800A7E40;  // s16
constexpr uint32_t kStampRow = 0x800A7E44;     // s16
constexpr uint32_t kStampData = 0x800A7E38;
constexpr int16_t kStampStep = 32;
constexpr int16_t kStampFirstColumn = 16;
constexpr int kStampColumnsPerRow = 9;
constexpr int32_t kStampLimit = 255;

// State tables (set A, set B).
constexpr uint32_t kMotionTableB = 0x800A7F4C;
constexpr uint32_t kEntryTableB = 0x800A7F5C;
constexpr uint32_t kMotionTableA = 0x800A7F6C;
constexpr uint32_t kEntryTableA = 0x800A7F88;
constexpr uint32_t kRoutineTableA = 0x800A7FA4;
constexpr uint32_t kRoutineTableB = 0x800A7FDC;
constexpr uint32_t kRoutineRowA = 28;
constexpr uint32_t kRoutineRowB = 16;

// Constants of the main section's data.
constexpr uint32_t kLandingSpeed = 0x800B1180;  // f32
constexpr uint32_t kEffectDepth = 0x800B1184;   // f32
constexpr uint32_t kCollectSpeed = 0x800B1188;  // f32
constexpr uint32_t kFallSpeed = 0x800B118C;     // f32
constexpr uint32_t kKindGfxRecord = 0x800A7EF8;

// ServiceRegistry: the ObjList at the word 0x800F8908; slots hold routines.
constexpr uint32_t kServiceRegistryPtr = 0x800F8908;
constexpr uint32_t kListSlots = 0x10;
constexpr uint32_t kEffectSlot = 4;
constexpr uint32_t kPlaceSlot = 5;

// GameGlobals words.
constexpr uint32_t kSpawnHook4070 = 0x800F8E18;
constexpr uint32_t kTimedSoundCountdown = 0x800F9388;
constexpr uint32_t kSwitchWord = 0x800F8944;
constexpr uint32_t kCollectedCount = 0x800F895C;

// Kind codes.
constexpr uint16_t kKindPickupTile = 0x406F;
constexpr uint16_t kKindSpawned = 0x4070;
constexpr uint16_t kKindTimedSwitch = 0x466B;
constexpr uint16_t kKindSwitchFalls = 0x473C;
constexpr uint16_t kKindSwitchStill = 0x473D;
constexpr uint16_t kKindPlayer = 0x4001;
constexpr uint16_t kKindHolder = 0x4002;
constexpr uint16_t kKindCarrier = 0x4040;
constexpr uint8_t kHolderContactMode = 104;
constexpr uint32_t kSpawnIdBase = 0x40702000;
constexpr uint32_t kNoFreeInstance = 1023;
constexpr uint32_t kCarrierWorkSlot = 0x1C;
constexpr uint32_t kPlaceCode = 0x4008;
constexpr uint32_t kCollectSound = 40;
constexpr float kFallStartSpeed = -4.0f;

// Routines of this group reached through console addresses.
constexpr uint32_t kFollower = 0x8006E344;
constexpr uint32_t kFullStep = 0x8006E2E0;
constexpr uint32_t kDefaultMotion = 0x800483B8;
constexpr uint32_t kContactRoutine = 0x8006EDF4;
constexpr uint32_t kSpawner = 0x8006F0DC;
constexpr uint32_t kTableKindInit = 0x8006F178;
constexpr uint32_t kTileWrite = 0x8006F36C;

// Neighbours of other subsystems, by console address.
namespace neighbour {
constexpr uint32_t kGfxUpdate = 0x80050048;  // (gfx, x, y, z, scale x, scale y)
constexpr uint32_t kGfxStep = 0x800504D0;    // (gfx, move a, move b)
constexpr uint32_t kGfxAddEntry = 0x80050258;  // (gfx, x, y, a, b, data)
constexpr uint32_t kProbeStep = 0x80049D74;  // (object, probe set)
constexpr uint32_t kProbeTest = 0x8004D150;  // (object, probe, callback, argument)
constexpr uint32_t kProbePush = 0x8004D618;  // (object, probe, callback)
constexpr uint32_t kSideCallbackRight = 0x8004D06C;
constexpr uint32_t kSidePushRight = 0x8004D56C;
constexpr uint32_t kSideCallbackLeft = 0x8004CF88;
constexpr uint32_t kSidePushLeft = 0x8004D4C0;
constexpr uint32_t kFloorCallback = 0x8004CEF8;
constexpr uint32_t kIdle = 0x80065284;
constexpr uint32_t kMarkTile = 0x80053690;   // (unused, object, unused) -> 1 / 0
constexpr uint32_t kSoundRequest = 0x80067818;  // (sound id, argument record)
constexpr uint32_t kPanX = 0x80067E78;          // (x) -> argument record
constexpr uint32_t kPanXY = 0x80067BBC;         // (x, y) -> argument record
}  // namespace neighbour

inline float f32_at(uint8_t* rdram, uint32_t addr) { return zadove_bits_to_float(rd<uint32_t>(rdram, addr)); }
inline void set_f32(uint8_t* rdram, uint32_t addr, float v) { wr<uint32_t>(rdram, addr, zadove_float_to_bits(v)); }

inline uint32_t camera(uint8_t* rdram) { return rd<uint32_t>(rdram, kCameraRecordPtr); }

// Screen scale of a depth: the back-step distance over the distance from
// the eye to the floored depth plus that back-step.
inline float depth_scale(uint8_t* rdram, zadove_context* ctx, float z) {
    const uint32_t view = rd<uint32_t>(rdram, kViewRecordPtr);
    const float d0 = kBackStepNumerator / f32_at(rdram, view + kViewTanHalfFov);
    const float floored = game::call_f<Math_FFloorF>(rdram, ctx, z);
    return d0 / (floored - f32_at(rdram, view + kViewEyeZ) + d0);
}

// Sets the high 4-bit field of the display record's byte +0x24 to 1, then
// the low one: byte 0x11 whatever it held.
inline void set_gfx_fields(uint8_t* rdram, uint32_t gfx) {
    const uint32_t at = gfx + gfx::kFields;
    wr<uint8_t>(rdram, at, (rd<uint8_t>(rdram, at) & 0x0F) | 0x10);
    wr<uint8_t>(rdram, at, (rd<uint8_t>(rdram, at) & 0xF0) | 0x01);
}


// A routine the current stage installed in the service registry.
inline uint32_t service_routine(uint8_t* rdram, uint32_t slot) {
    const uint32_t list = rd<uint32_t>(rdram, kServiceRegistryPtr);
    return rd<uint32_t>(rdram, rd<uint32_t>(rdram, list + kListSlots) + 4 * slot);
}

}  // namespace game::boot::kinds


// Start-up helpers.

// Built-in display kinds.

// State tables and step helpers.

// Table-driven kinds.
