// Object draw records by draw type: per-type pools, the fill routines and
// the frame's draw-entry walk, with the draw-pool helpers they use.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::draw_records {

constexpr uint32_t kGameGlobals = 0x800F7EA0;
constexpr uint32_t kParity = 0xA80, kCurrentArrays = 0xA84, kWorkBuffer = 0x158;
constexpr uint32_t kPools = 0x800A6344, kPoolSize = 20, kPoolArray0 = 0xC, kPoolArray1 = 0x10;
constexpr int kPoolTypes = 7;
constexpr uint32_t kRoutineTable = 0x800A64A0, kType7Routine = 0x800A64BC, kKindTable = 0x800A64C0;
constexpr uint32_t kModeTable = 0x800A63D0;
constexpr uint32_t kEntries = 0x800FAB28, kEntriesWord = 0x800A8514, kEntryCountWord = 0x800A8518;
constexpr uint32_t kSlotPool = 0x800F5858, kSlotIndex = 0x800A6340, kSlotSize = 64;
constexpr int32_t kLastSlot = 151;
constexpr uint32_t kMagicValue = 0x19971110;
constexpr uint8_t kDrawType7 = 7;

// Record sizes by draw type.
constexpr uint32_t kRecordSize[kPoolTypes] = {56, 36, 88, 40, 20, 436, 20};

// Fatal stops: file name records and lines.
constexpr uint32_t kSlotFile = 0x800B0D00;
constexpr int32_t kSlotLine = 46;
constexpr uint32_t kWorkFile = 0x800B0D20;
constexpr int32_t kWorkLine = 670;
constexpr uint32_t kRangeFile = 0x800B0D30;
constexpr int32_t kRangeLine = 897;
constexpr uint32_t kMagicFile = 0x800B0D40;
constexpr int32_t kMagicLine = 1577;

constexpr uint32_t kWorkBufferRoutine = 0x800A6400;  // an adjustment that needs the work buffer
constexpr uint32_t kMemorySize = 0x80000318;

// Neighbours called at their console addresses.
constexpr uint32_t kObjectTransform = 0x8005DF6C;
constexpr uint32_t kClearInUse = 0x8005D91C, kSetUpType1 = 0x8005E278;
constexpr uint32_t kInitSprite2D = 0x80077E88;  // (record): a 2D draw record of kind 5
constexpr uint32_t kType0Records = 300;
constexpr uint32_t kInit2D = 0x8007BE70;  // (record, matrix slot, 0): a 2D draw record of kind 8

}  // namespace game::draw_records

