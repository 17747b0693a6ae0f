// Object utilities, the game's maths helpers and the screen projection of
// objects: the routines gameplay code calls on every frame.
//
// Routines of other subsystems that have a console address are reached
// through it (zadove_call_addr), as a jump to them would be: whichever
// translation is registered there runs, and nothing here depends on its
// file. Named library routines (sins, coss, Math_FFloorF) are called
// directly.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/fault.h"
#include "game/sections.h"
#include "zadove/translated.h"

namespace game::objutil {

// GameObject fields read and written here.
namespace obj {
constexpr uint32_t kId = 0x0C;
constexpr uint32_t kRunLevel = 0x10;  // u8
constexpr uint32_t kOverride = 0x14;
constexpr uint32_t kState = 0x20;
constexpr uint32_t kRemoval = 0x2C;
constexpr uint32_t kPlacedFlag = 0x31;  // u8
constexpr uint32_t kScreenX = 0x34;     // s32
constexpr uint32_t kScreenY = 0x38;     // s32
constexpr uint32_t kLocalX = 0x3C;
constexpr uint32_t kLocalY = 0x40;
constexpr uint32_t kLocalZ = 0x44;
constexpr uint32_t kScaleX = 0x6C;
constexpr uint32_t kScaleY = 0x70;
constexpr uint32_t kWorldX = 0x84;
constexpr uint32_t kWorldY = 0x88;
constexpr uint32_t kWorldZ = 0x8C;
constexpr uint32_t kPrevDepth = 0xB0;
constexpr uint32_t kProjScale = 0xB4;
constexpr uint32_t kMarginX = 0xB8;
constexpr uint32_t kMarginY = 0xBC;
constexpr uint32_t kViewHalfW = 0xC0;  // s16
constexpr uint32_t kViewHalfH = 0xC2;  // s16
constexpr uint32_t kVelocity = 0xC4;   // 3 floats
constexpr uint32_t kSavedVelocity = 0xD0;
constexpr uint32_t kMotionParamsA = 0xDC;  // 4 words
constexpr uint32_t kMotionParamsB = 0xEC;  // 5 words
constexpr uint32_t kMultX = 0x100;
constexpr uint32_t kMultY = 0x104;
constexpr uint32_t kMultZ = 0x108;
constexpr uint32_t kExtraX = 0x10C;
constexpr uint32_t kExtraY = 0x110;
constexpr uint32_t kLastStepX = 0x114;
constexpr uint32_t kMotion = 0x130;
constexpr uint32_t kPoseA = 0x134;
constexpr uint32_t kPose = 0x138;
constexpr uint32_t kWidth = 0x13C;   // s16
constexpr uint32_t kHeight = 0x13E;  // s16
constexpr uint32_t kSeqIndex = 0x14C;
constexpr uint32_t kSeqPrevIndex = 0x150;
constexpr uint32_t kSeqTicks = 0x154;
constexpr uint32_t kSeqDirection = 0x158;  // u8
constexpr uint32_t kSeqTable = 0x15C;
constexpr uint32_t kSeqStep = 0x160;
constexpr uint32_t kDrawType = 0x164;  // u8
constexpr uint32_t kKindProfile = 0x168;
constexpr uint32_t kDrawRecord = 0x16C;
constexpr uint32_t kProbeSet = 0x174;
constexpr uint32_t kParent = 0x180;
constexpr uint32_t kHolder = 0x1D8;
constexpr uint32_t kHolderValue = 0x1DC;
constexpr uint32_t kSeenOnScreen = 0x1E8;  // u8
}  // namespace obj

// Globals.
constexpr uint32_t kViewRecordPtr = 0x800F8294;
constexpr uint32_t kCameraRecordPtr = 0x800F8318;
constexpr uint32_t kFreezeLevel = 0x800F7EA5;  // u8
constexpr uint32_t kNoCacheMode = 0x800F7EA3;  // u8, 1 forbids the projection cache
constexpr uint32_t kFrameClock = 0x800F7F78;
constexpr uint32_t kPlayerKind = 0x4001;


}  // namespace game::objutil

// Screen position and screen-bound tests.

// Object routine calls, motion and frame sequences.

// Back-references, off-screen removal and stage triggers.

// Checked fill and copy, counters and small utilities.

// Random numbers, scalar and angle maths.

// Box tests, curves and matrix helpers.
