// Background loads of the audio driver: item loads in pieces, sample
// preloads and the loads a sequence script asks for.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::audio::loads {

constexpr uint32_t kState = 0x800B4D10;  // AudioDriverState

// AudioDriverState fields read or written here.
constexpr uint32_t kPreloads = 0x380;        // 120 SamplePreload records
constexpr uint32_t kPreloadCount = 0xD84;    // s32
constexpr uint32_t kAsyncLoads = 0xD88;      // 16 AsyncLoad records
constexpr uint32_t kScriptNext = 0x12C8;     // s32, 0 or 1
constexpr uint32_t kScriptLoads = 0x12CC;    // 2 ScriptLoad records
constexpr uint32_t kPreloadQueue = 0x13CC;   // OSMesgQueue, 8 slots
constexpr uint32_t kTables = 0x1D64;         // u32 table address per kind
constexpr uint32_t kBankInfo = 0x1D78;       // u32 address of BankInfo array
constexpr uint32_t kStopTimer = 0x1E9C;      // s32
constexpr uint32_t kSampleBankStatus = 0x2950;
constexpr uint32_t kBankStatus = 0x2996;
constexpr uint32_t kSeqStatus = 0x29DC;

constexpr int kNumAsyncLoads = 16;
constexpr int kNumPreloads = 120;

// AsyncLoad (84 bytes).
namespace al {
constexpr uint32_t kSize = 0x54;
constexpr uint32_t kInUse = 0x00, kCountdown = 0x01, kMedium = 0x02, kRamStart = 0x04, kDevNext = 0x08,
                   kRamNext = 0x0C, kBytesLeft = 0x10, kPieceSize = 0x14, kMessage = 0x18, kQueue = 0x1C,
                   kReplyQueue = 0x20, kReplySlot = 0x38, kIoMesg = 0x3C;
}  // namespace al

// SamplePreload (20 bytes).
namespace pl {
constexpr uint32_t kSize = 20;
constexpr uint32_t kCheck = 0x0, kSample = 0x4, kDest = 0x8, kMessage = 0xC, kState = 0x10;
}  // namespace pl

// ScriptLoad (96 bytes).
namespace sl {
constexpr uint32_t kSize = 0x60;
constexpr uint32_t kMedium = 0x00, kId = 0x01, kIndex = 0x02, kDevNext = 0x04, kRamNext = 0x08, kRamStart = 0x0C,
                   kState = 0x10, kBytesLeft = 0x14, kStatusByte = 0x18, kSampleCopy = 0x1C,
                   kSampleDev = 0x20, kReplyQueue = 0x2C, kReplySlot = 0x44, kIoMesg = 0x48;
constexpr int32_t kIdle = 0, kRequested = 1, kRunning = 2, kDone = 3;
constexpr int32_t kPiece = 1024;
}  // namespace sl

// Sample record word 0: size in bits 0-23, medium in 26-27, codec in 28-31.
namespace sample {
constexpr uint32_t kSizeMask = 0x00FFFFFF;
constexpr int kMediumShift = 26;
constexpr uint32_t kMediumMask = 3u << kMediumShift;
constexpr int kCodecShift = 28;
constexpr uint32_t kAddress = 0x4;
}  // namespace sample

// Label texts of the piece requests (game data).
constexpr uint32_t kItemPieceLabel = 0x80098340;
constexpr uint32_t kScriptPieceLabel = 0x8009825C;

// Neighbours of other groups, called by address.
namespace neighbour {
constexpr uint32_t kFindLoaded = 0x800073F8;
constexpr uint32_t kPlaceResident = 0x80005698;
constexpr uint32_t kCacheAlloc = 0x80003A5C;
constexpr uint32_t kSampleBankAvailable = 0x80007014;
constexpr uint32_t kDmaRequest = 0x800077AC;
constexpr uint32_t kInvalidate = 0x8000AC90;
constexpr uint32_t kRelocateBank = 0x80008C3C;
constexpr uint32_t kSampleCacheEntry = 0x8000571C;
constexpr uint32_t kInstrument = 0x8000B808;
constexpr uint32_t kDrum = 0x8000B8DC;
}  // namespace neighbour

}  // namespace game::audio::loads

