// Sound-layer entry points, the music command processor and the number and
// label read-out: addresses and layouts shared by their files and tests.
#pragma once

#include "game/function.h"
#include <cstdint>

#include "zadove/translated.h"

namespace game::sound {

// Sound-layer variables.
constexpr uint32_t kPaused = 0x80099260;           // u8
constexpr uint32_t kInterrupting = 0x80099264;     // u8: piece 20 interrupts an arrangement piece
constexpr uint32_t kHeldCountdown = 0x80099268;    // s16, -1 idle
constexpr uint32_t kRow118Pending = 0x8009926C;    // s16, kNoPending = none
constexpr uint32_t kSceneCode = 0x80099270;        // s16
constexpr uint32_t kSceneConfig = 0x80099274;      // s16
constexpr uint32_t kEventFlag = 0x80099280;        // u8
constexpr uint32_t kDimmed = 0x80099284;           // u8
constexpr uint32_t kLoopsSuppressed = 0x80099288;  // u8
constexpr uint32_t kEventWord = 0x8009928C;        // s16
constexpr uint32_t kMainMusic = 0x80099290;        // MusicSlot handles
constexpr uint32_t kSecondMusic = 0x80099294;
constexpr uint32_t kThirdMusic = 0x80099298;
constexpr uint32_t kLastMusicMode = 0x800992D0;    // s32
constexpr uint32_t kStoredA = 0x800992E0;          // s16
constexpr uint32_t kStoredB = 0x800992E4;          // s16
constexpr uint32_t kChannelFlags = 0x800992E8;     // u32
constexpr uint32_t kCatalogueFlag = 0x800992EC;    // u8
constexpr uint32_t kScene50Select = 0x800992F0;    // s16
constexpr uint32_t kResetPending = 0x80099300;     // u8
constexpr uint32_t kSavedPiece = 0x800BA520;       // s16

constexpr int16_t kNoPending = static_cast<int16_t>(0xFF00);

// SfxTable: rows x columns of EffectSlot handles.
constexpr uint32_t kSfxTable = 0x800BA530;
constexpr uint32_t kSfxRows = 119;
constexpr uint32_t kSfxColumns = 10;
inline uint32_t sfx_entry(uint32_t row, uint32_t column) { return kSfxTable + 4 * (row * kSfxColumns + column); }

// MusicSlot fields the entry points touch.
namespace music_slot {
constexpr uint32_t kPlayer = 0x00;      // s16
constexpr uint32_t kPiece = 0x02;       // s16
constexpr uint32_t kStartDelay = 0x06;  // s16
constexpr uint32_t kStartMode = 0x88;   // s32
}  // namespace music_slot

// Neighbours of other groups, reached through their console addresses.
namespace addr {
constexpr uint32_t kDriverStartUp = 0x80007B8C;
constexpr uint32_t kRingFlush = 0x8000A3E8;
constexpr uint32_t kChannelPort = 0x8000A9CC;
constexpr uint32_t kTableSoundStart = 0x80015E74;
constexpr uint32_t kTableSoundUpdate = 0x8001759C;
constexpr uint32_t kGameSound = 0x80011D1C;
constexpr uint32_t kMusicMode = 0x800186E0;
constexpr uint32_t kVariantChoice = 0x80018B78;
constexpr uint32_t kMusicStartUp = 0x80018F90;
constexpr uint32_t kMusicStep = 0x8001A028;
constexpr uint32_t kMusicStartNow = 0x8001A7A0;
constexpr uint32_t kMusicStartQueued = 0x8001A850;
constexpr uint32_t kMusicStop = 0x8001A900;
constexpr uint32_t kMusicVolume = 0x8001ADC4;
constexpr uint32_t kMusicEnableMask = 0x8001AE64;
constexpr uint32_t kEffectStopAll = 0x8001AF80;
constexpr uint32_t kEffectStep = 0x8001B004;
constexpr uint32_t kEffectCue = 0x8001B7B0;
constexpr uint32_t kEffectStop = 0x8001B8FC;
constexpr uint32_t kEffectPause = 0x8001B960;
constexpr uint32_t kEffectVolume = 0x8001BC68;
// This group's command processor and record makers.
constexpr uint32_t kProcessor = 0x80019184;
constexpr uint32_t kOutputModeRecord = 0x80019128;
constexpr uint32_t kConfigSwitch = 0x80019040;
}  // namespace addr

}  // namespace game::sound


