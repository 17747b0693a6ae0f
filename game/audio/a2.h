// Asset caches, asset tables and the synchronous load path of the audio
// driver: record layouts inside the driver state block and the routines.
#pragma once

#include <cstdint>

#include "game/sections.h"
#include "zadove/translated.h"

namespace game::audio::a2 {

constexpr uint32_t main_offset(uint32_t addr) { return addr - game::kMainRam; }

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

}  // namespace game::audio::a2

extern "C" {
void func_80003530(uint8_t* rdram, zadove_context* ctx);
void func_80003718(uint8_t* rdram, zadove_context* ctx);
void func_8000372C(uint8_t* rdram, zadove_context* ctx);
void func_80003A5C(uint8_t* rdram, zadove_context* ctx);
void func_80004160(uint8_t* rdram, zadove_context* ctx);
void func_800041B8(uint8_t* rdram, zadove_context* ctx);
void func_80005640(uint8_t* rdram, zadove_context* ctx);
void func_80005698(uint8_t* rdram, zadove_context* ctx);

void func_800066A8(uint8_t* rdram, zadove_context* ctx);
void func_800066E4(uint8_t* rdram, zadove_context* ctx);
void func_80006720(uint8_t* rdram, zadove_context* ctx);
void func_8000675C(uint8_t* rdram, zadove_context* ctx);
void func_8000678C(uint8_t* rdram, zadove_context* ctx);
void func_800067BC(uint8_t* rdram, zadove_context* ctx);
}
