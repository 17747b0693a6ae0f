// Bank relocation: a bank's internal offsets turned into addresses once it
// is in memory, and the copying of its preload samples into the sample cache.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::audio::reloc {

constexpr uint32_t kState = 0x800B4D10;  // AudioDriverState

// AudioDriverState fields read or written here.
constexpr uint32_t kPreloadList = kState + 0x180;        // u32 sample record addresses
constexpr uint32_t kPreloadListCount = kState + 0xD80;   // s32
constexpr uint32_t kPreloads = kState + 0x380;           // SamplePreload records
constexpr uint32_t kPreloadCount = kState + 0xD84;       // s32
constexpr uint32_t kPreloadQueue = kState + 0x13CC;
constexpr uint32_t kSampleBankTablePtr = kState + 0x1D6C;
constexpr uint32_t kBankInfoPtr = kState + 0x1D78;
constexpr uint32_t kResidentCount = kState + 0x2268 + 0xC;  // resident pool's allocation count
constexpr uint32_t kResidentEntries = kState + 0x2278;
constexpr int32_t kMaxResident = 32;
constexpr int32_t kMaxPreloads = 120;
constexpr int32_t kMaxInstruments = 127;

namespace resident {
constexpr uint32_t kStride = 12, kKind = 0x8, kId = 0xA;  // kind and id s16
}
constexpr int16_t kBankKind = 1;
constexpr int32_t kSampleBankKind = 2;

namespace bank_info {
constexpr uint32_t kSize = 12;
constexpr uint32_t kInstrumentCount = 0x0, kDrumCount = 0x1, kSampleBank1 = 0x2, kSampleBank2 = 0x3,
                   kInstruments = 0x4, kDrums = 0x8;
}
constexpr uint32_t kNoItem = 0xFF;

namespace table {
constexpr uint32_t kMediumParam = 0x2, kEntries = 0x10, kEntrySize = 0x10, kMedium = 0x8;
}

// Relocation record (24 bytes).
namespace rr {
constexpr uint32_t kSize = 0x18;
constexpr uint32_t kId1 = 0x0, kId2 = 0x4, kAddr1 = 0x8, kAddr2 = 0xC, kMedium1 = 0x10, kMedium2 = 0x14;
}

namespace inst {
constexpr uint32_t kRelocated = 0x0, kLowKey = 0x1, kHighKey = 0x2, kEnvelope = 0x4, kLowSound = 0x8,
                   kMidSound = 0x10, kHighSound = 0x18;
constexpr uint8_t kNoHighKey = 0x7F;
}
namespace drum {
constexpr uint32_t kRelocated = 0x2, kSound = 0x4, kEnvelope = 0xC;
}

// Sample record: word +0 bit fields, then data, loop and codebook words.
namespace sample {
constexpr uint32_t kSizeMask = 0x00FFFFFF;
constexpr uint32_t kRelocated = 1u << 24;
constexpr uint32_t kPreload = 1u << 25;
constexpr int kMediumShift = 26;
constexpr uint32_t kMediumMask = 3u << kMediumShift;
constexpr uint32_t kData = 0x4, kLoop = 0x8, kCodebook = 0xC;
}
constexpr uint32_t kAddressFloor = 0x80000000;

// SamplePreload (20 bytes).
namespace pl {
constexpr uint32_t kSize = 20;
constexpr uint32_t kCheck = 0x0, kSample = 0x4, kDest = 0x8, kMessage = 0xC, kState = 0x10;
}

constexpr int32_t kMediumNone = 1;  // copied through the medium-1 routine

// Neighbours of other groups, called by address.
namespace neighbour {
constexpr uint32_t kSampleCacheAlloc = 0x8000576C;  // size, bank id, device address, medium
constexpr uint32_t kSampleCacheEntry = 0x8000571C;  // size, bank id, device address, medium
}

}  // namespace game::audio::reloc

