// The synthesis frame: the driver-state fields it reads, the reverb unit and
// ring item layouts, the microcode memory areas and the command emitters.
#pragma once

#include "game/sections.h"
#include "zadove/translated.h"

namespace game::audio::a3 {

constexpr uint32_t main_offset(uint32_t addr) { return addr - game::kMainRam; }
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

}  // namespace game::audio::a3

extern "C" {
// Frame, per-update bookkeeping and one update.
void func_800007B0(uint8_t* rdram, zadove_context* ctx);
void func_80000724(uint8_t* rdram, zadove_context* ctx);
void func_80000470(uint8_t* rdram, zadove_context* ctx);
void func_800016A8(uint8_t* rdram, zadove_context* ctx);
// Command emitters.
void func_80000FA0(uint8_t* rdram, zadove_context* ctx);
void func_800011EC(uint8_t* rdram, zadove_context* ctx);
void func_80001228(uint8_t* rdram, zadove_context* ctx);
void func_8000124C(uint8_t* rdram, zadove_context* ctx);
void func_80000FF8(uint8_t* rdram, zadove_context* ctx);
void func_80001164(uint8_t* rdram, zadove_context* ctx);
void func_80001064(uint8_t* rdram, zadove_context* ctx);
void func_80001088(uint8_t* rdram, zadove_context* ctx);
void func_800010C4(uint8_t* rdram, zadove_context* ctx);
void func_800010EC(uint8_t* rdram, zadove_context* ctx);
void func_80001114(uint8_t* rdram, zadove_context* ctx);
void func_80001148(uint8_t* rdram, zadove_context* ctx);
void func_80001198(uint8_t* rdram, zadove_context* ctx);
// Empty entry points among the emitters.
void func_80000FC0(uint8_t* rdram, zadove_context* ctx);
void func_8000102C(uint8_t* rdram, zadove_context* ctx);
void func_800010BC(uint8_t* rdram, zadove_context* ctx);
void func_80001130(uint8_t* rdram, zadove_context* ctx);
void func_800011CC(uint8_t* rdram, zadove_context* ctx);
void func_80001210(uint8_t* rdram, zadove_context* ctx);
}
