// The audio driver's frame routine and the fields of the driver state block
// that it reads and writes.
#pragma once

#include "game/function.h"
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

// The command ring between the sound layer and the driver.
namespace drv {
constexpr uint32_t kPlayerCount = 0x1D90;  // s16
constexpr uint32_t kNoteCount = 0x1DAC;    // s32
constexpr uint32_t kOutputMode = 0x1DB2;   // u8
constexpr uint32_t kNotes = 0x2A2C;        // u32 address of the note array
constexpr uint32_t kPlayers = 0x2A30;
constexpr uint32_t kPlayerSize = 0x160;
constexpr uint32_t kRingWrite = 0x4F7C;    // u8
constexpr uint32_t kRingFlushed = 0x4F7D;  // u8
constexpr uint32_t kChannelMasks = 0x4F80;  // 4 x u16
constexpr uint32_t kFrameStartQueueRec = 0x4F94;
constexpr uint32_t kBatchQueueRec = 0x4FAC;
constexpr uint32_t kResetDoneQueueRec = 0x4FC4;
constexpr uint32_t kFrameStartSlot = 0x4FDC;
constexpr uint32_t kResetDoneSlot = 0x4FE0;
constexpr uint32_t kBatchSlots = 0x4FE4;
constexpr uint32_t kRing = 0x4FF4;
constexpr uint32_t kFinishedLoadQueue = 0x1394;
}  // namespace drv
constexpr uint32_t kRingEntries = 256;
constexpr uint32_t kRingEntrySize = 8;
constexpr uint32_t kBatchQueueSlots = 4;
constexpr uint32_t kDrainPos = 0x8009884C;     // u8
constexpr uint32_t kMaxBatchSize = 0x80098804;  // s32

// MusicPlayer fields the commands touch.
namespace player {
constexpr uint32_t kFlags = 0x0;  // bit 7 enabled, bit 5 muted, bit 2 volume to recompute
constexpr uint32_t kFadeState = 0x1;
constexpr uint32_t kTempo = 0x8, kTempoChange = 0xC, kTranspose = 0xE;  // s16
constexpr uint32_t kFadeTimer = 0x12, kFadeInTime = 0x14;  // s16
constexpr uint32_t kFadeVolume = 0x1C, kFadeStep = 0x20, kSavedFade = 0x24, kVolume = 0x2C;  // f32
constexpr uint32_t kChannels = 0x34;  // 16 x u32
constexpr uint32_t kStartValue = 0xD8;
constexpr uint32_t kPorts = 0x154;  // 8 x s8
constexpr uint8_t kEnabled = 0x80, kMuted = 0x20, kVolumeDirty = 0x04;
constexpr uint8_t kFadingToStop = 2, kFadingIn = 1, kFading = 0;
}  // namespace player
// SequenceChannel fields the commands touch.
namespace channel {
constexpr uint32_t kFlags = 0x0, kChanged = 0x1, kMuteBehaviour = 0x3, kReverb = 0x4, kPan = 0xA;
constexpr uint32_t kVibratoRateTarget = 0x14, kVibratoDepthTarget = 0x16, kVibratoRateTime = 0x18,
                   kVibratoDepthTime = 0x1A;  // u16
constexpr uint32_t kVolumeScale = 0x28, kVolume = 0x2C, kFreqScale = 0x38;  // f32
constexpr uint32_t kPorts = 0xCC;
constexpr uint8_t kFreqChanged = 0x80, kVolumeChanged = 0x40, kPanChanged = 0x20;
constexpr uint8_t kStopSamples = 0x08;
constexpr uint8_t kFlagBit4 = 0x10;
}  // namespace channel
constexpr uint32_t kLayerChannel = 0x50;
namespace note {
constexpr uint32_t kSize = 0xD0;
constexpr uint32_t kState = 0x34, kLayer = 0x44, kSynth = 0xB0;
constexpr uint8_t kActive = 0x80, kFinished = 0x20;
}  // namespace note

// Command opcodes with a meaning of their own in the drain.
namespace op {
constexpr uint8_t kStopBatch = 0xF8;
constexpr uint8_t kPlayerVolume = 0x41, kPlayerPort = 0x46, kTempo = 0x47, kTranspose = 0x48, kTempoChange = 0x49,
                  kFadeTo = 0x4A, kFadeScaled = 0x4B, kFadeBack = 0x4C;
constexpr uint8_t kVolumeScale = 0x01, kVolume = 0x02, kPan = 0x03, kFreqScale = 0x04, kReverb = 0x05,
                  kChannelPort = 0x06, kFlagBit4 = 0x08, kMuteBehaviour = 0x09, kVibratoDepth = 0x0A,
                  kVibratoRate = 0x0B;
constexpr uint8_t kLoadSequence = 0x81, kStartSequence = 0x82, kStopPlayer = 0x83, kStartWithValue = 0x85,
                  kStartSequence2 = 0x88, kChannelMask = 0x90;
constexpr uint8_t kOutputMode = 0xF0, kMuteAll = 0xF1, kUnmuteAll = 0xF2, kLoaderF3 = 0xF3, kAsyncLoadF4 = 0xF4,
                  kAsyncLoadF5 = 0xF5, kLoaderF6 = 0xF6, kReset = 0xF9, kProbe = 0xFA, kPerCallRoutine = 0xFB;
}  // namespace op
constexpr uint8_t kResetStart = 5;

}  // namespace game::audio::a1

namespace game::audio::a1::neighbour {
constexpr uint32_t kLoadSequence = 0x800068F8;
constexpr uint32_t kStartSequence = 0x80006E0C;
constexpr uint32_t kStartSequenceWithValue = 0x80006E5C;
constexpr uint32_t kDisablePlayer = 0x8000DAE8;
constexpr uint32_t kLoaderF3 = 0x80006A44;
constexpr uint32_t kAsyncLoadF4 = 0x80006B14;
constexpr uint32_t kAsyncLoadF5 = 0x80006B78;
constexpr uint32_t kLoaderF6 = 0x80006CA8;
}  // namespace game::audio::a1::neighbour

namespace game::audio::a1::neighbour {
constexpr uint32_t kWritebackDCache = 0x8000ACD0;
constexpr uint32_t kEmptyPersistentHalf = 0x80003718;
constexpr uint32_t kInitTemporaryHalf = 0x8000372C;
}  // namespace game::audio::a1::neighbour

// Pools: a0 = pool record.

// Command ring. Posting: a0 = command word, a1 = value (the address of the
// value word for func_8000A2F4).

// Reset and configurations.

// Start-up.

// Envelope rates, load status reset, bank release (a0 = bank id).

// Reset handshake and queries.

// The audio frame routine: returns the task record to submit, or 0.
// a0 = sample buffer, a1 = length in bytes: queues it at the host output.