namespace game::sound {

// SoundCmdRecord: the pool of queued driver changes and its list.
namespace cmd_record {
constexpr uint32_t kPool = 0x800BB7E0;
constexpr uint32_t kCount = 256;
constexpr uint32_t kSize = 72;
constexpr uint32_t kHead = 0x800BFFE0;

constexpr uint32_t kType = 0x00;        // s32
constexpr uint32_t kOwnerKind = 0x04;   // s32
constexpr uint32_t kMusicOwner = 0x08;  // u32
constexpr uint32_t kEffectOwner = 0x0C; // u32
constexpr uint32_t kPlayer = 0x10;      // s16
constexpr uint32_t kChannel = 0x12;     // s16
constexpr uint32_t kParam = 0x14;       // s16: sequence, port, mode or configuration
constexpr uint32_t kValue = 0x18;       // f32 or s32
constexpr uint32_t kLength = 0x1C;      // s32: ramp length, or the value word of types 0 and 1
constexpr uint32_t kRampSource = 0x20;  // u32
constexpr uint32_t kMaskAddr = 0x24;    // u32: address of a u16 channel mask
constexpr uint32_t kStart = 0x28;       // f32
constexpr uint32_t kCurrent = 0x2C;     // f32
constexpr uint32_t kTarget = 0x30;      // f32
constexpr uint32_t kStep = 0x34;        // f32
constexpr uint32_t kDone = 0x38;        // s32
constexpr uint32_t kInUse = 0x3C;       // s32
constexpr uint32_t kPrev = 0x40;        // u32
constexpr uint32_t kNext = 0x44;        // u32

constexpr int32_t kOwnerNone = 0;
constexpr int32_t kOwnerMusic = 1;
constexpr int32_t kOwnerEffect = 2;
constexpr int32_t kLastType = 19;
constexpr int32_t kResetWait = 18;
constexpr int32_t kReset = 19;
}  // namespace cmd_record

// Driver opcodes the processor posts.
namespace op {
constexpr uint32_t kChannelVolume = 0x01;
constexpr uint32_t kChannelPan = 0x03;
constexpr uint32_t kChannelFreq = 0x04;
constexpr uint32_t kChannelFourth = 0x05;
constexpr uint32_t kChannelPort = 0x06;
constexpr uint32_t kChannelFlag = 0x08;
constexpr uint32_t kPlayerVolume = 0x41;
constexpr uint32_t kSeqPort = 0x46;
constexpr uint32_t kPlayerParam = 0x49;
constexpr uint32_t kStartSeq = 0x82;
constexpr uint32_t kStopSeq = 0x83;
constexpr uint32_t kChannelMask = 0x90;
constexpr uint32_t kOutputMode = 0xF0;
constexpr uint32_t kPauseAll = 0xF1;
constexpr uint32_t kResumeAll = 0xF2;
constexpr uint32_t kAllChannels = 0xFF;
}  // namespace op

inline uint32_t command_word(uint32_t opcode, uint32_t player, uint32_t channel, uint32_t arg) {
    return opcode << 24 | (player & 0xFF) << 16 | (channel & 0xFF) << 8 | (arg & 0xFF);
}

// Driver records the processor reads.
constexpr uint32_t kMusicPlayers = 0x800B7740;
constexpr uint32_t kMusicPlayerSize = 0x160;
constexpr uint32_t kPlayerChannels = 0x34;  // 16 channel record pointers
constexpr uint32_t kPlayerCount = 3;

// Owner fields the processor reads and writes.
constexpr uint32_t kMusicSlotState = 0x84;         // s32
constexpr uint32_t kMusicSlotChannelValues = 0x40; // 16 f32
constexpr uint32_t kMusicSlotFourth = 0x80;        // f32
constexpr uint32_t kEffectSlotChannel = 0x00;      // s16
constexpr uint32_t kEffectSlotState = 0x40;        // s32

namespace addr {
constexpr uint32_t kPost32 = 0x8000A340;
constexpr uint32_t kPost8 = 0x8000A388;
constexpr uint32_t kPost16 = 0x8000A3B8;
constexpr uint32_t kResetDone = 0x8000A84C;
constexpr uint32_t kResetRequest = 0x8000A8F8;
constexpr uint32_t kReleaseAllMusic = 0x80019F90;
}  // namespace addr

}  // namespace game::sound


namespace game::sound::readout {
constexpr uint32_t kLabelsA = 0x80099320;  // 81 rows of 9 codes
constexpr uint32_t kLabelsARows = 81;
constexpr uint32_t kLabelsAWidth = 9;
constexpr uint32_t kLabelsB = 0x800995FC;  // 7 rows of 8 codes
constexpr uint32_t kLabelsBRows = 7;
constexpr uint32_t kLabelsBWidth = 8;
constexpr uint32_t kObjGfx = 0x16C;        // GameObject: display record
constexpr uint32_t kObjWordA = 0x3C;
constexpr uint32_t kObjWordB = 0x40;
constexpr uint32_t kGlobalsRecord = 0x800F8318;  // GameGlobals +0x478
constexpr uint32_t kRecordWordA = 0x30;
constexpr uint32_t kRecordWordB = 0x34;
constexpr uint8_t kBlankTens = 45;
constexpr uint32_t kSetCell = 0x80050404;
constexpr uint32_t kStartDisplay = 0x8006E154;
}  // namespace game::sound::readout

