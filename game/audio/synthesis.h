// The synthesis frame: the driver-state fields it reads, the reverb unit and
// ring item layouts, the microcode memory areas and the command emitters.
#pragma once

#include "game/function.h"
#include "game/sections.h"
#include "zadove/translated.h"

namespace game::audio::a3 {

using game::main_offset;
constexpr uint32_t physical(uint32_t addr) { return addr - 0x80000000u; }

// AudioDriverState.
namespace drv {
constexpr uint32_t kState = 0x800B4D10;
constexpr uint32_t kReverbCount = 0x01;      // s8
constexpr uint32_t kLastCodebook = 0x10;     // u32
constexpr uint32_t kUpdateParams = 0x14;     // u32: VoiceSynthParams[update][voice]
constexpr uint32_t kReverbs = 0x18;          // SynthReverb[]
constexpr uint32_t kReverbStride = 0x158;
constexpr uint32_t kUpdatesPerFrame = 0x1D88;  // s16
constexpr uint32_t kNominalSamples = 0x1D8A;   // s16
constexpr uint32_t kMaxSamples = 0x1D8C;       // s16
constexpr uint32_t kMinSamples = 0x1D8E;       // s16
constexpr uint32_t kVoiceCount = 0x1DAC;       // s32
constexpr uint32_t kNotes = 0x2A2C;            // u32
}  // namespace drv

// Note records (208 bytes each).
namespace note {
constexpr uint32_t kStride = 0xD0;
constexpr uint32_t kSynthState = 0x10;
constexpr uint32_t kParams = 0xB0;
constexpr uint32_t kParamsByte6 = 0xB6;
}  // namespace note

// VoiceSynthParams (32 bytes).
namespace params {
constexpr uint32_t kSize = 0x20;
constexpr uint8_t kEnabled = 0x80;
constexpr uint8_t kNeedsInit = 0x40;
constexpr uint8_t kFinished = 0x20;
constexpr uint32_t kReverbByte = 0x01;  // bits 5-7
constexpr int kReverbShift = 5;
}  // namespace params

// SynthReverb (344 bytes).
namespace reverb {
constexpr uint32_t kInUse = 0x01;
constexpr uint32_t kFramesToIgnore = 0x02;
constexpr uint32_t kFrameHalf = 0x03;
constexpr uint32_t kDownsampleRate = 0x04;
constexpr uint32_t kFeedIndex = 0x05;  // s8, -1 none
constexpr uint32_t kNextPos = 0x14;    // s32
constexpr uint32_t kRingLength = 0x1C; // s32
constexpr uint32_t kRingLeft = 0x20;
constexpr uint32_t kRingRight = 0x24;
constexpr uint32_t kItems = 0x38;
constexpr uint32_t kItemSize = 20;
constexpr uint32_t kItemsPerBank = 5;
constexpr uint32_t kFilterLeft = 0x100;
constexpr uint32_t kFilterRight = 0x104;
constexpr uint32_t kWetBufferBytes = 0x340;
}  // namespace reverb

// ReverbRingItem (20 bytes).
namespace item {
constexpr uint32_t kSamples = 0x00;      // s16, after downsampling
constexpr uint32_t kFullSamples = 0x02;  // s16
constexpr uint32_t kLeftBuf = 0x04;
constexpr uint32_t kRightBuf = 0x08;
constexpr uint32_t kStart = 0x0C;        // s32
constexpr uint32_t kLengthA = 0x10;      // s16, bytes
constexpr uint32_t kLengthB = 0x12;      // s16, bytes
}  // namespace item

// Microcode data memory.
namespace dmem {
constexpr uint32_t kOut = 0x3C0;
constexpr uint32_t kMainLeft = 0x940;
constexpr uint32_t kMainRight = 0xAE0;
constexpr uint32_t kMainMixBytes = 0x340;  // both channels
}  // namespace dmem

// Command opcodes (top byte of word 0).
namespace op {
constexpr uint32_t kClear = 0x02;
constexpr uint32_t kInterleave = 0x0D;
constexpr uint32_t kSaveBuffer = 0x15;
}  // namespace op
constexpr uint32_t opcode(uint32_t code) { return code << 24; }

// Routines of neighbouring subsystems, called by console address.
namespace neighbour {
constexpr uint32_t kAdvanceUpdate = 0x8001012C;   // sequence players and notes, one update
constexpr uint32_t kInvalidateDcache = 0x8000AC90;
constexpr uint32_t kReverbInput = 0x80001470;
constexpr uint32_t kReverbFilter = 0x80000E24;
constexpr uint32_t kReverbOutput = 0x8000157C;
constexpr uint32_t kReverbFeed = 0x80000EF4;
constexpr uint32_t kVoice = 0x80001B28;
}  // namespace neighbour

constexpr int kMaxVoiceList = 60;

// VoiceSynthParams fields beyond the flag byte.
namespace vp {
constexpr uint8_t kDelayEffect = 0x01;     // byte 0
constexpr uint8_t kMixFlagHigh = 0x08;     // byte 0 bit 3 -> mix bit 1
constexpr uint8_t kMixFlagLow = 0x04;      // byte 0 bit 2 -> mix bit 0
constexpr uint32_t kGain = 0x02;
constexpr uint32_t kDelayLeft = 0x03;
constexpr uint32_t kDelayRight = 0x04;
constexpr uint32_t kSend = 0x05;
constexpr uint32_t kHarmonic = 0x06;
constexpr uint32_t kVolumeLeft = 0x08;
constexpr uint32_t kVolumeRight = 0x0A;
constexpr uint32_t kRate = 0x0C;
constexpr uint32_t kSource = 0x10;
constexpr uint32_t kFilter = 0x14;
inline int source_option(uint8_t b1) { return (b1 >> 3) & 3; }
inline bool synthetic(uint8_t b1) { return ((b1 >> 1) & 3) != 0; }
inline bool two_parts(uint8_t b1) { return (b1 & 1) != 0; }
}  // namespace vp

// VoiceSynthState (at note +0x10).
namespace vs {
constexpr uint32_t kRestart = 0x00;
constexpr uint32_t kDmaSlot = 0x01;
constexpr uint32_t kPrevDelayLeft = 0x02;
constexpr uint32_t kPrevDelayRight = 0x03;
constexpr uint32_t kPrevSend = 0x04;
constexpr uint32_t kParts = 0x05;
constexpr uint32_t kFraction = 0x06;  // u16
constexpr uint32_t kPosition = 0x08;  // s32
constexpr uint32_t kBuffers = 0x0C;   // u32
constexpr uint32_t kVolLeft = 0x10;
constexpr uint32_t kVolRight = 0x12;
// Within the synthesis buffers.
constexpr uint32_t kDecoderState = 0x00;
constexpr uint32_t kResamplerState = 0x20;
constexpr uint32_t kFilterState = 0x60;
constexpr uint32_t kDelayTail = 0xA0;
}  // namespace vs

// Sample, loop and codebook records.
namespace sample {
constexpr uint32_t kData = 0x04;
constexpr uint32_t kLoop = 0x08;
constexpr uint32_t kBook = 0x0C;
constexpr uint32_t kLoopStart = 0x00;
constexpr uint32_t kLoopEnd = 0x04;
constexpr uint32_t kLoopCount = 0x08;
constexpr uint32_t kLoopPredictors = 0x10;
constexpr uint32_t kBookOrder = 0x00;
constexpr uint32_t kBookPredictors = 0x04;
constexpr uint32_t kBookEntries = 0x08;
constexpr uint32_t kCodecAdpcm = 0, kCodecPcm8 = 1, kCodecNone = 2, kCodecSmallAdpcm = 3;
}  // namespace sample

// Built-in data of the game's data segment.
namespace builtin {
constexpr uint32_t kCodebook = 0x80096CCA;
constexpr uint32_t kNoiseReadPtr = 0x800961D0;
constexpr uint32_t kWavePeriods = 0x80097788;
constexpr uint32_t kMixBaseWord = 0x80097730;
constexpr uint32_t kMixOutDelayLeft = 0x80097734;
constexpr uint32_t kMixOutDelayRight = 0x80097738;
constexpr uint32_t kMixOutPlain = 0x8009773C;
}  // namespace builtin

namespace neighbour {
constexpr uint32_t kSampleDma = 0x8000606C;
}

// Per-voice microcode memory.
namespace vdmem {
constexpr uint32_t kJoined = 0x3E0;
constexpr uint32_t kDecoded = 0x580;
constexpr uint32_t kWaveCopies = 0x600;
constexpr uint32_t kDelay = 0x5C0;
constexpr uint32_t kDelayBytes = 0x1A0;
constexpr uint32_t kLoadEnd = 0x940;
}  // namespace vdmem

}  // namespace game::audio::a3

// Frame, per-update bookkeeping and one update.
// Command emitters.
// One voice of an update and its stages.
// Empty entry points among the emitters.
