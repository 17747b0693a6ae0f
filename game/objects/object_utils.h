// Object utilities, the game's maths helpers and the screen projection of
// objects: the routines gameplay code calls on every frame.
//
// Routines of other subsystems that have a console address are reached
// through it (zadove_call_addr), as a jump to them would be: whichever
// translation is registered there runs, and nothing here depends on its
// file. Named library routines (sins, coss, Math_FFloorF) are called
// directly.
#pragma once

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
ZADOVE_FUNC void func_800470F4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80047128(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800471A0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800471D8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004733C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004742C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80047488(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800474B0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800474D8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80047534(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80047590(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800475EC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048214(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800485B8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048EFC(uint8_t* rdram, zadove_context* ctx);

// Object routine calls, motion and frame sequences.
ZADOVE_FUNC void func_80048320(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048348(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048378(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800483B8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048490(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800484EC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048548(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048680(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048690(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800486F4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004870C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048720(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048780(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800487A4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004884C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048874(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800488F8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004894C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800489BC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800489D0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048A30(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048A84(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048AE0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048B24(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048B5C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048BA0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048EDC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048F84(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800490A8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800490D8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049110(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049148(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049180(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800491B8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004921C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004924C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049830(uint8_t* rdram, zadove_context* ctx);

// Back-references, off-screen removal and stage triggers.
ZADOVE_FUNC void func_80048BD8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048BE8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048C00(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048C18(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048C2C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048C64(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048CA4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048CC0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048CF8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048D4C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048D74(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048DE8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048E0C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048E30(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80048E9C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800492C0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049318(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004937C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800493B8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800493F4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004941C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049470(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800494C4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049524(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800495AC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800495D4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049624(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049674(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800496D4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80049724(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8004977C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800497D4(uint8_t* rdram, zadove_context* ctx);

// Checked fill and copy, counters and small utilities.
ZADOVE_FUNC void func_80065528(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800655F4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065728(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800657CC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800654B4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800656BC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065490(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065474(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800652B4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065200(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800651B0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8006528C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065284(uint8_t* rdram, zadove_context* ctx);

// Random numbers, scalar and angle maths.
ZADOVE_FUNC void func_800653CC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800653D8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065408(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065414(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8006586C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800658D8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8006593C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065954(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065368(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065388(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065ABC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065308(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800659EC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066DE4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066E88(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066FA0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066F2C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80067114(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066894(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80067170(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065A54(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065984(uint8_t* rdram, zadove_context* ctx);

// Box tests, curves and matrix helpers.
ZADOVE_FUNC void func_80065BC8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065C44(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065CD4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065AEC(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065B50(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065DE4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065E4C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066AD8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800667D4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800664B0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800669C0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066A4C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8006692C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8006671C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066D08(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800663F4(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066428(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066448(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066468(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_800662B8(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065F30(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80065FD0(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_8006607C(uint8_t* rdram, zadove_context* ctx);
ZADOVE_FUNC void func_80066190(uint8_t* rdram, zadove_context* ctx);
