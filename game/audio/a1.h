// The audio driver's frame routine and the fields of the driver state block
// that it reads and writes.
#pragma once

#include <cstdint>

#include "zadove/translated.h"

namespace game::audio::a1 {

// AudioDriverState and the fields the frame routine touches.
constexpr uint32_t kDriver = 0x800B4D10;
namespace drv {
constexpr uint32_t kDmaQueue = 0x1404;       // OSMesgQueue of the frame's sample DMAs
constexpr uint32_t kFrameMultiple = 0x1D7C;  // s16: calls per audio frame
constexpr uint32_t kTargetFill = 0x1D82;     // s16: sample frames the output should hold
constexpr uint32_t kMaxCount = 0x1D84;       // s16
constexpr uint32_t kMinCount = 0x1D86;       // s16
constexpr uint32_t kCallCounter = 0x1DB4;
constexpr uint32_t kDmasStarted = 0x1DB8;
constexpr uint32_t kTaskIndex = 0x1DBC;
constexpr uint32_t kOutIndex = 0x1DC0;
constexpr uint32_t kCmdBuffers = 0x1DC4;  // 2 x u32
constexpr uint32_t kCmdWrite = 0x1DCC;
constexpr uint32_t kCurTask = 0x1DD0;
constexpr uint32_t kTasks = 0x1DD8;  // 2 x 80-byte task records
constexpr uint32_t kTaskRecordSize = 0x50;
constexpr uint32_t kOutBuffers = 0x1E80;  // 3 x u32
constexpr uint32_t kOutCounts = 0x1E8C;   // 3 x s16
constexpr uint32_t kSeed = 0x1E94;
constexpr uint32_t kStopTimer = 0x1E9C;
constexpr uint32_t kResetState = 0x2A22;  // u8
constexpr uint32_t kResetConfig = 0x2A23;  // u8
constexpr uint32_t kBatchStopped = 0x4F7E;  // u8
constexpr uint32_t kResetDoneQueue = 0x4F88;  // u32 address
constexpr uint32_t kFrameStartQueue = 0x4F8C;
constexpr uint32_t kBatchQueue = 0x4F90;
}  // namespace drv

// OSMesgQueue: the count of valid messages.
constexpr uint32_t kQueueValidCount = 0x8;

// Driver globals outside the block.
constexpr uint32_t kWaitingTask = 0x80098654;
constexpr uint32_t kMaxCommands = 0x80098650;
constexpr uint32_t kPerCallRoutine = 0x800BA508;
constexpr uint32_t kWaveSampleAddr = 0x800961D0;

// The OSTask of an audio task, and the two scheduler words after it.
namespace task {
constexpr uint32_t kType = 0x00, kFlags = 0x04, kBootUcode = 0x08, kBootUcodeSize = 0x0C, kUcode = 0x10,
                   kUcodeSize = 0x14, kUcodeData = 0x18, kUcodeDataSize = 0x1C, kDramStack = 0x20,
                   kDramStackSize = 0x24, kOutputBuff = 0x28, kOutputBuffSize = 0x2C, kDataPtr = 0x30,
                   kDataSize = 0x34, kYieldData = 0x38, kYieldDataSize = 0x3C, kSchedWord0 = 0x40,
                   kSchedWord1 = 0x44;
constexpr uint32_t kAudioTaskType = 2;
constexpr uint32_t kAudioUcode = 0x80094260;
constexpr uint32_t kAudioUcodeSize = 0x1000;
constexpr uint32_t kAudioUcodeData = 0x800B4080;
constexpr uint32_t kAudioUcodeDataEnd = 0x800B4360;
constexpr uint32_t kAudioUcodeDataSize = ((kAudioUcodeDataEnd - kAudioUcodeData) & ~7u) - 1;
}  // namespace task

constexpr uint32_t kAbiCmdSize = 8;
constexpr uint32_t kBuffersInRotation = 3;

// Neighbours of the frame routine, called by console address.
namespace neighbour {
constexpr uint32_t kAgeDmaBuffers = 0x80005F80;
constexpr uint32_t kAdvanceLoads = 0x80007B44;
constexpr uint32_t kResetStep = 0x80004AD8;
constexpr uint32_t kDrainBatch = 0x8000A480;
constexpr uint32_t kFlushCommands = 0x8000A3E8;
constexpr uint32_t kSynthesis = 0x800007B0;
constexpr uint32_t kHandToOutput = 0x8000AD10;
}  // namespace neighbour

// AudioPool: a bump allocator over one block of console memory.
namespace pool {
constexpr uint32_t kStart = 0x0, kCur = 0x4, kSize = 0x8, kCount = 0xC;
constexpr uint32_t kAlign = 16;
}  // namespace pool

// The audio heap and the pool tree carved out of it.
constexpr uint32_t kAudioHeap = 0x801C77B0;
constexpr uint32_t kAudioHeapSizeWord = 0x800AC3B4;
constexpr uint32_t kBootPoolSizeWord = 0x800AC3B8;
constexpr uint32_t kUncachedOffset = 0x20000000;  // KSEG0 -> KSEG1 view
namespace drv {
constexpr uint32_t kResetPool = 0x1EA8;
constexpr uint32_t kSparePool = 0x1EB8;
constexpr uint32_t kBootPool = 0x1EC8;
constexpr uint32_t kWorkPool = 0x1ED8;
constexpr uint32_t kCachePool = 0x1F08;
constexpr uint32_t kPersistentArea = 0x1F18;
constexpr uint32_t kTemporaryArea = 0x1F28;
constexpr uint32_t kCaches[3] = {0x1F38, 0x2048, 0x2158};  // sequence, bank, sample-bank AudioCache
constexpr uint32_t kSplitRecord = 0x2920;
}  // namespace drv
// AudioCache: its persistent and temporary halves begin with their pools.
constexpr uint32_t kCachePersistentPool = 0x4;
constexpr uint32_t kCacheTemporaryPool = 0xD8;
// Split records: work/cache sizes and area sizes.
constexpr uint32_t kSplitWorkSize = 0x0, kSplitCacheSize = 0xC;
constexpr uint32_t kSplitPersistentSize = 0x0, kSplitTemporarySize = 0x4;

}  // namespace game::audio::a1

