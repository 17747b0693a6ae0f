// Sound-layer entry points, the music command processor and the number and
// label read-out: addresses and layouts shared by their files and tests.
#pragma once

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

#define S1_FN(name) extern "C" void name(uint8_t* rdram, zadove_context* ctx)
S1_FN(func_80010520);
S1_FN(func_80010558);
S1_FN(func_80010640);
S1_FN(func_80010688);
S1_FN(func_800106CC);
S1_FN(func_80010730);
S1_FN(func_800109DC);
S1_FN(func_80010A30);
S1_FN(func_80010A74);
S1_FN(func_80011360);
S1_FN(func_8001137C);
S1_FN(func_800113B0);
S1_FN(func_80011400);
S1_FN(func_80011434);
S1_FN(func_80011484);
S1_FN(func_800114E8);
S1_FN(func_80011540);
S1_FN(func_80011600);
S1_FN(func_8001168C);
S1_FN(func_800116C4);
S1_FN(func_80011920);
S1_FN(func_80011928);
S1_FN(func_80011990);
S1_FN(func_80011A1C);
S1_FN(func_80011A74);
S1_FN(func_80011AAC);
S1_FN(func_80011C3C);
S1_FN(func_80011C64);
S1_FN(func_80018C80);
S1_FN(func_80018C98);
S1_FN(func_80018CB0);
S1_FN(func_80018E68);
S1_FN(func_80018EBC);
S1_FN(func_80018EE8);
S1_FN(func_80018EF4);
S1_FN(func_80018FF8);
S1_FN(func_8001AF00);
S1_FN(func_8001AF14);
