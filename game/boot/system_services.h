// System services of the game's boot: the DMA manager with the ROM file
// decompressor, the overlay loader, the EEPROM manager, save data,
// resource loading and the video mode record.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/os.h"
#include "game/sections.h"
#include "zadove/translated.h"


// DMA manager.

// Overlay loader.

// EEPROM manager.

// Save data.

// Resource loading.

// Video mode.


namespace game::boot {

using game::main_offset;

constexpr uint32_t kMesgBlock = 1;
constexpr uint32_t kMesgNoBlock = 0;
constexpr uint32_t kMesgQueueSize = 24;
constexpr uint32_t kPiRead = 0;

// The thread entries are reached only through osCreateThread, which needs
// a console address for them; these are the addresses the port gives them.
constexpr uint32_t kDmaMgrThreadEntryAddr = kNamedEntryBase + 0x100;
constexpr uint32_t kEepMgrThreadEntryAddr = kNamedEntryBase + 0x110;

// Neighbours reached by console address.
constexpr uint32_t kHeapAllocBack = 0x80064DD0;
constexpr uint32_t kHeapAllocFront = 0x80064D1C;
constexpr uint32_t kHeapFree = 0x80064E84;
constexpr uint32_t kStackCheckInit = 0;  // called by name

namespace dma {
constexpr uint32_t kPiQueue = 0x8010ED10;
constexpr uint32_t kPiSlots = 0x8010ED28;
constexpr uint32_t kRequestQueue = 0x8010ED50;
constexpr uint32_t kRequestSlots = 0x8010ED68;
constexpr uint32_t kQueueSlots = 10;
constexpr uint32_t kThread = 0x8010E840;
constexpr int32_t kThreadId = 18;
constexpr int32_t kThreadPriority = 18;
constexpr uint32_t kStackBottom = 0x8010E9F0;
constexpr uint32_t kStackTop = 0x8010ECF0;
constexpr uint32_t kStackCheckEntry = 0x8010ECF0;
constexpr uint32_t kStackMinFree = 256;
constexpr uint32_t kName = 0x800B2E98;
constexpr uint32_t kPieceSize = 4096;
constexpr uint32_t kCmprMagic = 0x434D5052;
constexpr uint32_t kHeaderSize = 16;
// DmaRequest
constexpr uint32_t kVrom = 0x00;
constexpr uint32_t kDest = 0x04;
constexpr uint32_t kSize = 0x08;
constexpr uint32_t kWork = 0x0C;
constexpr uint32_t kHeaderPhase = 0x10;  // u8
constexpr uint32_t kCompressed = 0x11;   // u8
constexpr uint32_t kCurVrom = 0x14;
constexpr uint32_t kCurAddr = 0x18;
constexpr uint32_t kCurLen = 0x1C;
constexpr uint32_t kIoMesg = 0x20;
constexpr uint32_t kPriority = 0x38;
constexpr uint32_t kNotifyQueue = 0x3C;
constexpr uint32_t kNotifyMesg = 0x40;
constexpr uint32_t kRequestSize = 68;
}  // namespace dma

namespace eep {
// EepMgr
constexpr uint32_t kRequestSlots = 0x000;
constexpr uint32_t kReplySlot = 0x010;
constexpr uint32_t kRequestQueue = 0x014;
constexpr uint32_t kReplyQueue = 0x02C;
constexpr uint32_t kSerialQueue = 0x044;
constexpr uint32_t kRequest = 0x048;  // EepRequest: +0 s16 kind, +4 buffer
constexpr uint32_t kRequestBuffer = 0x04C;
constexpr uint32_t kThread = 0x068;
constexpr uint32_t kOwner = 0x218;
constexpr uint32_t kType = 0x21C;         // u8
constexpr uint32_t kBlockCount = 0x21E;   // u16
constexpr uint32_t kShadow = 0x220;
constexpr uint32_t kShadowValid = 0x224;  // u8
constexpr uint32_t kBusy = 0x225;         // u8
constexpr uint32_t kRecordSize = 552;
constexpr uint32_t kRequestQueueSlots = 4;
constexpr uint32_t kBlockCountTable = 0x800A9A24;  // u16 per type
constexpr uint32_t kClockRate = 0x800AAC40;        // u64 ticks per second
constexpr uint32_t kSerialLockTake = 0x8007CDA0;
constexpr uint32_t kSerialLockRelease = 0x8007CDCC;
constexpr uint32_t kBlockSize = 8;
constexpr int16_t kKindFree = 0;
constexpr int16_t kKindStop = 4;
constexpr int16_t kKindRead = 8;
constexpr int16_t kKindWrite = 9;
constexpr uint8_t kBusyReading = 1;
constexpr uint8_t kBusyWriting = 2;
constexpr uint64_t kWriteSettleMs = 15;
}  // namespace eep

namespace save {
constexpr uint32_t kArea = 0x800F8E58;  // GameGlobals +0xFB8
constexpr uint32_t kAreaSize = 1024;
constexpr uint32_t kSoundOptionByte = 0x800F8E58;
constexpr uint32_t kProgressFlags = 0x800F8E5C;
constexpr uint32_t kSingleTable = 0x800F8E62;
constexpr uint32_t kTwoLevelTable = 0x800F8E8A;
constexpr uint32_t kRecordStride = 8;
constexpr uint32_t kRowStride = 40;
constexpr uint32_t kRecordElements = 6;
constexpr uint32_t kSecondFlags = 0x800F9254;
constexpr uint32_t kPieceTable = 0x800A6F1C;
constexpr uint32_t kPieceTableEnd = 0x800A6F58;
constexpr uint32_t kPieceEntrySize = 12;
constexpr uint32_t kDefaultImage = 0x800A6F58;
constexpr uint32_t kSoundOptionTable = 0x800A6F10;
constexpr uint32_t kImage = 0x800F97F8;
constexpr uint32_t kCopyB = 0x800F9BF8;
constexpr uint32_t kCopySize = 1024;
constexpr uint32_t kImageSize = 2048;
constexpr uint32_t kPayloadSize = 1018;
constexpr uint32_t kChecksumOff = 0x3FA;
constexpr uint32_t kMagicOff = 0x3FC;
constexpr uint32_t kMagic = 0x81317531;
constexpr uint32_t kEepMgr = 0x800F95D0;
constexpr uint32_t kPadMgr = 0x8010DF40;
constexpr uint32_t kEepType = 2;
constexpr uint32_t kStackBottom = 0x800F9FF8;
constexpr uint32_t kStackTop = 0x800FA2F8;
constexpr uint32_t kShadow = 0x800FA2F8;
constexpr uint32_t kStackCheckEntry = 0x800FAB00;
constexpr uint32_t kStackMinFree = 256;
constexpr uint32_t kName = 0x800B0EC4;
constexpr int32_t kThreadId = 20;
constexpr int32_t kThreadPriority = 16;
constexpr uint32_t kSoundModeWrapper = 0x800679D0;
constexpr uint32_t kFill16 = 0x80065728;
constexpr uint32_t kCopyHalves = 0x80065528;
constexpr uint32_t kCopyBytes = 0x800655F4;
}  // namespace save

}  // namespace game::boot