namespace game::audio::a1::neighbour {
constexpr uint32_t kWritebackDCache = 0x8000ACD0;
constexpr uint32_t kEmptyPersistentHalf = 0x80003718;
constexpr uint32_t kInitTemporaryHalf = 0x8000372C;
}  // namespace game::audio::a1::neighbour

extern "C" {
// Pools: a0 = pool record.
void func_800035B4(uint8_t* rdram, zadove_context* ctx);  // a1 = size: cleared, uncached view
void func_800035F8(uint8_t* rdram, zadove_context* ctx);  // a1 = size: uncached view
void func_8000363C(uint8_t* rdram, zadove_context* ctx);  // a1 = size: cleared
void func_80003698(uint8_t* rdram, zadove_context* ctx);  // a1 = size
void func_800036F0(uint8_t* rdram, zadove_context* ctx);  // a1 = base, a2 = size: make
void func_8000375C(uint8_t* rdram, zadove_context* ctx);  // empty
void func_8000376C(uint8_t* rdram, zadove_context* ctx);  // a0 = boot pool size: split the heap
void func_800037CC(uint8_t* rdram, zadove_context* ctx);  // a0 = split record: work and cache pools
void func_80003850(uint8_t* rdram, zadove_context* ctx);  // a0 = split record: the two areas
void func_800038D4(uint8_t* rdram, zadove_context* ctx);  // a0 = three sizes: persistent cache pools
void func_80003998(uint8_t* rdram, zadove_context* ctx);  // a0 = three sizes: temporary cache pools

// The audio frame routine: returns the task record to submit, or 0.
void func_80009930(uint8_t* rdram, zadove_context* ctx);
// a0 = sample buffer, a1 = length in bytes: queues it at the host output.
void func_8000AD10(uint8_t* rdram, zadove_context* ctx);
}
