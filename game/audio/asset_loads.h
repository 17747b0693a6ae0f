// Asset caches, asset tables and the synchronous load path of the audio
// driver: record layouts inside the driver state block and the routines.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "game/sections.h"
#include "zadove/translated.h"

namespace game::audio::a2 {

using game::main_offset;

// The driver's state block and the fields these routines touch.
constexpr uint32_t kState = 0x800B4D10;
constexpr uint32_t kPlayerCount = kState + 0x1D90;  // s16
constexpr uint32_t kNoteCount = kState + 0x1DAC;    // s32
constexpr uint32_t kNotesPtr = kState + 0x2A2C;     // u32 address of the note array
constexpr uint32_t kPlayers = kState + 0x2A30;
constexpr uint32_t kPlayerSize = 0x160;
constexpr uint32_t kNoteSize = 208;

// Table kinds and cache kinds as the loader passes them.
enum TableKind : int32_t { kSequences = 0, kBanks = 1, kSampleBanks = 2 };
enum CacheKind : int32_t { kTemporary = 0, kPersistent = 1, kEither = 2, kResident = 3 };

// Load status bytes, one per item id.
constexpr uint32_t kSampleBankStatus = kState + 0x2950;
constexpr uint32_t kBankStatus = kState + 0x2996;
constexpr uint32_t kSequenceStatus = kState + 0x29DC;
constexpr uint32_t kStatusItems = 70;
enum LoadStatus : uint8_t {
    kNotLoaded = 0,
    kLoading = 1,
    kLoaded = 2,
    kEvictable = 3,
    kEvictableWhenSilent = 4,
    kResidentStatus = 5,
};

// AudioPool record.
namespace pool {
constexpr uint32_t kStart = 0x0, kCur = 0x4, kSize = 0x8, kCount = 0xC;
}

// AudioCache record (272 bytes) and its 12-byte entries.
namespace cache {
constexpr uint32_t kSequenceCache = kState + 0x1F38;
constexpr uint32_t kBankCache = kState + 0x2048;
constexpr uint32_t kSampleBankCache = kState + 0x2158;
constexpr uint32_t kPersistentCount = 0x00;
constexpr uint32_t kPersistentPool = 0x04;
constexpr uint32_t kPersistentEntries = 0x14;
constexpr int32_t kMaxPersistent = 16;
constexpr uint32_t kTemporary = 0xD4;  // the temporary half, relative to the cache
// Inside the temporary half.
constexpr uint32_t kNextSide = 0x00;
constexpr uint32_t kTempPool = 0x04;
constexpr uint32_t kSide0 = 0x14;
constexpr uint32_t kSide1 = 0x20;
}  // namespace cache

namespace entry {
constexpr uint32_t kAddr = 0x0, kSize = 0x4, kKind = 0x8, kId = 0xA;
constexpr uint32_t kStride = 12;
}  // namespace entry

// The resident cache: a pool whose allocation count is the entry count.
namespace resident {
constexpr uint32_t kPool = kState + 0x2268;
constexpr uint32_t kEntries = kState + 0x2278;
constexpr int32_t kMax = 32;
}  // namespace resident

// Neighbours called by address.
constexpr uint32_t kPoolAlloc = 0x80003698;      // a0 = pool, a1 = size
constexpr uint32_t kDiscardBank = 0x8000344C;    // a0 = bank id
constexpr uint32_t kDisablePlayer = 0x8000DAE8;  // a0 = player

// MusicPlayer and note fields read here.
constexpr uint32_t kPlayerFlags = 0x00;  // word, bit 31 enabled
constexpr uint32_t kPlayerSeqId = 0x04;  // u8
constexpr uint32_t kPlayerBank = 0x05;   // u8
constexpr uint32_t kNoteBank = 0x33;     // u8
constexpr uint32_t kNoteSynth = 0xB0;    // word, bit 31 enabled

// Asset tables and the synchronous load path.
constexpr uint32_t kSequenceTablePtr = kState + 0x1D64;
constexpr uint32_t kBankTablePtr = kState + 0x1D68;
constexpr uint32_t kSampleBankTablePtr = kState + 0x1D6C;
constexpr uint32_t kSeqBankMapPtr = kState + 0x1D70;
constexpr uint32_t kBankInfoPtr = kState + 0x1D78;
constexpr uint32_t kCartHandlePtr = kState + 0x138C;
constexpr uint32_t kDriveHandlePtr = kState + 0x1390;
constexpr uint32_t kCopyQueue = kState + 0x1B1C;
constexpr uint32_t kCopyIoMesg = kState + 0x1B38;
constexpr uint32_t kStopTimer = kState + 0x1E9C;  // s32
constexpr int32_t kStopTimerNoTransfers = 16;
constexpr uint32_t kDmaRoutineWord = 0x80097E70;
constexpr uint32_t kSecondHookWord = 0x80097E74;
constexpr uint32_t kCopyLabel = 0x80097FE4;
constexpr uint32_t kCopyRestLabel = 0x80097FF0;
constexpr uint32_t kCopyPiece = 1024;
constexpr uint32_t kNoItem = 0xFF;

namespace table {
constexpr uint32_t kCount = 0x0;         // s16
constexpr uint32_t kMediumParam = 0x2;   // s16
constexpr uint32_t kRomBase = 0x4;
constexpr uint32_t kEntries = 0x10;
constexpr uint32_t kEntrySize = 0x10;
constexpr uint32_t kAddr = 0x0, kSize = 0x4, kMedium = 0x8, kPolicy = 0x9;
}  // namespace table

enum Medium : int32_t { kMediumNone = 1, kMediumCart = 2, kMediumDrive = 3 };
enum Policy : int32_t { kPolicyResident = 0, kPolicyPersistent = 1, kPolicyTemporary = 2, kPolicyEither = 3,
                        kPolicyNotCopied = 4 };

namespace bank_info {
constexpr uint32_t kSize = 12;
constexpr uint32_t kSampleBank1 = 0x2, kSampleBank2 = 0x3;
}

// The I/O message of one transfer and the handle field it touches.
namespace io {
constexpr uint32_t kPriority = 0x2, kQueue = 0x4, kRam = 0x8, kDevice = 0xC, kSize = 0x10;
constexpr uint32_t kHandleXferMode = 0x14;
}

// Sample record word +0 and its data address.
namespace sample {
constexpr uint32_t kSizeMask = 0x00FFFFFF;
constexpr uint32_t kRelocated = 1u << 24;
constexpr uint32_t kMediumShift = 26;
constexpr uint32_t kMediumMask = 3u << kMediumShift;
constexpr uint32_t kData = 0x4;
}

// Instrument and drum fields whose samples are loaded singly.
constexpr uint32_t kInstLowKey = 0x1, kInstHighKey = 0x2;
constexpr uint32_t kInstLowSound = 0x8, kInstMidSound = 0x10, kInstHighSound = 0x18;
constexpr uint32_t kDrumSound = 0x4;
constexpr uint8_t kNoHighKey = 0x7F;
constexpr int32_t kDrumSelector = 0x7F;

// MusicPlayer fields set when a sequence starts.
constexpr uint32_t kPlayerSeqData = 0x18, kPlayerScriptPos = 0x74, kPlayerSkipByte = 0x8C, kPlayerDelay = 0x10,
                   kPlayerStartValue = 0xD8;

// More neighbours called by address.
constexpr uint32_t kInvalidateDcache = 0x8000AC90;  // a0 = address, a1 = size
constexpr uint32_t kRelocateBank = 0x80008C3C;      // a0 = id, a1 = address, a2 = record, a3 = 0
constexpr uint32_t kSampleCacheAlloc = 0x8000576C;  // size, bank, device address, medium
constexpr uint32_t kAsyncLoad = 0x800078B4;         // kind, id, pieces, data, queue
constexpr uint32_t kGetInstrument = 0x8000B808;     // bank, index
constexpr uint32_t kGetDrum = 0x8000B8DC;           // bank, index
constexpr uint32_t kResetPlayer = 0x80010230;       // player
constexpr uint32_t kSkipAhead = 0x800101E0;         // player

}  // namespace game::audio::a2



